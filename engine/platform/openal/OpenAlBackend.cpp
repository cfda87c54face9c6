// The audio backend on OpenAL Soft: the default playback device, or a loopback device that mixes
// only when asked (engine-clocked output for headless runs). Every source is non-positional: the
// game sets volumes itself, so distance attenuation is switched off.
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClip.h"

namespace Engine {
namespace {

// Used for the loopback device when the settings ask for no rate of their own.
constexpr int ENGINE_CLOCK_RATE = 22050;  // enough for level checks, cheap to mix

// Buffers and voices are passed around as plain OpenAL names, with 0 meaning that none could be
// made. Open has to succeed before the other calls, since they work on the context it makes
// current.
class OpenAlBackend final : public AudioBackend {
public:
    ~OpenAlBackend() override {
        // Teardown runs from the inside out: sources go while their context is still current, the
        // context is released before it is destroyed, and the device closes last because OpenAL
        // refuses to close one that still has a context. The null checks let this run after an
        // Open that stopped halfway.
        if (context_) {
            for (ALuint v : voices_) {
                alSourceStop(v);
                alSourcei(v, AL_BUFFER, 0);
            }
            if (!voices_.empty()) alDeleteSources(ALsizei(voices_.size()), voices_.data());
            alcMakeContextCurrent(nullptr);
            alcDestroyContext(context_);
        }
        if (device_) alcCloseDevice(device_);
    }

    bool Open(const AudioBackendSettings& settings, std::string& error) {
        loopback_ = settings.output == AudioOutput::EngineClock;
        if (loopback_) {
            if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback")) {
                error = "the OpenAL library cannot mix without a device";
                return false;
            }
            // Extension entry points are looked up by name at run time, so each pointer is checked
            // before the first call through it.
            auto openLoopback = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
                alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
            render_ =
                reinterpret_cast<LPALCRENDERSAMPLESSOFT>(alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
            auto supported = reinterpret_cast<LPALCISRENDERFORMATSUPPORTEDSOFT>(
                alcGetProcAddress(nullptr, "alcIsRenderFormatSupportedSOFT"));
            if (!openLoopback || !render_ || !supported) {
                error = "the OpenAL loopback functions are missing";
                return false;
            }
            device_ = openLoopback(nullptr);
            rate_ = settings.sampleRate > 0 ? settings.sampleRate : ENGINE_CLOCK_RATE;
            channels_ = 1;
            // The format is tested before a context is made, so an unsupported rate gives a
            // message naming that rate.
            if (!device_ || !supported(device_, rate_, ALC_MONO_SOFT, ALC_FLOAT_SOFT)) {
                error =
                    "the OpenAL loopback device cannot mix mono floats at " + std::to_string(rate_) + " Hz";
                return false;
            }
        } else {
            device_ = alcOpenDevice(nullptr);
            if (!device_) {
                error = "no sound device could be opened";
                return false;
            }
            channels_ = 2;
        }
        // The list holds key and value pairs. The voice count is requested for mono and for stereo
        // sources, because a voice may be given either kind of clip.
        std::vector<ALCint> attrs = {ALC_MONO_SOURCES, settings.voices, ALC_STEREO_SOURCES, settings.voices};
        if (loopback_) {
            // A loopback context has no hardware to take a format from, so channels, sample type
            // and rate must all be given.
            attrs.insert(attrs.end(), {ALC_FORMAT_CHANNELS_SOFT, ALC_MONO_SOFT, ALC_FORMAT_TYPE_SOFT,
                                       ALC_FLOAT_SOFT, ALC_FREQUENCY, rate_});
        } else if (settings.sampleRate > 0) {
            attrs.insert(attrs.end(), {ALC_FREQUENCY, settings.sampleRate});
        }
        // Headphone filtering is asked to stay off, so it does not colour the plain mix.
        if (alcIsExtensionPresent(device_, "ALC_SOFT_HRTF"))
            attrs.insert(attrs.end(), {ALC_HRTF_SOFT, ALC_FALSE});
        // OpenAL reads the list up to this zero.
        attrs.push_back(0);
        context_ = alcCreateContext(device_, attrs.data());
        if (!context_ || !alcMakeContextCurrent(context_)) {
            error = "the sound device refused a mixing context";
            return false;
        }
        alDistanceModel(AL_NONE);
        alListenerf(AL_GAIN, 1.0f);
        // The device may grant other values than those requested, so they are read back. If both
        // kinds report 2147483647, the 64-bit sum is 4294967294 and is cut back to 2147483647; a
        // sum in int would overflow.
        ALCint mono = 0, stereo = 0, rate = 0;
        alcGetIntegerv(device_, ALC_MONO_SOURCES, 1, &mono);
        alcGetIntegerv(device_, ALC_STEREO_SOURCES, 1, &stereo);
        alcGetIntegerv(device_, ALC_FREQUENCY, 1, &rate);
        // A device without a limit (the browser's) reports the largest int for each kind.
        voiceLimit_ = int(std::min<int64_t>(INT32_MAX, int64_t(std::max(0, mono)) + std::max(0, stereo)));
        // A rate of 0 means the query gave nothing, and the earlier value stays.
        if (rate > 0) rate_ = rate;
        // If these lookups give null, Pause and Resume work voice by voice instead.
        if (!loopback_ && alcIsExtensionPresent(device_, "ALC_SOFT_pause_device")) {
            devicePause_ =
                reinterpret_cast<LPALCDEVICEPAUSESOFT>(alcGetProcAddress(device_, "alcDevicePauseSOFT"));
            deviceResume_ =
                reinterpret_cast<LPALCDEVICERESUMESOFT>(alcGetProcAddress(device_, "alcDeviceResumeSOFT"));
        }
        const ALCchar* name = alcGetString(device_, ALC_DEVICE_SPECIFIER);
        name_ = loopback_ ? "OpenAL Soft loopback" : (name ? name : "sound device");
        // Drops an error left over from the setup calls.
        alGetError();
        return true;
    }

    std::string Describe() const override { return name_; }
    int VoiceLimit() const override { return voiceLimit_; }
    int SampleRate() const override { return rate_; }
    int Channels() const override { return channels_; }

    uint32_t CreateBuffer(const AudioClip& clip) override {
        // OpenAL keeps the first error until it is read. Clearing it here makes the checks below
        // speak for this buffer alone.
        alGetError();
        ALuint buffer = 0;
        alGenBuffers(1, &buffer);
        if (alGetError() != AL_NO_ERROR) return 0;
        // Any channel count other than 2 is uploaded as mono. The size passed below is in bytes:
        // 1000 samples make 2000.
        ALenum format = clip.Channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
        const auto& samples = clip.Samples();
        alBufferData(buffer, format, samples.data(), ALsizei(samples.size() * sizeof(int16_t)),
                     ALsizei(clip.SampleRate()));
        if (alGetError() != AL_NO_ERROR) {
            alDeleteBuffers(1, &buffer);
            return 0;
        }
        return buffer;
    }

    // OpenAL does not delete a buffer that is still attached to a source, so detach it first with
    // SetBuffer(voice, 0) or DeleteVoice. The error is read only to clear it.
    void DeleteBuffer(uint32_t buffer) override {
        ALuint b = buffer;
        alDeleteBuffers(1, &b);
        alGetError();
    }

    uint32_t CreateVoice() override {
        alGetError();
        ALuint voice = 0;
        alGenSources(1, &voice);
        if (alGetError() != AL_NO_ERROR || voice == 0) return 0;
        // The source sits exactly on the listener and has no rolloff, so gain alone sets its
        // loudness.
        alSourcei(voice, AL_SOURCE_RELATIVE, AL_TRUE);
        alSource3f(voice, AL_POSITION, 0, 0, 0);
        alSourcef(voice, AL_ROLLOFF_FACTOR, 0);
        alSourcef(voice, AL_GAIN, 1.0f);
        alSourcei(voice, AL_LOOPING, AL_FALSE);
        voices_.push_back(voice);
        return voice;
    }

    void DeleteVoice(uint32_t voice) override {
        ALuint v = voice;
        alSourceStop(v);
        alSourcei(v, AL_BUFFER, 0);
        alDeleteSources(1, &v);
        voices_.erase(std::remove(voices_.begin(), voices_.end(), v), voices_.end());
        // Otherwise Resume would try to play a deleted source.
        ForgetPaused(v);
    }

    // The voice is stopped first because OpenAL rejects a new buffer on a playing or paused
    // source. Buffer 0 detaches the current one.
    void SetBuffer(uint32_t voice, uint32_t buffer) override {
        alSourceStop(voice);
        alSourcei(voice, AL_BUFFER, ALint(buffer));
        ForgetPaused(voice);
    }
    void SetLooping(uint32_t voice, bool looping) override {
        alSourcei(voice, AL_LOOPING, looping ? AL_TRUE : AL_FALSE);
    }
    void SetGain(uint32_t voice, float gain) override {
        // Out-of-range gains are cut, so 1.7 plays as 1.0 and -0.2 as silence.
        alSourcef(voice, AL_GAIN, std::clamp(gain, 0.0f, 1.0f));
    }

    void Play(uint32_t voice) override {
        alSourceRewind(voice);  // a paused voice would otherwise continue where it stood
        alSourcePlay(voice);
        if (paused_ && !loopback_ && !devicePause_) {
            // Without device pausing, a voice started in the background waits with the others.
            alSourcePause(voice);
            // A voice listed twice would be played twice by Resume, and the second call would
            // restart it from the beginning.
            if (std::find(pausedVoices_.begin(), pausedVoices_.end(), voice) == pausedVoices_.end())
                pausedVoices_.push_back(voice);
        }
    }
    void Stop(uint32_t voice) override {
        alSourceStop(voice);
        ForgetPaused(voice);
    }
    // A voice held by Pause still counts as playing, so a caller does not take it for finished.
    // With device pausing or loopback the source simply stays in the playing state.
    bool IsPlaying(uint32_t voice) const override {
        ALint state = AL_STOPPED;
        alGetSourcei(voice, AL_SOURCE_STATE, &state);
        if (state == AL_PLAYING) return true;
        return state == AL_PAUSED &&
               std::find(pausedVoices_.begin(), pausedVoices_.end(), voice) != pausedVoices_.end();
    }
    float PlaybackOffset(uint32_t voice) const override {
        ALfloat seconds = 0;
        alGetSourcef(voice, AL_SEC_OFFSET, &seconds);
        return seconds;
    }

    void Pause() override {
        if (paused_) return;
        paused_ = true;
        if (loopback_) return;  // nothing is mixed unless the audio system asks
        if (devicePause_) {
            devicePause_(device_);
            return;
        }
        // Only voices playing right now are noted, so Resume does not restart finished ones.
        for (ALuint v : voices_) {
            ALint state = AL_STOPPED;
            alGetSourcei(v, AL_SOURCE_STATE, &state);
            if (state == AL_PLAYING) {
                alSourcePause(v);
                pausedVoices_.push_back(v);
            }
        }
    }
    void Resume() override {
        if (!paused_) return;
        paused_ = false;
        if (loopback_) return;
        // Pausing the whole device left the source states alone, so there are no single voices to
        // restart.
        if (deviceResume_) {
            deviceResume_(device_);
            return;
        }
        for (ALuint v : pausedVoices_) alSourcePlay(v);  // continues from the paused position
        pausedVoices_.clear();
    }

    // Loopback output is mono, so out needs room for frames floats. On a playback device, or with
    // no frames asked for, out is left untouched.
    void Render(float* out, int frames) override {
        if (loopback_ && render_ && frames > 0) render_(device_, out, frames);
    }

private:
    // Does nothing for a voice that is not listed.
    void ForgetPaused(ALuint voice) {
        pausedVoices_.erase(std::remove(pausedVoices_.begin(), pausedVoices_.end(), voice),
                            pausedVoices_.end());
    }

    ALCdevice* device_ = nullptr;
    ALCcontext* context_ = nullptr;
    bool loopback_ = false;
    // Set only for loopback output.
    LPALCRENDERSAMPLESSOFT render_ = nullptr;
    LPALCDEVICEPAUSESOFT devicePause_ = nullptr;
    LPALCDEVICERESUMESOFT deviceResume_ = nullptr;
    std::string name_;
    int voiceLimit_ = 0;
    int rate_ = 0;
    int channels_ = 2;
    bool paused_ = false;
    // Every live source, needed by Pause and by the destructor.
    std::vector<ALuint> voices_;
    // Voices paused one by one, each listed once; empty when the device itself is paused.
    std::vector<ALuint> pausedVoices_;
};

}  // namespace

// On failure the half-opened backend is destroyed on return, which releases what it had acquired,
// and error holds the reason.
std::unique_ptr<AudioBackend> CreateOpenAlBackend(const AudioBackendSettings& settings, std::string& error) {
    auto backend = std::make_unique<OpenAlBackend>();
    if (!backend->Open(settings, error)) return nullptr;
    return backend;
}

}  // namespace Engine
