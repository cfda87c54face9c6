// A sound player attached to a node: one clip, looping or not, at a volume. Sources are not
// positional; whoever owns one sets its volume. A source takes a voice from the audio system on its
// first use and keeps it until destroyed; while none is free it keeps its settings and stays silent
// (HasVoice false), and asks again at its next use.
#pragma once

#include <memory>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Component.h"

namespace Engine {

class AudioClip;

class AudioSource final : public Component {
public:
    AudioSource() = default;
    ~AudioSource() override;

    /// Changing the clip stops the source. nullptr empties it.
    void SetClip(std::shared_ptr<AudioClip> clip);
    const std::shared_ptr<AudioClip>& Clip() const { return clip_; }
    /// Whether the clip starts again from its beginning when it ends.
    void SetLoop(bool loop);
    bool Loop() const { return loop_; }
    /// Linear volume, clamped to 0..1.
    void SetVolume(float volume);
    float Volume() const { return volume_; }

    /// Plays the clip from its first sample (also when it was playing). Nothing without a clip.
    void Play();
    void Stop();
    /// True from Play until Stop, a change of clip, or the end of a clip that does not loop; stays
    /// true while the application is in the background. Always false without a voice.
    bool IsPlaying() const;
    /// Playback position in seconds (0 when stopped).
    float PlaybackTime() const;
    /// Whether a voice of the open audio output serves this source (asks for one when it has none).
    bool HasVoice() const;

    void OnDisable() override;
    void OnDestroy() override;
    void OnApplicationFocus(bool focused) override;
    std::unique_ptr<Component> Clone() const override;

private:
    AudioBackend* Backend() const;

    std::shared_ptr<AudioClip> clip_;
    bool loop_ = false;
    float volume_ = 1.0f;
    mutable AudioSystem::Voice voice_;

    friend void RegisterAudioComponents();
};

/// Registers the audio component types with the template component registry.
void RegisterAudioComponents();

}  // namespace Engine
