// Sources on the engine-clocked mixer (what plays, for how long, how loud, paused in the background),
// voice limits, no output at all, and the real device on the null driver.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

using namespace Engine;

namespace {

// A constant signal, so the mixed level depends on volume and not on where in the clip it is
// measured. Level(0.25) is 0.25 * 8000 = 2000 mono samples.
std::shared_ptr<AudioClip> Level(double seconds, int16_t level = 16000, int rate = 8000) {
    return AudioClip::FromSamples("level", 1, rate, std::vector<int16_t>(size_t(seconds * rate), level));
}

// With this output, playback follows Time::time instead of the real clock, so a test decides how
// much sound has passed.
AudioOptions Clocked(int voices = 64) {
    AudioOptions o;
    o.output = AudioOutput::EngineClock;
    o.voices = voices;
    return o;
}

// AudioSystem is one shared object, so the fixture opens it for a test and closes it afterwards.
// Tests move time with At, then ask a source for its state.
class AudioSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The clock is global, and an earlier test may have left it at several seconds.
        Time::time = 0;
        ASSERT_TRUE(AudioSystem::Get().Open(Clocked()));
        node = world.CreateNode("Speaker");
    }
    void TearDown() override {
        // The tap goes first: a callback set by a test refers to that test's locals, which no
        // longer exist here. The sources are then destroyed while the output is still open.
        AudioSystem::Get().SetRenderTap({});
        world.Clear();
        AudioSystem::Get().Close();
    }
    void At(double t) { Time::time = t; }
    // Mean absolute level of what the mixer makes while a source plays alone for 0.1 s.
    float MixedLevel(AudioSource* s) {
        std::vector<float> mixed;
        AudioSystem::Get().SetRenderTap([&](const float* p, int frames, int channels, int) {
            mixed.insert(mixed.end(), p, p + frames * channels);
        });
        s->Play();
        At(Time::time + 0.1);
        s->IsPlaying();  // brings the mixer up to now
        s->Stop();
        AudioSystem::Get().SetRenderTap({});
        if (mixed.size() < 100) return -1;
        // The second half: past any gain ramp at the start.
        float sum = 0;
        for (size_t i = mixed.size() / 2; i < mixed.size(); ++i) sum += std::fabs(mixed[i]);
        return sum / float(mixed.size() - mixed.size() / 2);
    }

    World world;
    Node* node = nullptr;
};

}  // namespace

TEST_F(AudioSourceTest, PlaysForTheClipLengthInEngineTime) {
    auto* s = node->AddComponent<AudioSource>();
    s->SetClip(Level(0.25));
    EXPECT_FALSE(s->IsPlaying());
    s->Play();
    EXPECT_TRUE(s->IsPlaying());
    At(0.2);
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_NEAR(s->PlaybackTime(), 0.2, 0.01);
    At(0.3);
    EXPECT_FALSE(s->IsPlaying());  // a one-shot that ended reports not playing

    s->SetLoop(true);
    s->Play();
    // One second of looping has gone by since 0.3, four passes of the clip. With looping off at
    // most 0.25 s remain, so the source has ended by 1.6.
    At(1.3);
    EXPECT_TRUE(s->IsPlaying());
    s->SetLoop(false);  // the current pass is the last
    At(1.6);
    EXPECT_FALSE(s->IsPlaying());
}

// From the first Play the clip would have ended at 0.25; restarted at 0.15 it runs until 0.4,
// between the last two checks.
TEST_F(AudioSourceTest, PlayRestartsFromTheBeginning) {
    auto* s = node->AddComponent<AudioSource>();
    s->SetClip(Level(0.25));
    s->Play();
    At(0.15);
    EXPECT_NEAR(s->PlaybackTime(), 0.15, 0.01);
    s->Play();
    EXPECT_NEAR(s->PlaybackTime(), 0.0, 0.01);
    At(0.35);
    EXPECT_TRUE(s->IsPlaying());  // 0.2 s after the restart
    At(0.45);
    EXPECT_FALSE(s->IsPlaying());
}

TEST_F(AudioSourceTest, StopClipChangeAndNoClip) {
    auto* s = node->AddComponent<AudioSource>();
    s->Play();  // no clip: nothing
    EXPECT_FALSE(s->IsPlaying());
    s->SetClip(Level(1));
    s->Play();
    s->Stop();
    EXPECT_FALSE(s->IsPlaying());
    s->Play();
    s->SetClip(Level(1));  // another clip stops the source
    EXPECT_FALSE(s->IsPlaying());
    s->Play();
    s->SetClip(nullptr);
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_EQ(s->Clip(), nullptr);
    s->Play();
    EXPECT_FALSE(s->IsPlaying());
}

TEST_F(AudioSourceTest, VolumeScalesWhatIsMixed) {
    auto* s = node->AddComponent<AudioSource>();
    s->SetClip(Level(1.0));
    float full = MixedLevel(s);
    ASSERT_GT(full, 0.4f);  // 16000 / 32768
    EXPECT_LT(full, 0.6f);
    s->SetVolume(0.5f);
    EXPECT_NEAR(MixedLevel(s) / full, 0.5f, 0.02f);
    s->SetVolume(0.0f);
    EXPECT_NEAR(MixedLevel(s), 0.0f, 1e-4f);
    // Volume is clamped to 0..1, so 3 sounds like 1 and -1 reads back as 0.
    s->SetVolume(3.0f);
    EXPECT_EQ(s->Volume(), 1.0f);
    EXPECT_NEAR(MixedLevel(s) / full, 1.0f, 0.02f);
    s->SetVolume(-1.0f);
    EXPECT_EQ(s->Volume(), 0.0f);
}

TEST_F(AudioSourceTest, EverySourcePausesInTheBackgroundAndGoesOn) {
    AudioSystem::Get().AttachWorld(world);
    auto* a = node->AddComponent<AudioSource>();
    auto* b = world.CreateNode("Other")->AddComponent<AudioSource>();
    a->SetClip(Level(0.25));
    b->SetClip(Level(0.25));
    a->Play();
    b->Play();
    size_t mixedFrames = 0;
    AudioSystem::Get().SetRenderTap(
        [&](const float*, int frames, int, int) { mixedFrames += size_t(frames); });
    At(0.1);
    world.RunStage(FrameStage::FocusLost);
    EXPECT_TRUE(AudioSystem::Get().IsPaused());
    // Read after the stage has run, so frames mixed up to 0.1 are already counted and later growth
    // could only be background mixing.
    size_t beforeBackground = mixedFrames;
    At(5.0);
    world.RunStage(FrameStage::Particles);
    EXPECT_TRUE(a->IsPlaying());  // paused where they stood, still playing
    EXPECT_TRUE(b->IsPlaying());
    EXPECT_NEAR(a->PlaybackTime(), 0.1, 0.01);
    EXPECT_EQ(mixedFrames, beforeBackground);  // nothing is mixed in the background

    world.BroadcastFocus(true);  // the sources pass the return on
    EXPECT_FALSE(AudioSystem::Get().IsPaused());
    At(5.1);
    // The 4.9 s away do not count: 0.1 before the pause plus 0.1 since 5.0 makes 0.2. At 5.2 it
    // would be 0.3, past the 0.25 s clip.
    EXPECT_NEAR(a->PlaybackTime(), 0.2, 0.01);
    At(5.2);
    EXPECT_FALSE(a->IsPlaying());
    EXPECT_FALSE(b->IsPlaying());

    // The focus callbacks alone pause too.
    a->Play();
    world.BroadcastFocus(false);
    EXPECT_TRUE(AudioSystem::Get().IsPaused());
    At(9.0);
    // 3.8 s after Play, a running clip of 0.25 s would be long over; only the pause keeps it
    // playing.
    EXPECT_TRUE(a->IsPlaying());
    // The audio system outlives this test, so it is handed back unpaused.
    world.BroadcastFocus(true);
}

TEST_F(AudioSourceTest, SwitchingTheNodeOffSilencesIt) {
    auto* s = node->AddComponent<AudioSource>();
    s->SetClip(Level(1));
    s->Play();
    node->SetActive(false);
    EXPECT_FALSE(s->IsPlaying());
}

TEST_F(AudioSourceTest, SourcesBeyondTheVoiceLimitAreSilentUntilAVoiceIsFree) {
    ASSERT_TRUE(AudioSystem::Get().Open(Clocked(2)));
    EXPECT_EQ(AudioSystem::Get().VoiceLimit(), 2);
    auto* a = node->AddComponent<AudioSource>();
    auto* b = node->AddComponent<AudioSource>();
    auto* c = node->AddComponent<AudioSource>();
    // Voices are taken when a source is added, in that order and before it has a clip.
    EXPECT_TRUE(a->HasVoice());
    EXPECT_TRUE(b->HasVoice());
    EXPECT_FALSE(c->HasVoice());
    c->SetClip(Level(1));
    c->SetVolume(0.3f);
    c->Play();
    EXPECT_FALSE(c->IsPlaying());
    EXPECT_EQ(c->Volume(), 0.3f);  // settings are kept

    world.DestroyImmediate(a);
    EXPECT_EQ(AudioSystem::Get().VoicesInUse(), 1);
    c->Play();
    EXPECT_TRUE(c->HasVoice());
    EXPECT_TRUE(c->IsPlaying());
}

TEST_F(AudioSourceTest, WithoutOutputSourcesExistAndStaySilent) {
    LogCapture log;
    EXPECT_FALSE(AudioSystem::Get().Open({AudioOutput::None}));
    EXPECT_EQ(AudioSystem::Get().Output(), AudioOutput::None);
    auto* s = node->AddComponent<AudioSource>();
    s->SetClip(Level(1));
    s->SetLoop(true);
    s->Play();
    EXPECT_FALSE(s->HasVoice());
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_EQ(s->PlaybackTime(), 0.0f);
    EXPECT_TRUE(s->Loop());
}

TEST_F(AudioSourceTest, AReopenedOutputGivesSourcesNewVoices) {
    auto* s = node->AddComponent<AudioSource>();
    auto clip = Level(1);
    s->SetClip(clip);
    s->Play();
    AudioSystem::Get().Close();
    EXPECT_EQ(AudioSystem::Get().Output(), AudioOutput::None);
    ASSERT_TRUE(AudioSystem::Get().Open(Clocked()));
    EXPECT_FALSE(s->IsPlaying());  // the old voice went with the old output
    // The source and its clip live through Close, and Play is enough to start again without
    // another SetClip.
    s->Play();
    EXPECT_TRUE(s->IsPlaying());  // the clip's samples are in the new device too
}

TEST_F(AudioSourceTest, CopiesKeepClipLoopAndVolume) {
    auto* s = node->AddComponent<AudioSource>();
    auto clip = Level(1);
    s->SetClip(clip);
    s->SetLoop(true);
    s->SetVolume(0.25f);
    Node* copy = world.Instantiate(node, nullptr);
    auto* c = copy->GetComponent<AudioSource>();
    ASSERT_NE(c, nullptr);
    // Compared by pointer: the copy shares the clip object but, as the last check shows, not the
    // playback.
    EXPECT_EQ(c->Clip(), clip);
    EXPECT_TRUE(c->Loop());
    EXPECT_EQ(c->Volume(), 0.25f);
    c->Play();
    EXPECT_TRUE(c->IsPlaying());
    EXPECT_FALSE(s->IsPlaying());  // a voice of its own
}

TEST_F(AudioSourceTest, TemplatesBuildSourcesFromTheirValues) {
    struct Context : TemplateContext {
        std::shared_ptr<Sprite> FindSprite(std::string_view) const override { return nullptr; }
        void Warn(const std::string& m) const override { warnings += m + "\n"; }
        mutable std::string warnings;
    } context;
    // Has to come before Find, which looks the factory up by component name.
    RegisterAudioComponents();
    const ComponentFactory* factory = ComponentRegistry::Find("AudioSource");
    ASSERT_NE(factory, nullptr);
    auto made = (*factory)(nlohmann::json{{"loop", true}, {"volume", 0.4}}, context);
    // made still owns the component, so s is valid only as long as made lives.
    auto* s = dynamic_cast<AudioSource*>(made.get());
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->Loop());
    EXPECT_FLOAT_EQ(s->Volume(), 0.4f);
    EXPECT_EQ(context.warnings, "");
    (*factory)(nlohmann::json{{"loop", 1}, {"volume", "loud"}, {"pitch", 2}}, context);
    // A number for a flag, a string for a number and an unknown key each produce a warning that
    // names the key, rather than an exception.
    EXPECT_NE(context.warnings.find("loop"), std::string::npos);
    EXPECT_NE(context.warnings.find("volume"), std::string::npos);
    EXPECT_NE(context.warnings.find("pitch"), std::string::npos);
}

// No fixture here: the test opens and closes the audio system itself, and playback runs on real
// time rather than Time::time.
TEST(AudioDevice, OpensWithAtLeast48VoicesOnTheNullDriver) {
    AudioOptions o;
    o.output = AudioOutput::Device;
    // With the fallback on, a missing device could hide behind the engine-clocked mixer.
    o.fallBackToEngineClock = false;
    ASSERT_TRUE(AudioSystem::Get().Open(o)) << "ALSOFT_DRIVERS=null gives every machine a device";
    EXPECT_EQ(AudioSystem::Get().Output(), AudioOutput::Device);
    EXPECT_GE(AudioSystem::Get().VoiceLimit(), 48);
    World world;
    Node* n = world.CreateNode("Speakers");
    std::vector<AudioSource*> sources;
    for (int i = 0; i < 48; ++i) sources.push_back(n->AddComponent<AudioSource>());
    for (AudioSource* s : sources) EXPECT_TRUE(s->HasVoice());
    // Two seconds leave room for the checks below before the clip runs out.
    sources[0]->SetClip(Level(2));
    sources[0]->Play();
    EXPECT_TRUE(sources[0]->IsPlaying());
    AudioSystem::Get().SetFocus(false);
    EXPECT_TRUE(sources[0]->IsPlaying());
    AudioSystem::Get().SetFocus(true);
    sources[0]->Stop();
    EXPECT_FALSE(sources[0]->IsPlaying());
    world.Clear();
    AudioSystem::Get().Close();
}
