/*
 * Drives one backend voice per source. Calls that play, query or change settings go through
 * Backend(), which opens the output on demand, replaces a void voice and mixes up to the present
 * before the caller acts. Without a backend only the stored clip, loop and volume change, and they
 * are applied once a voice is found. Teardown asks AudioSystem directly, so it neither opens an
 * output nor takes a voice.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>

#include "engine/audio/AudioClip.h"
#include "engine/core/ComponentRegistry.h"

namespace Engine {

AudioSource::~AudioSource() {
    AudioSystem::Get().ReleaseVoice(voice_);
}

AudioBackend* AudioSource::Backend() const {
    AudioSystem& audio = AudioSystem::Get();
    audio.EnsureOpen();
    if (AudioBackend* backend = audio.BackendFor(voice_)) {
        audio.Advance();
        return backend;
    }
    // No voice yet, or one of an output closed since: ask for one (there may be one free by now).
    voice_ = audio.AcquireVoice();
    AudioBackend* backend = audio.BackendFor(voice_);
    if (!backend) return nullptr;
    audio.Advance();
    // A voice from the free list was reset to no loop and full gain, so the stored settings are
    // put on it before anyone uses it.
    backend->SetLooping(voice_.id, loop_);
    backend->SetGain(voice_.id, volume_);
    return backend;
}

bool AudioSource::HasVoice() const {
    return Backend() != nullptr;
}

void AudioSource::SetClip(std::shared_ptr<AudioClip> clip) {
    // The voice lets go of the old clip's buffer before the clip may be freed.
    if (AudioBackend* backend = Backend()) backend->SetBuffer(voice_.id, 0);
    clip_ = std::move(clip);
}

void AudioSource::SetLoop(bool loop) {
    loop_ = loop;
    if (AudioBackend* backend = Backend()) backend->SetLooping(voice_.id, loop_);
}

void AudioSource::SetVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    if (AudioBackend* backend = Backend()) backend->SetGain(voice_.id, volume_);
}

void AudioSource::Play() {
    if (!clip_) return;
    AudioBackend* backend = Backend();
    if (!backend) return;
    // The buffer is looked up at each Play because a reopened output has a new generation and
    // needs its own copy of the samples.
    uint32_t buffer = AudioSystem::Get().BufferFor(*clip_);
    if (!buffer) return;
    backend->SetBuffer(voice_.id, buffer);
    backend->SetLooping(voice_.id, loop_);
    backend->SetGain(voice_.id, volume_);
    backend->Play(voice_.id);
}

void AudioSource::Stop() {
    if (AudioBackend* backend = Backend()) backend->Stop(voice_.id);
}

bool AudioSource::IsPlaying() const {
    AudioBackend* backend = Backend();
    return backend && backend->IsPlaying(voice_.id);
}

float AudioSource::PlaybackTime() const {
    AudioBackend* backend = Backend();
    return backend && backend->IsPlaying(voice_.id) ? backend->PlaybackOffset(voice_.id) : 0.0f;
}

// BackendFor is used rather than Backend() so that switching off a source that never played does
// not claim a voice.
void AudioSource::OnDisable() {
    // A source on a node that is switched off falls silent.
    if (AudioBackend* backend = AudioSystem::Get().BackendFor(voice_)) backend->Stop(voice_.id);
}

void AudioSource::OnDestroy() {
    AudioSystem::Get().ReleaseVoice(voice_);
    // Clearing the handle turns the destructor's later ReleaseVoice into a no-op; otherwise the
    // same id would enter the free list twice.
    voice_ = {};
    clip_.reset();
}

// Every source may forward the same event: SetFocus ignores a state it is already in.
void AudioSource::OnApplicationFocus(bool focused) {
    AudioSystem::Get().SetFocus(focused);
}

// The voice stays with the original; the copy starts silent and acquires its own at first use.
std::unique_ptr<Component> AudioSource::Clone() const {
    auto copy = std::make_unique<AudioSource>();
    copy->clip_ = clip_;
    copy->loop_ = loop_;
    copy->volume_ = volume_;
    return copy;
}

void RegisterAudioComponents() {
    ComponentRegistry::Register(
        "AudioSource",
        [](const nlohmann::json& values, const TemplateContext& context) -> std::unique_ptr<Component> {
            ComponentRegistry::CheckFields(values, {"loop", "volume"}, "AudioSource", context);
            auto source = std::make_unique<AudioSource>();
            // A missing field or one of the wrong type leaves the member's default, here no
            // looping; a wrong type also warns.
            if (values.contains("loop")) {
                if (values["loop"].is_boolean())
                    source->loop_ = values["loop"].get<bool>();
                else
                    context.Warn("AudioSource: \"loop\" is not a boolean");
            }
            if (values.contains("volume")) {
                if (values["volume"].is_number())
                    source->volume_ = std::clamp(values["volume"].get<float>(), 0.0f, 1.0f);
                else
                    context.Warn("AudioSource: \"volume\" is not a number");
            }
            return source;
        });
}

}  // namespace Engine
