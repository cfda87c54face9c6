// Node tweens: scale and jump over frames, completion, killing, and nodes that disappear.
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/tween/Tweens.h"

using namespace Engine;

namespace {

// Checks easing curves as plain functions, then drives scale and jump tweens frame by frame on
// nodes of a real World. The fixture sets the global frame time to DT, and Frame runs only the
// UpdateEnd stage, so a duration in seconds turns into an exact number of steps. A test starts
// tweens, steps part of the way to check the value against the curve, then steps to the end and
// checks the final value and the callback count. Ending early by kill, by node destruction or from
// inside a callback is covered the same way.
constexpr float DT = 1.0f / 60.0f;

class TweenTest : public ::testing::Test {
protected:
    World world;
    void SetUp() override { Time::deltaTime = DT; }
    /// One frame's tween slot.
    void Frame(int n = 1) {
        // One run of the stage moves the tweens by one DT, so n is a count of tween steps.
        for (int i = 0; i < n; ++i) world.RunStage(FrameStage::UpdateEnd);
    }
};

TEST(EaseTest, CurvesRunFromZeroToOneAndClamp) {
    for (Ease e : {Ease::Linear, Ease::InQuad, Ease::OutQuad, Ease::InOutQuad, Ease::InCubic, Ease::OutCubic,
                   Ease::InOutCubic, Ease::InSine, Ease::OutSine, Ease::InOutSine}) {
        EXPECT_NEAR(Evaluate(e, 0), 0, 1e-6f);
        EXPECT_NEAR(Evaluate(e, 1), 1, 1e-6f);
        // Progress outside 0..1 is held at the ends, so an overshooting last step cannot carry a
        // value past its target.
        EXPECT_NEAR(Evaluate(e, 2), 1, 1e-6f);
        EXPECT_NEAR(Evaluate(e, -1), 0, 1e-6f);
    }
    // Out-quadratic gives 1 - (1 - 0.5)² = 0.75; the first half of in-out-quadratic gives 2 ×
    // 0.25² = 0.125.
    EXPECT_FLOAT_EQ(Evaluate(Ease::OutQuad, 0.5f), 0.75f);
    EXPECT_FLOAT_EQ(Evaluate(Ease::InOutQuad, 0.25f), 0.125f);
}

TEST_F(TweenTest, ScaleEasesOutAndCompletesOnceExactlyAtTheTarget) {
    Node* n = world.CreateNode("Item");
    n->SetLocalScale({1, 1, 1});
    int done = 0;
    // 0.3 s = 18 frames of 1/60 s.
    Tweens::ScaleTo(n, {0.2f, 0.2f, 1}, 0.3f, Ease::OutQuad, [&] { ++done; });
    Frame(9);  // half the time: out-quadratic has gone three quarters of the way
    EXPECT_NEAR(n->LocalScale().x, 1 - 0.8f * 0.75f, 1e-4f);
    EXPECT_EQ(n->LocalScale().z, 1.0f);
    EXPECT_EQ(done, 0);
    Frame(9);
    EXPECT_EQ(done, 1);
    // Compared exactly, not within a tolerance: the last step must leave the target itself, not an
    // interpolated value close to it.
    EXPECT_EQ(n->LocalScale(), (Vec3{0.2f, 0.2f, 1}));
    // Further frames would show a finished tween that stays in the list and calls back again.
    Frame(30);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, JumpRisesByItsHeightAndLandsOnTheWorldTarget) {
    Node* parent = world.CreateNode("Parent");
    parent->SetLocalPosition({10, 0, 0});
    // The mirrored, scaled and shifted parent separates world from local coordinates: world x 0 is
    // local (0 - 10) / -2 = 5, and the target x 4 is local 3. A jump that mixed the two spaces
    // would miss the checks below.
    parent->SetLocalScale({-2, 1, 1});
    Node* n = world.CreateNode("Item", parent);
    n->SetPosition({0, 0, 0});
    const Vec3 target{4, 2, -0.001f};
    int done = 0;
    TweenHandle h = Tweens::JumpTo(n, target, 0.6f, 1, 0.4f, Ease::Linear, [&] { ++done; });
    EXPECT_TRUE(Tweens::IsActive(h));
    // 0.4 s is 24 frames, so u = 0.5 here: x = 4 × 0.5 = 2, and y = 2 × 0.5 on the line plus the
    // hop of 0.6.
    Frame(12);  // half way: on the line plus the full height
    Vec3 p = n->Position();
    EXPECT_NEAR(p.x, 2, 1e-4f);
    EXPECT_NEAR(p.y, 1 + 0.6f, 1e-4f);
    EXPECT_NEAR(p.z, -0.0005f, 1e-6f);
    Frame(6);  // three quarters: 4u(1-u) = 0.75
    EXPECT_NEAR(n->Position().y, 1.5f + 0.6f * 0.75f, 1e-4f);
    Frame(6);
    EXPECT_EQ(done, 1);
    EXPECT_NEAR(n->Position().x, target.x, 1e-5f);
    EXPECT_NEAR(n->Position().y, target.y, 1e-5f);
    EXPECT_NEAR(n->Position().z, target.z, 1e-6f);
    EXPECT_FALSE(Tweens::IsActive(h));
}

TEST_F(TweenTest, JumpFollowsTheEaseAlongTheLine) {
    Node* n = world.CreateNode("Item");
    Tweens::JumpTo(n, {1, 0, 1}, 0.5f, 1, 0.2f);  // out-quadratic by default
    Frame(6);
    // 6 of 12 frames give linear progress 0.5, which the ease turns into 0.75 along the line. The
    // hop stays at its full 0.5; were it eased too, it would be 4 × 0.75 × 0.25 × 0.5 = 0.375.
    float e = Evaluate(Ease::OutQuad, 0.5f);
    EXPECT_NEAR(n->Position().x, e, 1e-4f);
    EXPECT_NEAR(n->Position().z, e, 1e-4f);
    EXPECT_NEAR(n->Position().y, 0.5f, 1e-4f) << "the hop follows linear progress";
}

TEST_F(TweenTest, DestroyedNodeIsDroppedWithoutCallback) {
    Node* a = world.CreateNode("A");
    Node* b = world.CreateNode("B");
    int calls = 0;
    Tweens::ScaleTo(a, {2, 2, 2}, 0.1f, Ease::OutQuad, [&] { ++calls; });
    Tweens::JumpTo(b, {1, 1, 0}, 1, 1, 0.1f, Ease::OutQuad, [&] { ++calls; });
    Frame();
    // Covers both ways a node can go: at once, and queued until ProcessDestroys. Both tweens last
    // 6 frames, so the 20 frames below would have finished them had the nodes lived.
    world.DestroyImmediate(a);
    world.Destroy(b);
    world.ProcessDestroys();
    Frame(20);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(TweenTest, KilledTweensStopWhereTheyAre) {
    Node* n = world.CreateNode("Item");
    int calls = 0;
    TweenHandle h = Tweens::ScaleTo(n, {3, 3, 3}, 0.5f, Ease::Linear, [&] { ++calls; });
    Frame(3);
    // The scale is taken after 3 of 30 frames, so a kill that jumped to the target or back to the
    // start would differ from it.
    Vec3 at = n->LocalScale();
    Tweens::Kill(h);
    Frame(60);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(n->LocalScale(), at);

    h = Tweens::ScaleTo(n, {5, 5, 5}, 0.5f, Ease::Linear, [&] { ++calls; });
    // With true the tween is completed instead of dropped: the target scale is set and the
    // callback runs inside Kill, with no frame in between.
    Tweens::Kill(h, true);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(n->LocalScale(), (Vec3{5, 5, 5}));

    Tweens::ScaleTo(n, {1, 1, 1}, 0.5f, Ease::Linear, [&] { ++calls; });
    Tweens::JumpTo(n, {1, 1, 1}, 1, 1, 0.5f, Ease::Linear, [&] { ++calls; });
    // KillAll returns how many tweens it stopped, whatever their kind. It does not complete them,
    // so calls stays at the 1 from the completed kill above.
    EXPECT_EQ(Tweens::KillAll(n), 2);
    Frame(60);
    EXPECT_EQ(calls, 1);
}

// The swallow: a scale and a jump in parallel; the jump's callback destroys the node, whose scale
// tween, done in the same frame, has already called back.
TEST_F(TweenTest, ParallelTweensAndCallbacksThatDestroyOrStartTweens) {
    Node* n = world.CreateNode("Item");
    Node* other = world.CreateNode("Other");
    std::vector<std::string> order;
    // 0.35 s is 21 frames for both tweens, so they end in the same step; the scale was started
    // first and calls back first.
    Tweens::ScaleTo(n, {0.2f, 0.2f, 1}, 0.35f, Ease::OutQuad, [&] { order.push_back("scale"); });
    Tweens::JumpTo(n, {1, 0, 0}, 0.6f, 1, 0.35f, Ease::OutQuad, [&] {
        order.push_back("jump");
        // The node goes away while its own jump is still calling back, so nothing after this
        // callback may touch it.
        world.DestroyImmediate(n);
        // Even with a duration of zero this tween does not run in the pass that started it; it
        // finishes in the next frame.
        Tweens::ScaleTo(other, {2, 2, 2}, 0, Ease::OutQuad, [&] { order.push_back("next"); });
    });
    Frame(21);
    EXPECT_EQ(order, (std::vector<std::string>{"scale", "jump"}));
    Frame();
    EXPECT_EQ(order, (std::vector<std::string>{"scale", "jump", "next"})) << "a tween started by a callback "
                                                                             "moves in the next frame";
    EXPECT_EQ(other->LocalScale(), (Vec3{2, 2, 2}));
}

TEST_F(TweenTest, BadArgumentsNeitherCrashNorHang) {
    // A null node yields a handle that tests false, and no tween is started.
    EXPECT_FALSE(Tweens::ScaleTo(nullptr, {1, 1, 1}, 1));
    Node* n = world.CreateNode("Item");
    int calls = 0;
    // A NaN duration would never compare as reached, so it has to end like a zero one: the next
    // frame puts the node on the target and calls back once.
    Tweens::JumpTo(n, {1, 1, 1}, std::nanf(""), 0, std::nanf(""), Ease::OutQuad, [&] { ++calls; });
    Frame();
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(n->Position(), (Vec3{1, 1, 1}));
}

}  // namespace
