// A sound held fully decoded in memory as 16-bit PCM, shared by every source that plays it.
// Clips come from WAV files (PCM, 8 or 16 bits, mono or stereo) or OGG Vorbis files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class AudioClip {
public:
    /// Decodes a WAV or OGG Vorbis file held in memory (the format is told by its first bytes).
    /// A file that cannot be decoded is logged with name and reason and gives nullptr.
    static std::shared_ptr<AudioClip> Decode(std::string name, const uint8_t* data, size_t size);
    /// Reads and decodes the file at path. A missing file gives nullptr without a log line (callers
    /// that look in several places log the miss once); a corrupt one is logged.
    static std::shared_ptr<AudioClip> LoadFile(const std::string& path, std::string name);
    /// A clip made from interleaved samples (generated sounds, tests). channels: 1 or 2;
    /// sampleRate > 0; samples.size() a multiple of channels. Anything else gives nullptr.
    static std::shared_ptr<AudioClip> FromSamples(std::string name, int channels, int sampleRate,
                                                  std::vector<int16_t> samples);

    ~AudioClip();
    AudioClip(const AudioClip&) = delete;
    AudioClip& operator=(const AudioClip&) = delete;

    const std::string& Name() const { return name_; }
    /// 1 (mono) or 2 (stereo, left first).
    int Channels() const { return channels_; }
    /// Sample frames per second.
    int SampleRate() const { return sampleRate_; }
    /// Number of sample frames (one sample per channel each).
    size_t FrameCount() const { return channels_ ? samples_.size() / size_t(channels_) : 0; }
    /// Duration in seconds.
    double Length() const { return sampleRate_ ? double(FrameCount()) / sampleRate_ : 0.0; }
    /// Interleaved signed 16-bit samples.
    const std::vector<int16_t>& Samples() const { return samples_; }

private:
    friend class AudioSystem;
    AudioClip(std::string name, int channels, int sampleRate, std::vector<int16_t> samples);

    std::string name_;
    int channels_ = 0;
    int sampleRate_ = 0;
    std::vector<int16_t> samples_;
    // The device buffer holding the samples, made on first play; valid only for the audio system
    // generation it was made in (a reopened device makes its own).
    mutable uint32_t buffer_ = 0;
    mutable uint64_t bufferGeneration_ = 0;
};

}  // namespace Engine
