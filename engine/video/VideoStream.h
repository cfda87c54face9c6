// A decoder on a worker thread that keeps a few pictures ready ahead of the clock, so that the
// frame that shows a picture never waits for its decoding.
#pragma once

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "engine/video/VideoDecoder.h"

namespace Engine {

class VideoStream {
public:
    explicit VideoStream(std::unique_ptr<VideoDecoder> decoder);
    ~VideoStream();
    VideoStream(const VideoStream&) = delete;
    VideoStream& operator=(const VideoStream&) = delete;

    int Width() const { return width_; }
    int Height() const { return height_; }
    double FrameDuration() const { return frameDuration_; }

    /// Moves into out the latest picture due at time t (seconds) that was not taken yet; false when
    /// no new picture is due. wait: block until the worker has decoded past t (deterministic runs);
    /// otherwise take what is ready and let a late picture show a frame later.
    bool TakeDue(double t, bool wait, VideoFrame& out);
    /// Whether every picture has been decoded and taken.
    bool Drained();
    /// The decoding fault that ended the stream early, or empty.
    std::string Error();

private:
    void Work();

    static constexpr size_t AHEAD = 4;  // pictures decoded ahead of the clock
    std::unique_ptr<VideoDecoder> decoder_;
    int width_, height_;
    double frameDuration_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<VideoFrame> ready_;
    bool finished_ = false;  // the worker decoded its last picture (or failed)
    bool stop_ = false;
    std::string error_;
    std::thread worker_;
};

}  // namespace Engine
