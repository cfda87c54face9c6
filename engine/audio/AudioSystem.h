// The one sound output of the process: opens the device (or an engine-clocked mixer, or nothing),
// hands voices to audio sources, keeps clip samples in device buffers, and pauses everything while
// the application is in the background. A run without any sound device goes on silently.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace Engine {

class AudioClip;
class World;

struct AudioOptions {
    /// Auto: the sound device on a windowed platform; the engine-clocked mixer when the platform is
    /// headless or absent (tests), so that what plays and for how long follows frame time exactly.
    AudioOutput output = AudioOutput::Auto;
    /// Voices that may play at once: one per audio source that has one. At least 48 serve the game
    /// (music, 14 one-shot players, 15 item players and spares).
    int voices = 64;
    /// Output frames per second; 0: the device's own (22050 for the engine-clocked mixer).
    int sampleRate = 0;
    /// When the device cannot be opened, mix silently to the engine clock instead.
    bool fallBackToEngineClock = true;
};

class AudioSystem {
public:
    /// The process-wide instance (never destroyed; the device is closed at exit).
    static AudioSystem& Get();

    /// Closes what is open, then opens the output that options ask for. Returns whether sources can
    /// play (a device or the engine-clocked mixer); false leaves every source silent.
    bool Open(const AudioOptions& options = {});
    /// Opens with default options unless an open was already tried since the last Close.
    void EnsureOpen();
    /// Silences every source and releases the device; sources made before keep working silently and
    /// take a voice again when the system is reopened.
    void Close();

    bool IsOpen() const { return backend_ != nullptr; }
    /// The output actually in use (None after a failed open or before any).
    AudioOutput Output() const { return output_; }
    /// Voices that may play at once (0 without output).
    int VoiceLimit() const { return voiceLimit_; }
    int VoicesInUse() const { return voicesInUse_; }
    /// Bumped at every Open and Close: voices and buffers of an older generation are void.
    uint64_t Generation() const { return generation_; }

    /// Hooks the frame of world: the focus-lost stage pauses every source, the particles stage brings
    /// the engine-clocked mixer up to engine time, and the shutdown stage closes the output.
    void AttachWorld(World& world);

    /// Application focus: false pauses every source where it stands, true lets them go on.
    void SetFocus(bool focused);
    bool IsPaused() const { return paused_; }

    /// Engine-clocked output: mixes up to Time::time. Sources call it before every state change or
    /// query, so a clip started at engine time t reports playing until t + its length, whatever the
    /// frame rate. A jump of more than MAX_CATCH_UP seconds mixes only the last MAX_CATCH_UP.
    void Advance();
    static constexpr double MAX_CATCH_UP = 10.0;

    /// Receives every block the engine-clocked mixer produces (samples interleaved, in [-1, 1]).
    using RenderTap = std::function<void(const float* samples, int frames, int channels, int sampleRate)>;
    void SetRenderTap(RenderTap tap) { tap_ = std::move(tap); }

    // ---- used by AudioSource and AudioClip ----
    struct Voice {
        uint32_t id = 0;
        uint64_t generation = 0;
    };
    /// A voice, or id 0 when all VoiceLimit() are taken or the output has none.
    Voice AcquireVoice();
    void ReleaseVoice(Voice voice);
    /// The backend when voice belongs to the open output, else nullptr.
    AudioBackend* BackendFor(Voice voice) const;
    /// The device buffer of clip, made on first use; 0 when it cannot be made.
    uint32_t BufferFor(const AudioClip& clip);
    void ReleaseBuffer(uint32_t buffer, uint64_t generation);

private:
    AudioSystem() = default;
    bool OpenBackend(AudioOutput output, const AudioOptions& options, std::string& error);

    std::unique_ptr<AudioBackend> backend_;
    AudioOutput output_ = AudioOutput::None;
    bool openTried_ = false;
    bool paused_ = false;
    int voiceLimit_ = 0;
    int voicesInUse_ = 0;
    uint64_t generation_ = 1;
    std::vector<uint32_t> freeVoices_;
    std::vector<uint32_t> buffers_;  // every live device buffer, deleted at Close
    double clockTime_ = 0;           // engine time the mixer has reached
    double clockCarry_ = 0;          // fraction of a frame not yet mixed
    std::vector<float> mixBlock_;
    RenderTap tap_;
    bool exitHookSet_ = false;
};

}  // namespace Engine
