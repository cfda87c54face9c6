/*
 * Owns the single audio backend and everything handed out from it. Open picks an output and starts
 * a new generation; sources then acquire voices and clips get buffers, each stamped with that
 * generation, so handles from before a Close are recognised as void instead of reaching the new
 * backend. With the engine-clocked output nothing sounds by itself: Advance renders the frames
 * that engine time has gained, and must run before a state change for that change to land at the
 * right moment.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/audio/AudioClip.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"

namespace Engine {
namespace {
// Only the threshold for a warning in Open; a smaller limit still works.
constexpr int MIN_GAME_VOICES = 48;
constexpr int MIX_BLOCK_FRAMES = 4096;

const char* OutputName(AudioOutput output) {
    switch (output) {
        case AudioOutput::Device:
            return "sound device";
        case AudioOutput::EngineClock:
            return "engine-clocked mixer";
        default:
            return "none";
    }
}
}  // namespace

AudioSystem& AudioSystem::Get() {
    // Never destroyed: clips and sources may outlive every static object.
    static AudioSystem* instance = new AudioSystem();
    return *instance;
}

// Both kinds of output come from the same backend factory; output_ changes only on success, so a
// failed try leaves it at None.
bool AudioSystem::OpenBackend(AudioOutput output, const AudioOptions& options, std::string& error) {
    AudioBackendSettings settings;
    settings.output = output;
    settings.voices = std::max(1, options.voices);
    settings.sampleRate = options.sampleRate;
    backend_ = CreateOpenAlBackend(settings, error);
    if (!backend_) return false;
    output_ = output;
    return true;
}

bool AudioSystem::Open(const AudioOptions& options) {
    Close();
    // Set after Close, which clears it, and kept even when opening fails, so that EnsureOpen does
    // not retry at every call of a source.
    openTried_ = true;
    AudioOutput wanted = options.output;
    if (wanted == AudioOutput::Auto) {
        Platform* platform = GetPlatform();
        wanted = platform && !platform->IsHeadless() ? AudioOutput::Device : AudioOutput::EngineClock;
    }
    if (wanted == AudioOutput::None) {
        Log::Info("audio: no output asked for, sounds are silent");
        return false;
    }
    std::string error;
    bool ok = OpenBackend(wanted, options, error);
    if (!ok && wanted == AudioOutput::Device && options.fallBackToEngineClock) {
        Log::Warning("audio: " + error + "; sounds are mixed silently");
        ok = OpenBackend(AudioOutput::EngineClock, options, error);
    }
    if (!ok) {
        Log::Warning("audio: " + error + "; the game runs without sound");
        return false;
    }
    voiceLimit_ = std::min(std::max(1, options.voices), backend_->VoiceLimit());
    if (voiceLimit_ < MIN_GAME_VOICES)
        Log::Warning("audio: only " + std::to_string(voiceLimit_) + " voices; some sounds will stay silent");
    // Mixing starts from the present; engine time that passed before the open is not rendered.
    clockTime_ = Time::time;
    clockCarry_ = 0;
    // Open can run many times in a process, but the exit handler is registered once.
    if (!exitHookSet_) {
        exitHookSet_ = true;
        std::atexit([] { AudioSystem::Get().Close(); });
    }
    Log::Info(std::string("audio: ") + OutputName(output_) + " \"" + backend_->Describe() + "\", " +
              std::to_string(voiceLimit_) + " voices at " + std::to_string(backend_->SampleRate()) + " Hz");
    return true;
}

void AudioSystem::EnsureOpen() {
    if (!openTried_) Open();
}

void AudioSystem::Close() {
    if (backend_) {
        for (uint32_t v : freeVoices_) backend_->DeleteVoice(v);
        for (uint32_t b : buffers_) backend_->DeleteBuffer(b);
    }
    // Voices still held by sources go with the backend; their generation no longer matches.
    backend_.reset();
    freeVoices_.clear();
    buffers_.clear();
    // Voids all handles at once. For example, the first Open raises 1 to 2 through its own Close;
    // a voice stamped 2 stops matching when the next Close makes it 3.
    ++generation_;
    output_ = AudioOutput::None;
    voiceLimit_ = 0;
    voicesInUse_ = 0;
    openTried_ = false;
    paused_ = false;
}

// Only the loss of focus is hooked here; its return arrives through
// AudioSource::OnApplicationFocus.
void AudioSystem::AttachWorld(World& world) {
    world.AddStageHook(FrameStage::FocusLost, [] { AudioSystem::Get().SetFocus(false); });
    world.AddStageHook(FrameStage::Particles, [] { AudioSystem::Get().Advance(); });
    world.AddStageHook(FrameStage::Shutdown, [] { AudioSystem::Get().Close(); });
}

void AudioSystem::SetFocus(bool focused) {
    if (focused == !paused_) return;
    if (!focused) {
        // Must come before paused_ is set, since Advance returns at once while paused.
        Advance();  // what played before the focus went is mixed
        paused_ = true;
        if (backend_) backend_->Pause();
    } else {
        paused_ = false;
        clockTime_ = Time::time;  // the time spent in the background is not mixed
        clockCarry_ = 0;
        if (backend_) backend_->Resume();
    }
}

void AudioSystem::Advance() {
    if (!backend_ || output_ != AudioOutput::EngineClock || paused_) return;
    double now = Time::time;
    double gap = now - clockTime_;
    clockTime_ = now;
    if (gap <= 0) {
        if (gap < 0) clockCarry_ = 0;  // the clock was set back (a new run): start from here
        return;
    }
    // clockTime_ has already moved to now, so the excess is dropped, not postponed: a gap of 25
    // seconds mixes 10.
    gap = std::min(gap, MAX_CATCH_UP);
    double frames = gap * backend_->SampleRate() + clockCarry_;
    double whole = std::floor(frames);
    // Keeps rounding from drifting. At 22050 Hz a frame of 1/60 s needs 367.5 sample frames: 367
    // are mixed and 0.5 carried, so the next one mixes 368.
    clockCarry_ = frames - whole;
    int64_t left = int64_t(whole);
    int channels = backend_->Channels();
    mixBlock_.resize(size_t(MIX_BLOCK_FRAMES) * size_t(channels));
    // Large gaps are cut into blocks: 220500 frames become 53 blocks of 4096 and one of 3412, and
    // the tap sees each.
    while (left > 0) {
        int n = int(std::min<int64_t>(left, MIX_BLOCK_FRAMES));
        backend_->Render(mixBlock_.data(), n);
        if (tap_) tap_(mixBlock_.data(), n, channels, backend_->SampleRate());
        left -= n;
    }
}

AudioSystem::Voice AudioSystem::AcquireVoice() {
    if (!backend_ || voicesInUse_ >= voiceLimit_) return {};
    uint32_t id = 0;
    if (!freeVoices_.empty()) {
        id = freeVoices_.back();
        freeVoices_.pop_back();
    } else {
        id = backend_->CreateVoice();
    }
    if (!id) return {};
    ++voicesInUse_;
    return {id, generation_};
}

// Returns a voice to the free list in neutral state. A void handle is ignored, but a live one must
// be released once only, so callers drop their copy afterwards.
void AudioSystem::ReleaseVoice(Voice voice) {
    AudioBackend* backend = BackendFor(voice);
    if (!backend) return;
    backend->SetBuffer(voice.id, 0);
    backend->SetLooping(voice.id, false);
    backend->SetGain(voice.id, 1.0f);
    freeVoices_.push_back(voice.id);
    --voicesInUse_;
}

AudioBackend* AudioSystem::BackendFor(Voice voice) const {
    return voice.id && voice.generation == generation_ ? backend_.get() : nullptr;
}

uint32_t AudioSystem::BufferFor(const AudioClip& clip) {
    if (!backend_) return 0;
    // The clip itself caches its buffer id, which counts only if made in the current generation.
    if (clip.buffer_ && clip.bufferGeneration_ == generation_) return clip.buffer_;
    uint32_t buffer = backend_->CreateBuffer(clip);
    if (!buffer) {
        Log::Warning("audio: no device buffer for clip \"" + clip.Name() + "\"");
        return 0;
    }
    clip.buffer_ = buffer;
    clip.bufferGeneration_ = generation_;
    buffers_.push_back(buffer);
    return buffer;
}

void AudioSystem::ReleaseBuffer(uint32_t buffer, uint64_t generation) {
    // Close already deleted the buffers of older generations, and the new output may use the same
    // number for another clip.
    if (!backend_ || generation != generation_) return;
    backend_->DeleteBuffer(buffer);
    buffers_.erase(std::remove(buffers_.begin(), buffers_.end(), buffer), buffers_.end());
}

}  // namespace Engine
