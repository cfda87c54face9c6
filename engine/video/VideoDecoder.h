// Reads the pictures of a video file in order, as tightly packed RGB rows from the top row down.
// The container and codecs are whatever the system's libavformat and libavcodec read; sound streams
// are read apart, whole, by DecodeSound.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

struct VideoFrame {
    double time = 0;           ///< presentation time in seconds from the start of the video
    std::vector<uint8_t> rgb;  ///< width × height × 3 bytes, top row first
};

class VideoDecoder {
public:
    /// Opens a file and its first video stream. nullptr with the reason in error when the file is
    /// not a video this build can decode.
    static std::unique_ptr<VideoDecoder> Open(const std::string& path, std::string& error);
    ~VideoDecoder();
    VideoDecoder(const VideoDecoder&) = delete;
    VideoDecoder& operator=(const VideoDecoder&) = delete;

    int Width() const;
    int Height() const;
    /// Seconds one picture stays on screen (from the stream's frame rate; 1/30 when unknown).
    double FrameDuration() const;
    /// Whether the file holds a sound stream next to the pictures.
    bool HasAudio() const;

    /// Decodes the whole first sound stream of a file into interleaved 16-bit samples (mono, or the
    /// first two channels). False when the file has no sound (error empty) or on a fault (error set).
    static bool DecodeSound(const std::string& path, std::vector<int16_t>& samples, int& channels,
                            int& sampleRate, std::string& error);

    /// Decodes the next picture. False at the end of the stream (error empty) or on a fault (error
    /// holds the reason).
    bool Next(VideoFrame& out, std::string& error);

private:
    VideoDecoder();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace Engine
