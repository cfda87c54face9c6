// The game's sounds: one looping music track per screen, short one-shot sounds on a ring of fourteen
// players, and sounds that belong to one item on players the item holds, whose volume falls with the
// item's distance from the camera. Clips come by name from the built-in "Audio/" folder, cached.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioClipLibrary.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Node.h"
#include "game/core/EventObject.h"

namespace Game::Resources {

/// One sound channel.
class AudioPlayer {
public:
    /// The engine source on the camera's node; none when it could not be made or was destroyed.
    Engine::Handle<Engine::AudioSource> source;
    /// Priority of the sound it plays (one-shot players).
    int priority = 0;
    /// Held by an item.
    bool inUse = false;
    /// Volume follows the owner's distance from the camera.
    bool is3DAudio = false;
    /// Node of the item that holds it.
    Engine::Handle<Engine::Node> owner;
};

class AudioManager : public Core::Singleton<AudioManager> {
public:
    static constexpr int SOUNDS_PLAYER_NUM = 14;
    static constexpr int AUDIO_PLAYER_NUM = 15;
    static constexpr const char* CAMERA_NAME = "Main Camera";
    /// A sound started again within this many seconds of engine time is not played again.
    static constexpr double REPEAT_INTERVAL = 0.1;
    /// Distance from the camera x at which an item's sound has faded out, in world units.
    static constexpr float HEARING_DISTANCE = 20.0f;

    /// Finds the main camera and puts the music source and the fourteen one-shot sources on it; with
    /// no camera no player is made. Public so that tests can make their own instance.
    AudioManager();

    /// The last music asked for.
    std::string musicName;
    /// Prefix of every clip's resource path.
    std::string pathName = "Audio/";
    /// Clip name -> clip; a name with no clip is kept as none.
    Engine::AudioClipLibrary clips;
    /// Sound name -> engine time it was last started.
    std::unordered_map<std::string, double> playTimes;
    /// The item players.
    std::vector<std::shared_ptr<AudioPlayer>> audioSources;
    /// The main camera's node, which carries every source.
    Engine::Handle<Engine::Node> camera;
    /// The looping music source.
    Engine::Handle<Engine::AudioSource> musicPlayer;
    /// SOUNDS_PLAYER_NUM one-shot players (none without a camera).
    std::vector<std::shared_ptr<AudioPlayer>> soundsPlayers;
    /// The ring position used last.
    int curSoundsPlayerIndex = 0;

    /// Plays the named music on the music source; the music already in it is only started when it
    /// is not playing.
    void PlayMusic(const std::string& name);
    void StopMusic();
    /// A one-shot sound; a name started 0.1 s ago or less is skipped. Names are trimmed.
    void PlaySound(const std::string& name, int priority = 0);
    /// A free item player, or a new one on a new source (without source when none can be made).
    std::shared_ptr<AudioPlayer> CreateAudioPlayer(Engine::Node* owner, bool is3DAudio);
    /// Plays the named clip on an item player that is listed, has its source and is in use.
    void PlayAudio(const std::string& name, bool isLoop, const std::shared_ptr<AudioPlayer>& player);
    void StopAudio(const std::shared_ptr<AudioPlayer>& player);
    /// Gives an item player back; beyond 15 listed players it is dropped and its source destroyed.
    void RemoveAudio(const std::shared_ptr<AudioPlayer>& player);
    /// Every frame in a place: volume 1 - (d / 20)^2 for 3D players whose owner is d <= 20 from cameraX.
    void UpdateAudioPlayers(float cameraX);
    /// When a place is cleared: empties the music and one-shot sources and the clip cache, destroys
    /// every item player's source and empties the list.
    void Clear();
    /// The clip of that name from "Audio/", loaded on first request and cached (none when absent).
    std::shared_ptr<Engine::AudioClip> LoadAudioClip(const std::string& name);

    /// name without leading and trailing white space (ASCII and Unicode spaces in UTF-8).
    static std::string Trim(const std::string& name);

private:
    void StartPlaySound(const std::shared_ptr<Engine::AudioClip>& clip, int priority);
    static void DestroySource(Engine::AudioSource* source);
};

}  // namespace Game::Resources
