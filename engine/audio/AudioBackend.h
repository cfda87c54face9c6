// What the audio system needs from a sound library: buffers holding clip samples and voices that
// play them. The one implementation lives in engine/platform/openal; nothing else sees the library.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace Engine {

class AudioClip;

/// Which kind of output the audio system drives.
enum class AudioOutput {
    Auto,         ///< Device on a windowed platform, EngineClock when headless or without a platform
    Device,       ///< the system's sound device, mixed in real time
    EngineClock,  ///< mixed on demand to engine time (no device; deterministic; headless runs)
    None,         ///< nothing: sources exist without voices and stay silent
};

struct AudioBackendSettings {
    AudioOutput output = AudioOutput::Device;  ///< Device or EngineClock
    int voices = 64;                           ///< simultaneous voices asked of the library
    int sampleRate = 0;                        ///< output frames per second; 0: the library's choice
};

/// Voices and buffers are small non-zero ids; 0 means none.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    /// The device's name, for the log.
    virtual std::string Describe() const = 0;
    /// Voices the device grants at once.
    virtual int VoiceLimit() const = 0;
    /// Output frames per second and channels of the mix.
    virtual int SampleRate() const = 0;
    virtual int Channels() const = 0;

    virtual uint32_t CreateBuffer(const AudioClip& clip) = 0;
    virtual void DeleteBuffer(uint32_t buffer) = 0;

    /// A stopped voice with gain 1, no looping and no buffer; 0 when the library has none left.
    virtual uint32_t CreateVoice() = 0;
    virtual void DeleteVoice(uint32_t voice) = 0;
    /// Stops the voice and gives it the buffer (0: none).
    virtual void SetBuffer(uint32_t voice, uint32_t buffer) = 0;
    virtual void SetLooping(uint32_t voice, bool looping) = 0;
    /// Linear gain, 0..1.
    virtual void SetGain(uint32_t voice, float gain) = 0;
    /// Starts the buffer from its first sample, also when it was playing.
    virtual void Play(uint32_t voice) = 0;
    virtual void Stop(uint32_t voice) = 0;
    /// True while playing, also while the whole device is paused.
    virtual bool IsPlaying(uint32_t voice) const = 0;
    /// Playback position in seconds of the buffer.
    virtual float PlaybackOffset(uint32_t voice) const = 0;

    /// Halts and continues every voice at once (application in the background).
    virtual void Pause() = 0;
    virtual void Resume() = 0;

    /// EngineClock output: mixes frames into out (frames x Channels() floats).
    virtual void Render(float* out, int frames) = 0;
};

/// Opens the OpenAL output described by settings, or returns nullptr with the reason in error.
std::unique_ptr<AudioBackend> CreateOpenAlBackend(const AudioBackendSettings& settings, std::string& error);

}  // namespace Engine
