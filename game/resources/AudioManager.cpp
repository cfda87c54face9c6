/*
 * Plays music, one-shot sounds and item sounds through sources that all sit on one camera node.
 * The constructor looks that node up once; without it music and one-shot calls find no source, and
 * item players come back without one. LoadAudioClip serves all three kinds from one clip cache,
 * after Trim for one-shot and item names. One-shot sounds take turns on a fixed ring, while an
 * item gets its player from CreateAudioPlayer, starts it with PlayAudio and hands it back through
 * RemoveAudio. Clear drops clips and item players but keeps the music and ring sources.
 */
#include "game/resources/AudioManager.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/core/ClientConfig.h"

namespace Game::Resources {
namespace {

// Length of the white-space character starting at s[i] (0 if none): ASCII blanks and the Unicode
// spaces, so that names typed with a full-width or no-break space still match.
size_t SpaceAt(const std::string& s, size_t i) {
    // Plain char may be signed, and a negative value would never equal lead bytes such as 0xC2.
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c == ' ' || (c >= '\t' && c <= '\r')) return 1;
    auto at = [&](size_t k) { return i + k < s.size() ? static_cast<unsigned char>(s[i + k]) : 0u; };
    if (c == 0xC2 && (at(1) == 0x85 || at(1) == 0xA0)) return 2;  // U+0085, U+00A0
    if (c == 0xE1 && at(1) == 0x9A && at(2) == 0x80) return 3;    // U+1680
    if (c == 0xE2 && at(1) == 0x80 && (at(2) <= 0x8A || at(2) == 0xA8 || at(2) == 0xA9 || at(2) == 0xAF))
        return 3;                                               // U+2000..200A, 2028, 2029, 202F
    if (c == 0xE2 && at(1) == 0x81 && at(2) == 0x9F) return 3;  // U+205F
    if (c == 0xE3 && at(1) == 0x80 && at(2) == 0x80) return 3;  // U+3000
    return 0;
}

// Length of the white-space character ending just before s[end] (0 if none).
size_t SpaceBefore(const std::string& s, size_t end) {
    // SpaceAt must report exactly len, so the character found ends right at end. For "a" followed
    // by C2 A0, end is 3: length 1 sees A0 and fails, length 2 sees C2 and gives 2. The test len
    // <= end keeps the unsigned subtraction from wrapping.
    for (size_t len = 1; len <= 3 && len <= end; ++len)
        if (SpaceAt(s, end - len) == len) return len;
    return 0;
}

}  // namespace

// Moves two byte offsets inward by whole characters, so white space inside the name stays: " a b "
// ends with begin 1 and end 4, giving "a b". A name of blanks alone gives an empty string, which
// PlaySound and PlayAudio ignore.
std::string AudioManager::Trim(const std::string& name) {
    size_t begin = 0, end = name.size();
    while (begin < end) {
        size_t n = SpaceAt(name, begin);
        if (!n) break;
        begin += n;
    }
    while (end > begin) {
        size_t n = SpaceBefore(name, end);
        if (!n) break;
        end -= n;
    }
    return name.substr(begin, end - begin);
}

AudioManager::AudioManager() {
    Engine::World* world = Engine::World::Current();
    Engine::Node* cam = world ? world->Find(CAMERA_NAME) : nullptr;
    if (!cam) {
        Engine::Log::Warning("AudioManager: no \"Main Camera\"; the game has no sound");
        return;
    }
    camera = cam;
    // Sounds pause while the application is in the background.
    Engine::AudioSystem::Get().AttachWorld(*world);
    Engine::AudioSource* music = cam->AddComponent<Engine::AudioSource>();
    music->SetLoop(true);
    musicPlayer = music;
    soundsPlayers.reserve(SOUNDS_PLAYER_NUM);
    for (int i = 0; i < SOUNDS_PLAYER_NUM; ++i) {
        auto player = std::make_shared<AudioPlayer>();
        Engine::AudioSource* source = cam->AddComponent<Engine::AudioSource>();
        source->HasVoice();  // takes its voice now, before item players can use them up
        player->source = source;
        soundsPlayers.push_back(player);
    }
}

std::shared_ptr<Engine::AudioClip> AudioManager::LoadAudioClip(const std::string& name) {
    clips.SetRoot(Core::ClientConfig::GetPath(pathName));
    return clips.Load(name);
}

void AudioManager::PlayMusic(const std::string& name) {
    musicName = name;
    Engine::AudioSource* music = musicPlayer.Get();
    if (!music) return;
    // The name is compared as given, without Trim. Asking for the track already running lets it go
    // on instead of restarting it.
    if (music->Clip() && music->Clip()->Name() == name) {
        if (!music->IsPlaying()) music->Play();
        return;
    }
    std::shared_ptr<Engine::AudioClip> clip = LoadAudioClip(name);
    // With no clip the former track stays in the source, although musicName already holds the new
    // name.
    if (!clip) return;
    music->SetClip(clip);
    music->Play();
}

void AudioManager::StopMusic() {
    if (Engine::AudioSource* music = musicPlayer.Get()) music->Stop();
}

void AudioManager::PlaySound(const std::string& name, int priority) {
    std::string key = Trim(name);
    if (key.empty()) return;
    double now = Engine::Time::time;
    auto last = playTimes.find(key);
    // The time is not renewed for a skipped call: after a start at 5.00 a request at 5.08 is
    // skipped, but one at 5.12 plays.
    if (last != playTimes.end() && now - last->second <= REPEAT_INTERVAL) return;
    // Noted before the clip is loaded or a player found, so a missing or dropped sound also holds
    // back its name for the interval.
    playTimes[key] = now;
    StartPlaySound(LoadAudioClip(key), priority);
}

void AudioManager::StartPlaySound(const std::shared_ptr<Engine::AudioClip>& clip, int priority) {
    if (!clip || soundsPlayers.empty()) return;
    int count = int(soundsPlayers.size());
    for (int step = 1; step <= count; ++step) {
        // The search begins after the player used last and ends with that player itself: with 14
        // players and index 13, step 1 gives 0 and step 14 gives 13.
        int index = (curSoundsPlayerIndex + step) % count;
        AudioPlayer& player = *soundsPlayers[size_t(index)];
        Engine::AudioSource* source = player.source.Get();
        if (!source) continue;
        // Only a strictly higher priority protects a playing sound; an equal one is cut off, even
        // if an idle player comes later in the ring. The priority left on an idle player does not
        // count.
        if (source->Clip() && source->IsPlaying() && player.priority > priority) continue;
        curSoundsPlayerIndex = index;
        player.priority = priority;
        source->SetClip(clip);
        source->Play();
        return;
    }
    // Every player plays something more important: the sound is dropped.
}

std::shared_ptr<AudioPlayer> AudioManager::CreateAudioPlayer(Engine::Node* owner, bool is3DAudio) {
    for (const std::shared_ptr<AudioPlayer>& player : audioSources) {
        if (player->inUse) continue;
        player->inUse = true;
        player->owner = owner;
        player->is3DAudio = is3DAudio;
        // Full volume for every new holder: a 3D player given back far from the camera must not
        // leave its faded volume to the next one.
        if (Engine::AudioSource* source = player->source.Get()) source->SetVolume(1.0f);
        return player;
    }
    auto player = std::make_shared<AudioPlayer>();
    player->inUse = true;
    player->owner = owner;
    player->is3DAudio = is3DAudio;
    if (Engine::Node* cam = camera.Get()) {
        Engine::AudioSource* source = cam->AddComponent<Engine::AudioSource>();
        // A source without a voice is destroyed again, and the caller still gets a non-null
        // player, just one without a source.
        if (source->HasVoice()) {
            player->source = source;
        } else {
            Engine::Log::Warning("AudioManager: no voice left for an item sound");
            DestroySource(source);
        }
    }
    // Only players with a source are listed, so PlayAudio ignores the others.
    if (player->source) audioSources.push_back(player);
    return player;
}

void AudioManager::PlayAudio(const std::string& name, bool isLoop,
                             const std::shared_ptr<AudioPlayer>& player) {
    std::string key = Trim(name);
    if (key.empty()) return;
    std::shared_ptr<Engine::AudioClip> clip = LoadAudioClip(key);
    if (!clip || !player) return;
    // An item may still hold a player that RemoveAudio or Clear took off the list; such a player
    // is refused here.
    if (std::find(audioSources.begin(), audioSources.end(), player) == audioSources.end()) return;
    Engine::AudioSource* source = player->source.Get();
    if (!source || !player->inUse) return;
    source->SetClip(clip);
    source->SetLoop(isLoop);
    source->Play();
}

void AudioManager::StopAudio(const std::shared_ptr<AudioPlayer>& player) {
    if (!player) return;
    if (Engine::AudioSource* source = player->source.Get()) source->Stop();
}

void AudioManager::RemoveAudio(const std::shared_ptr<AudioPlayer>& player) {
    if (!player) return;
    player->inUse = false;
    Engine::AudioSource* source = player->source.Get();
    if (source) source->SetClip(nullptr);
    player->owner.Reset();
    // The count covers free and held players alike. With 16 listed the returned one is dropped,
    // leaving 15; with 15 it stays listed for CreateAudioPlayer to reuse.
    if (audioSources.size() > size_t(AUDIO_PLAYER_NUM)) {
        audioSources.erase(std::remove(audioSources.begin(), audioSources.end(), player), audioSources.end());
        DestroySource(source);
        player->source.Reset();
    }
}

void AudioManager::UpdateAudioPlayers(float cameraX) {
    for (const std::shared_ptr<AudioPlayer>& player : audioSources) {
        if (!player->is3DAudio || !player->inUse) continue;
        Engine::AudioSource* source = player->source.Get();
        Engine::Node* owner = player->owner.Get();
        if (!source || !owner || !source->IsPlaying()) continue;
        float volume = 0.0f;
        if (owner->ActiveInHierarchy()) {
            // Only x counts. The fall is quadratic: d = 10 gives 1 - 0.25 = 0.75, and d = 20 gives
            // 0. Beyond that, or with an inactive owner, the sound runs on at volume 0 and can be
            // heard again later.
            float d = std::fabs(cameraX - owner->Position().x);
            if (d <= HEARING_DISTANCE) volume = 1.0f - (d / HEARING_DISTANCE) * (d / HEARING_DISTANCE);
        }
        source->SetVolume(volume);
    }
}

void AudioManager::Clear() {
    if (Engine::AudioSource* music = musicPlayer.Get()) music->SetClip(nullptr);
    for (const std::shared_ptr<AudioPlayer>& player : soundsPlayers)
        if (Engine::AudioSource* source = player->source.Get()) source->SetClip(nullptr);
    clips.Clear();
    for (const std::shared_ptr<AudioPlayer>& player : audioSources) {
        DestroySource(player->source.Get());
        // Items may still hold these players; the emptied handle turns their later StopAudio calls
        // into no-ops.
        player->source.Reset();
    }
    audioSources.clear();
}

// Accepts null, which RemoveAudio and Clear rely on when a source is already gone.
void AudioManager::DestroySource(Engine::AudioSource* source) {
    // At once: the voice goes back to the device for the next player.
    if (source && source->GetNode()) source->GetNode()->GetWorld().DestroyImmediate(source);
}

}  // namespace Game::Resources
