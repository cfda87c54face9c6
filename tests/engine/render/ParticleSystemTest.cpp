/*
 * Checks the particle system by stepping simulated time by hand and looking at the particles left
 * alive. Tests of playing, looping and bursts use a fixture that owns a world with a single
 * emitting node, already switched on with known settings. Its default step of 1/8 s is exact in
 * binary, so times add up without rounding and counts can be compared exactly. Scale, space and
 * curves are read from worlds built on the spot. The last test goes through the renderer's frame
 * stage, which takes its step from the global delta time.
 */
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/render/ParticleSystem.h"

using namespace Engine;

namespace {

struct Effect {
    World world;
    Node* node;
    ParticleSystem* ps;
    explicit Effect(bool looping, bool playOnActivation = true) {
        node = world.CreateNode("efc");
        // Switched off before the component is added and on again once the fields are set, so that
        // activation starts the system with these values rather than with the defaults.
        node->SetActive(false);
        ps = node->AddComponent<ParticleSystem>();
        ps->duration = 1;
        ps->looping = looping;
        ps->playOnActivation = playOnActivation;
        ps->rateOverTime = 8;  // one particle per step of 1/8 s
        ps->startLifetime = 0.5f;
        ps->seed = 1;
        node->SetActive(true);
    }
    ~Effect() { world.Clear(); }
    // Whole steps are taken until the time is reached, so a length that is no multiple of dt is
    // rounded up: 0.6 s becomes five steps, 0.625 s. The 1e-4 keeps rounding in t from adding a
    // step.
    void Run(float seconds, float dt = 0.125f) {
        for (float t = 0; t < seconds - 1e-4f; t += dt) ps->Simulate(dt);
    }
};

}  // namespace

TEST(ParticleSystem, ANonLoopingCycleEndsAndItsParticlesLiveOut) {
    Effect e(false);
    EXPECT_TRUE(e.ps->IsPlaying()) << "played on activation";
    e.Run(0.5f);
    EXPECT_EQ(e.ps->ParticleCount(), 4u);
    e.Run(0.5f);
    EXPECT_FALSE(e.ps->IsPlaying());
    EXPECT_TRUE(e.ps->IsAlive());
    // The youngest particle dates from the end of the cycle at the latest, so 0.625 s outlasts its
    // lifetime of 0.5 s.
    e.Run(0.6f);
    EXPECT_FALSE(e.ps->IsAlive()) << "no new particles after the cycle";
}

TEST(ParticleSystem, LoopingOnRestartsAStoppedSystemAndOffLetsTheCycleFinish) {
    Effect e(true);
    // Two and a half cycles of 1 s, which leaves half a second for the two runs of 0.25 s below.
    e.Run(2.5f);
    EXPECT_TRUE(e.ps->IsPlaying()) << "a looping system keeps playing";
    EXPECT_GT(e.ps->ParticleCount(), 0u);

    e.ps->SetLooping(false);  // half-way through a cycle
    EXPECT_TRUE(e.ps->IsPlaying());
    e.Run(0.25f);
    EXPECT_TRUE(e.ps->IsPlaying()) << "the running cycle goes on";
    e.Run(0.25f);
    EXPECT_FALSE(e.ps->IsPlaying()) << "and ends with it";
    e.Run(1.0f);
    EXPECT_EQ(e.ps->ParticleCount(), 0u);

    e.ps->SetLooping(true);
    EXPECT_TRUE(e.ps->IsPlaying()) << "looping on restarts a stopped system";
    EXPECT_FLOAT_EQ(e.ps->CycleTime(), 0);
    // Three steps at one particle each; a count of 3 also shows that nothing was left over from
    // the earlier run.
    e.Run(0.375f);
    EXPECT_EQ(e.ps->ParticleCount(), 3u);

    // Turning looping on while playing does not restart the cycle.
    float t = e.ps->CycleTime();
    e.ps->SetLooping(true);
    EXPECT_FLOAT_EQ(e.ps->CycleTime(), t);
}

TEST(ParticleSystem, ActivationRestartsPlayOnActivationSystemsOnly) {
    Effect e(false);
    // Ten steps, 1.25 s: past the cycle's end, but the last particles are still alive for the
    // deactivation to clear.
    e.Run(1.2f);
    EXPECT_FALSE(e.ps->IsPlaying());
    e.node->SetActive(false);
    EXPECT_EQ(e.ps->ParticleCount(), 0u) << "deactivation clears";
    e.node->SetActive(true);
    EXPECT_TRUE(e.ps->IsPlaying());
    EXPECT_FLOAT_EQ(e.ps->CycleTime(), 0);

    Effect manual(false, false);
    EXPECT_FALSE(manual.ps->IsPlaying());
    manual.node->SetActive(false);
    manual.node->SetActive(true);
    EXPECT_FALSE(manual.ps->IsPlaying());
    manual.ps->Play();
    EXPECT_TRUE(manual.ps->IsPlaying());
}

TEST(ParticleSystem, BurstsFireOncePerCycleAndTheCapHolds) {
    Effect e(true);
    e.ps->rateOverTime = 0;
    e.ps->startLifetime = 10;
    // Listed out of time order on purpose of the check: the burst at 0 s must fire although a
    // later one stands before it. The long lifetime keeps deaths out of the counts.
    e.ps->bursts = {{0.5f, 4}, {0.0f, 2}};
    e.ps->Restart();
    e.Run(0.25f);
    EXPECT_EQ(e.ps->ParticleCount(), 2u);
    e.Run(0.375f);
    EXPECT_EQ(e.ps->ParticleCount(), 6u);
    // From 0.625 s to 3.625 s: the burst at 0 fires at 1, 2 and 3 s, the one at 0.5 at 1.5, 2.5
    // and 3.5 s, which adds 3 x (2 + 4) = 18.
    e.ps->Simulate(3.0f);  // one long frame crosses three cycle ends
    EXPECT_EQ(e.ps->ParticleCount(), 6u + 3 * 6);
    e.ps->maxParticles = 10;
    e.ps->Emit(50);
    EXPECT_EQ(e.ps->ParticleCount(), 24u) << "never more than the cap is added";
}

TEST(ParticleSystem, RandomStartColoursLieBetweenTheTwoColours) {
    Effect e(true);
    e.ps->rateOverTime = 0;
    e.ps->SetStartColorRandomBetween({1, 0, 0, 1}, {0, 0, 1, 1});
    e.ps->Emit(50);
    float minR = 1, maxR = 0;
    for (const Particle& p : e.ps->Particles()) {
        // Red and blue add up to 1 only if one random factor blends all channels; separate factors
        // would give colours off the line between the two.
        EXPECT_NEAR(p.startColor.r + p.startColor.b, 1.0f, 1e-5);
        minR = std::min(minR, p.startColor.r);
        maxR = std::max(maxR, p.startColor.r);
    }
    EXPECT_LT(minR, 0.3f);
    EXPECT_GT(maxR, 0.7f);
    e.ps->SetStartColor({0, 1, 0, 1});
    e.ps->Emit(1);
    EXPECT_EQ(e.ps->Particles().back().startColor, (Color{0, 1, 0, 1}));
}

TEST(ParticleSystem, SizeAndSpeedUseTheOwnScaleUnlessAskedForTheHierarchy) {
    World world;
    Node* item = world.CreateNode("item");
    item->SetLocalScale({3, 3, 1});
    Node* efc = world.CreateNode("efc", item);
    efc->SetLocalScale({2, 2, 1});
    auto* ps = efc->AddComponent<ParticleSystem>();
    EXPECT_FLOAT_EQ(ps->EffectiveScale().x, 2);
    ps->scaleWithHierarchy = true;
    EXPECT_FLOAT_EQ(ps->EffectiveScale().x, 6);
    ps->scaleWithHierarchy = false;

    ps->rateOverTime = 0;
    ps->startSpeed = 1;
    ps->direction = 0;
    ps->Emit(1);
    EXPECT_FLOAT_EQ(ps->Particles()[0].velocity.x, 2);

    // World space: particles stay where they were emitted when the emitter moves; local: they follow.
    item->SetLocalPosition({5, 0, 0});
    ps->simulationSpace = SimulationSpace::World;
    // Cleared so that index 0 is the particle emitted next, in the new space.
    ps->Clear();
    ps->Emit(1);
    item->SetLocalPosition({8, 0, 0});
    EXPECT_FLOAT_EQ(ps->SimulationToWorld().MulPoint(ps->Particles()[0].position).x, 5);
    ps->simulationSpace = SimulationSpace::Local;
    ps->Clear();
    ps->Emit(1);
    item->SetLocalPosition({9, 0, 0});
    EXPECT_FLOAT_EQ(ps->SimulationToWorld().MulPoint(ps->Particles()[0].position).x, 9);
    world.Clear();
}

TEST(ParticleSystem, CurvesScaleSizeAndColourOverLife) {
    World world;
    auto* ps = world.CreateNode("efc")->AddComponent<ParticleSystem>();
    ps->sizeOverLife = {{0, 1}, {1, 0}};
    ps->colorOverLife = {{0, {1, 1, 1, 1}}, {0.5f, {1, 1, 1, 0.5f}}, {1, {1, 1, 1, 0}}};
    Particle p;
    p.lifetime = 2;
    p.age = 1;
    p.startColor = {1, 0.5f, 1, 1};
    EXPECT_FLOAT_EQ(ps->SizeAt(p), 0.5f);
    EXPECT_FLOAT_EQ(ps->ColorAt(p).a, 0.5f);
    EXPECT_FLOAT_EQ(ps->ColorAt(p).g, 0.5f);
    // Three quarters through life, half-way between the keys at 0.5 and 1: alpha is half of 0.5.
    p.age = 1.5f;
    EXPECT_FLOAT_EQ(ps->ColorAt(p).a, 0.25f);
    world.Clear();
}

TEST(ParticleSystem, TheRendererStepSimulatesActiveSystemsEachFrame) {
    RenderTest::Scene scene;
    Node* n = scene.world.CreateNode("efc");
    n->SetLocalPosition({0, 0, 1});
    auto* ps = n->AddComponent<ParticleSystem>();
    ps->rateOverTime = 60;
    Time::deltaTime = 0.1f;
    scene.world.RunStage(FrameStage::Particles);
    EXPECT_EQ(ps->ParticleCount(), 6u);
    // Going off and on empties the system, so the second stage gives 6 again and not 12.
    n->SetActive(false);
    n->SetActive(true);
    Node* off = scene.world.CreateNode("off");
    off->SetActive(false);
    auto* idle = off->AddComponent<ParticleSystem>();
    scene.world.RunStage(FrameStage::Particles);
    EXPECT_EQ(idle->ParticleCount(), 0u);
    EXPECT_EQ(ps->ParticleCount(), 6u);
    // The delta time is global and outlives the test, so an ordinary frame's length is put back.
    Time::deltaTime = 1.0f / 60;
}
