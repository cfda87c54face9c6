// The game's sound manager on the engine-clocked mixer: music, the ring of one-shot players with its
// 0.1-second repeat rule, item players with distance volume and the 15-player rule, names, and
// missing or corrupt clips.
#include <gtest/gtest.h>

#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/core/ClientConfig.h"
#include "game/resources/AudioManager.h"

using namespace Engine;
using Game::Core::ClientConfig;
using Game::Resources::AudioManager;
using Game::Resources::AudioPlayer;

namespace {

// Playback follows Time::time with this output, so the tests move sounds along just by changing
// that clock. The default of 64 voices covers the largest case below: 15 fixed sources plus 16
// item players.
AudioOptions Clocked(int voices = 64) {
    AudioOptions o;
    o.output = AudioOutput::EngineClock;
    o.voices = voices;
    return o;
}

class AudioManagerTest : public ::testing::Test {
protected:
    // The order matters. The AudioManager constructor looks up the camera and takes voices for its
    // fixed sources, so the audio system must be open and the node must exist before it runs.
    void SetUp() override {
        Time::time = 10.0;
        oldRoot = ClientConfig::ROOT_PATH;
        ClientConfig::ROOT_PATH = std::string(ZORVO_TEST_DATA_DIR) + "/audio/";  // + "Audio/" + name
        ASSERT_TRUE(AudioSystem::Get().Open(Clocked()));
        camera = world.CreateNode("Main Camera");
        audio = std::make_unique<AudioManager>();
    }
    // Runs the setup backwards: the manager goes while its camera and the audio system still
    // exist. ROOT_PATH is static, so it is put back for the tests that follow.
    void TearDown() override {
        audio.reset();
        world.Clear();
        AudioSystem::Get().Close();
        ClientConfig::ROOT_PATH = oldRoot;
    }
    // Only the clock moves. IsPlaying() and PlaybackTime() give the new state straight away,
    // without a mixer step in between.
    void After(double seconds) { Time::time += seconds; }
    // The index is a position in the ring, not the order in which sounds were started.
    AudioSource* Ring(int i) { return audio->soundsPlayers[size_t(i)]->source.Get(); }
    int RingPlaying() {
        int n = 0;
        for (int i = 0; i < AudioManager::SOUNDS_PLAYER_NUM; ++i) n += Ring(i)->IsPlaying() ? 1 : 0;
        return n;
    }
    // Counts the sources that exist, playing or not. Item players put theirs on the camera too, so
    // the fixed 15 are the base for the sums below.
    size_t CameraSources() {
        std::vector<AudioSource*> v;
        camera->GetComponents(v);
        return v.size();
    }

    std::string oldRoot;
    World world;
    Node* camera = nullptr;
    std::unique_ptr<AudioManager> audio;
};

}  // namespace

TEST_F(AudioManagerTest, MusicAndFourteenOneShotSourcesLiveOnTheCamera) {
    EXPECT_EQ(CameraSources(), 15u);
    ASSERT_TRUE(audio->musicPlayer);
    EXPECT_TRUE(audio->musicPlayer->Loop());
    ASSERT_EQ(audio->soundsPlayers.size(), 14u);
    for (int i = 0; i < 14; ++i) EXPECT_TRUE(Ring(i)->HasVoice());
    EXPECT_EQ(audio->pathName, "Audio/");

    // Without a camera no player is made, and every call is harmless.
    World bare;
    // Made before the manager because the message comes from its constructor. The camera lookup
    // has to use the newer World, as the fixture's own still holds a "Main Camera".
    LogCapture log;
    AudioManager silent;
    EXPECT_TRUE(log.Contains("Main Camera"));
    EXPECT_FALSE(silent.musicPlayer);
    EXPECT_TRUE(silent.soundsPlayers.empty());
    silent.PlayMusic("tone8_mono");
    silent.PlaySound("short");
    auto player = silent.CreateAudioPlayer(nullptr, true);
    ASSERT_TRUE(player);
    EXPECT_FALSE(player->source);
    silent.PlayAudio("short", false, player);
    // A player that got no source is handed to the caller but not listed, so later calls with it
    // find nothing to act on.
    EXPECT_TRUE(silent.audioSources.empty());
    // The requested name is stored even though nothing could play.
    EXPECT_EQ(silent.musicName, "tone8_mono");
}

TEST_F(AudioManagerTest, TheSameSoundWithinATenthOfASecondPlaysOnce) {
    audio->PlaySound("short");
    audio->PlaySound("short");  // the same frame
    EXPECT_EQ(RingPlaying(), 1);
    EXPECT_EQ(audio->curSoundsPlayerIndex, 1);  // the ring starts after position 0
    EXPECT_TRUE(Ring(1)->IsPlaying());
    struct Case {
        double after;  // since the first start
        bool plays;
    } cases[] = {{0.05, false}, {0.1, false}, {0.11, true}};
    double start = Time::time;
    // The time is counted from the last start, not from the last request. If the refused calls at
    // 0.05 and 0.1 renewed it, the one at 0.11 would come only 0.01 later and be refused too.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.after);
        Time::time = start + c.after;
        // The index moves only when a sound is accepted, so a change shows that it played.
        int before = audio->curSoundsPlayerIndex;
        audio->PlaySound("short");
        EXPECT_EQ(audio->curSoundsPlayerIndex != before, c.plays);
    }
    // The first "short" is still running 0.11 seconds after its start, and the accepted repeat
    // took another position instead of restarting it.
    EXPECT_EQ(RingPlaying(), 2);
    // Other names are not held back.
    audio->PlaySound("tone8_mono");
    EXPECT_EQ(RingPlaying(), 3);
}

TEST_F(AudioManagerTest, TheFifteenthOneShotReplacesTheOldest) {
    std::vector<int> positions;
    // The positions run 1, 2, ... 13, 0, 1. The last start comes at 14 * 0.11 = 1.54 seconds, well
    // inside the clip's 3 seconds, so no player is free and the oldest of equal priority has to
    // give way.
    for (int i = 0; i < 15; ++i) {
        audio->PlaySound("tone8_mono");  // 3 s long: all still playing
        positions.push_back(audio->curSoundsPlayerIndex);
        // 0.11 clears the 0.1-second repeat rule. There is no step after the last start, so the
        // restarted player can be checked at time 0.
        if (i < 14) After(0.11);
    }
    EXPECT_EQ(RingPlaying(), 14);
    EXPECT_EQ(positions[14], positions[0]);
    EXPECT_EQ(positions[0], 1);
    EXPECT_EQ(positions[13], 0);                                 // wrapped from 13 to 0
    EXPECT_NEAR(Ring(positions[0])->PlaybackTime(), 0.0, 0.01);  // started again
    // The second sound started at 0.11 and the clock stands at 1.54, which leaves 1.43 seconds, or
    // 13 steps.
    EXPECT_NEAR(Ring(positions[1])->PlaybackTime(), 0.11 * 13, 0.02);
}

TEST_F(AudioManagerTest, MoreImportantSoundsAreNotCutOff) {
    for (int i = 0; i < 14; ++i) {
        audio->PlaySound("tone8_mono", 1);
        After(0.11);
    }
    // Fourteen starts from position 1 end at 0, so the two accepted sounds below land on 1 and 2.
    int position = audio->curSoundsPlayerIndex;
    audio->PlaySound("short", 0);  // every player plays something above it: dropped
    EXPECT_EQ(audio->curSoundsPlayerIndex, position);
    After(0.11);
    audio->PlaySound("tone8_mono", 1);  // not above: the next one is taken
    EXPECT_EQ(audio->curSoundsPlayerIndex, (position + 1) % 14);
    // A player that has finished serves whatever its last sound's priority was.
    After(3.5);
    // Position 2 last played a sound of priority 1, but the 3-second clip is over. Priority
    // protects a player only while it is playing.
    audio->PlaySound("short", 0);
    EXPECT_EQ(audio->curSoundsPlayerIndex, (position + 2) % 14);
}

TEST_F(AudioManagerTest, ItemSoundVolumeFallsWithDistanceFromTheCamera) {
    Node* item = world.CreateNode("Fan");
    auto player = audio->CreateAudioPlayer(item, true);
    ASSERT_TRUE(player->source);
    // The sound must be running before the volumes are checked, since the update passes over
    // players that are not playing.
    audio->PlayAudio("tone8_mono", true, player);
    ASSERT_TRUE(player->source->IsPlaying());
    // The values fit 1 - (d / 20)^2, held at 0 from 20 on, with d the horizontal distance: 5 gives
    // 1 - 0.0625 = 0.9375 and 10 gives 0.75. Items at -10 and at 25 with the camera at 15 are both
    // 10 away.
    struct Case {
        float itemX, cameraX, volume;
    } cases[] = {{0, 0, 1.0f},  {10, 0, 0.75f}, {-10, 0, 0.75f}, {25, 15, 0.75f},
                 {20, 0, 0.0f}, {25, 0, 0.0f},  {5, 0, 0.9375f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.itemX);
        // The height of 3 must not count: at x = 0 the volume is still exactly 1.
        item->SetPosition({c.itemX, 3, 0});
        audio->UpdateAudioPlayers(c.cameraX);
        EXPECT_NEAR(player->source->Volume(), c.volume, 1e-5f);
    }
    // At distance 0 an active owner would give full volume, so the 0 below can only come from the
    // owner being inactive.
    item->SetPosition({0, 0, 0});
    item->SetActive(false);
    audio->UpdateAudioPlayers(0);
    EXPECT_EQ(player->source->Volume(), 0.0f);  // an inactive owner is silent

    // Players that are not 3D, not playing or without owner keep their volume.
    item->SetActive(true);
    auto flat = audio->CreateAudioPlayer(item, false);
    audio->PlayAudio("tone8_mono", true, flat);
    flat->source->SetVolume(0.5f);
    player->source->SetVolume(0.3f);
    player->source->Stop();
    // At 10 an updated player would be set to 0.75, so the kept 0.5 and 0.3 show that both were
    // passed over.
    item->SetPosition({10, 0, 0});
    audio->UpdateAudioPlayers(0);
    EXPECT_EQ(flat->source->Volume(), 0.5f);
    EXPECT_EQ(player->source->Volume(), 0.3f);
}

TEST_F(AudioManagerTest, GivenBackPlayersBeyondFifteenAreDestroyed) {
    Node* item = world.CreateNode("Car");
    std::vector<std::shared_ptr<AudioPlayer>> players;
    // Creating players has no limit of 15; the limit is applied when one is given back.
    for (int i = 0; i < 16; ++i) players.push_back(audio->CreateAudioPlayer(item, true));
    ASSERT_EQ(audio->audioSources.size(), 16u);
    EXPECT_EQ(CameraSources(), 15u + 16u);

    audio->PlayAudio("tone8_mono", true, players[15]);
    audio->RemoveAudio(players[15]);  // 16 listed: dropped
    EXPECT_EQ(audio->audioSources.size(), 15u);
    // The caller's shared pointer keeps the AudioPlayer itself alive. Its source is gone, and the
    // handle reads as empty.
    EXPECT_FALSE(players[15]->source);
    EXPECT_EQ(CameraSources(), 15u + 15u);
    audio->PlayAudio("short", false, players[15]);  // no longer listed: nothing, no crash

    // Left low on purpose, so that the volume of 1 after reuse proves a reset.
    players[3]->source->SetVolume(0.2f);  // as a far-away 3D sound leaves it
    audio->PlayAudio("tone8_mono", true, players[3]);
    audio->RemoveAudio(players[3]);  // 15 listed: kept for reuse
    EXPECT_EQ(audio->audioSources.size(), 15u);
    ASSERT_TRUE(players[3]->source);
    EXPECT_FALSE(players[3]->inUse);
    EXPECT_FALSE(players[3]->owner);
    EXPECT_EQ(players[3]->source->Clip(), nullptr);
    EXPECT_FALSE(players[3]->source->IsPlaying());
    audio->PlayAudio("short", false, players[3]);  // not in use: nothing
    EXPECT_FALSE(players[3]->source->IsPlaying());

    Node* tap = world.CreateNode("Tap");
    auto reused = audio->CreateAudioPlayer(tap, false);
    // The same object is handed out again, so whoever still holds players[3] now controls the
    // sound of "Tap". A holder should drop its pointer after RemoveAudio.
    EXPECT_EQ(reused, players[3]);  // the first free one
    EXPECT_TRUE(reused->inUse);
    EXPECT_EQ(reused->owner.Get(), tap);
    EXPECT_FALSE(reused->is3DAudio);
    EXPECT_EQ(reused->source->Volume(), 1.0f);
    EXPECT_EQ(CameraSources(), 15u + 15u);
}

TEST_F(AudioManagerTest, NamesAreTrimmed) {
    audio->PlaySound("  short\t ");
    ASSERT_EQ(RingPlaying(), 1);
    EXPECT_EQ(Ring(1)->Clip()->Name(), "short");
    EXPECT_EQ(audio->playTimes.count("short"), 1u);
    // The clock has not moved, and the repeat rule uses the trimmed name as its key. With the raw
    // text as key this would count as another sound and play.
    audio->PlaySound("short");  // the same sound, so held back
    EXPECT_EQ(RingPlaying(), 1);
    // Both names trim to nothing and leave no entry in playTimes.
    audio->PlaySound("   ");
    audio->PlaySound("");
    EXPECT_EQ(audio->playTimes.size(), 1u);

    auto player = audio->CreateAudioPlayer(camera, false);
    audio->PlayAudio("\xE3\x80\x80tone8_mono\xC2\xA0", true, player);  // full-width and no-break spaces
    ASSERT_TRUE(player->source->IsPlaying());
    EXPECT_EQ(player->source->Clip()->Name(), "tone8_mono");

    // Spaces inside a name stay. Multi-byte spaces must be matched as whole sequences:
    // \xE3\x80\x81 differs from the full-width space only in its last byte, and \xE4\xB8\x80
    // shares its final \x80, yet both must come through unchanged.
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {{" a b ", "a b"},
                 {"\r\n\v\f", ""},
                 {"x\xE2\x80\x83", "x"},
                 {"\xE2\x80\x83\xE2\x80\xAF", ""},
                 {"\xE4\xB8\x80", "\xE4\xB8\x80"},
                 {"\xC3\xA9 ", "\xC3\xA9"},
                 {"\xE3\x80\x81", "\xE3\x80\x81"}};
    for (const Case& c : cases) EXPECT_EQ(AudioManager::Trim(c.in), c.out) << c.in;
}

TEST_F(AudioManagerTest, AMissingClipIsSilentAndLookedUpOnce) {
    LogCapture log;
    audio->PlaySound("sound_not_there");
    EXPECT_EQ(RingPlaying(), 0);
    EXPECT_EQ(audio->curSoundsPlayerIndex, 0);
    EXPECT_TRUE(log.Contains("sound_not_there"));
    // The failure itself is cached, which is what keeps the later calls from searching and logging
    // again.
    EXPECT_TRUE(audio->clips.Contains("sound_not_there"));
    log.Clear();
    // Gets past the 0.1-second rule, so the silence of the next call comes from the cache and not
    // from a held-back repeat.
    After(1);
    audio->PlaySound("sound_not_there");
    auto player = audio->CreateAudioPlayer(camera, false);
    audio->PlayAudio("sound_not_there", false, player);
    audio->PlayMusic("sound_not_there");
    EXPECT_EQ(log.Text(), "");
    EXPECT_FALSE(audio->musicPlayer->IsPlaying());
    EXPECT_EQ(audio->musicName, "sound_not_there");
}

TEST_F(AudioManagerTest, ACorruptClipIsLoggedAndSilent) {
    LogCapture log;
    audio->PlaySound("corrupt");
    EXPECT_TRUE(log.Contains("corrupt"));
    EXPECT_EQ(RingPlaying(), 0);
    // A clip that fails to decode is cached like a missing one.
    EXPECT_TRUE(audio->clips.Contains("corrupt"));
}

TEST_F(AudioManagerTest, MusicAlreadyPlayingIsNotRestarted) {
    audio->PlayMusic("tone8_mono");
    // Tracks share one source, so this pointer stays good through the stop and the change of
    // track.
    AudioSource* music = audio->musicPlayer.Get();
    ASSERT_TRUE(music->IsPlaying());
    After(0.5);
    audio->PlayMusic("tone8_mono");
    EXPECT_NEAR(music->PlaybackTime(), 0.5, 0.01);
    // 4.5 seconds in all, beyond the clip's 3 seconds, so only a looping source is still playing.
    After(4.0);
    EXPECT_TRUE(music->IsPlaying());  // music loops
    audio->StopMusic();
    EXPECT_FALSE(music->IsPlaying());
    // The name alone cannot decide whether to start: it is the same as before, but the source is
    // no longer playing.
    audio->PlayMusic("tone8_mono");  // stopped: started again
    EXPECT_TRUE(music->IsPlaying());
    EXPECT_NEAR(music->PlaybackTime(), 0.0, 0.01);
    audio->PlayMusic("tone");  // another track replaces it
    EXPECT_EQ(music->Clip()->Name(), "tone");
    EXPECT_TRUE(music->IsPlaying());
}

TEST_F(AudioManagerTest, ClearEmptiesSourcesCacheAndItemPlayers) {
    audio->PlayMusic("tone8_mono");
    audio->PlaySound("short");
    auto player = audio->CreateAudioPlayer(camera, true);
    audio->PlayAudio("tone8_mono", true, player);
    ASSERT_EQ(CameraSources(), 16u);
    // The music and ring sources stay on the camera without clips, while the item player's source
    // is destroyed: 16 become 15.
    audio->Clear();
    EXPECT_EQ(audio->musicPlayer->Clip(), nullptr);
    EXPECT_FALSE(audio->musicPlayer->IsPlaying());
    for (int i = 0; i < 14; ++i) EXPECT_EQ(Ring(i)->Clip(), nullptr);
    EXPECT_EQ(audio->clips.Size(), 0u);
    EXPECT_TRUE(audio->audioSources.empty());
    EXPECT_FALSE(player->source);
    EXPECT_EQ(CameraSources(), 15u);
    audio->PlayAudio("short", false, player);  // the old player is no longer listed
    EXPECT_EQ(CameraSources(), 15u);
    // Music and sounds play again afterwards.
    audio->PlayMusic("tone8_mono");
    // The cache was emptied, so this has to load the clip again.
    EXPECT_TRUE(audio->musicPlayer->IsPlaying());
}

// Stands outside the fixture because it needs a mixer with just 16 voices.
TEST(AudioManagerVoices, AnItemPlayerWithoutAVoiceHasNoSource) {
    Time::time = 0;
    ASSERT_TRUE(AudioSystem::Get().Open(Clocked(16)));  // music + 14 one-shots + 1
    World world;
    world.CreateNode("Main Camera");
    AudioManager audio;
    EXPECT_EQ(AudioSystem::Get().VoicesInUse(), 15);
    auto first = audio.CreateAudioPlayer(nullptr, false);
    EXPECT_TRUE(first->source);
    LogCapture log;
    auto second = audio.CreateAudioPlayer(nullptr, false);
    // The first item player took the sixteenth voice. The second still comes back marked as in use
    // but is not listed, so the three calls on it below do nothing.
    EXPECT_FALSE(second->source);
    EXPECT_TRUE(second->inUse);
    EXPECT_EQ(audio.audioSources.size(), 1u);
    EXPECT_TRUE(log.Contains("voice"));
    audio.PlayAudio("short", false, second);
    audio.StopAudio(second);
    audio.RemoveAudio(second);
    // The manager is a local and is destroyed after this and Close(), so its destructor has to
    // cope with a camera and voices that are already gone.
    world.Clear();
    AudioSystem::Get().Close();
}
