/*
 * Runs a VideoDecoder on its own thread and hands its pictures to the frame loop by time. Work
 * fills a short queue and sleeps while it is full; TakeDue empties it up to the clock and wakes
 * Work. Both sides share the queue and its flags under one mutex and signal through one condition
 * variable.
 */
#include "engine/video/VideoStream.h"

namespace Engine {

VideoStream::VideoStream(std::unique_ptr<VideoDecoder> decoder)
    : decoder_(std::move(decoder)),
      width_(decoder_->Width()),
      height_(decoder_->Height()),
      frameDuration_(decoder_->FrameDuration()) {
    // The thread starts in the body, once every member that Work uses has been built.
    worker_ = std::thread([this] { Work(); });
}

VideoStream::~VideoStream() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    // stop_ was set under the lock, so a worker about to sleep cannot miss this wake-up; join then
    // waits out a decode in progress.
    changed_.notify_all();
    worker_.join();
}

void VideoStream::Work() {
    for (;;) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            changed_.wait(lock, [this] { return stop_ || ready_.size() < AHEAD; });
            if (stop_) return;
        }
        // Decoding runs outside the lock, so TakeDue is not held up by it.
        VideoFrame frame;
        std::string error;
        bool got = decoder_->Next(frame, error);
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (got) {
                ready_.push_back(std::move(frame));
            } else {
                finished_ = true;
                error_ = error;
            }
        }
        changed_.notify_all();
        if (!got) return;
    }
}

bool VideoStream::TakeDue(double t, bool wait, VideoFrame& out) {
    std::unique_lock<std::mutex> lock(mutex_);
    bool took = false;
    for (;;) {
        // Later due pictures overwrite earlier ones: with 0, 0.04 and 0.08 queued and t = 0.05,
        // out ends as 0.04 and 0.08 stays. The small tolerance absorbs rounding in the times.
        while (!ready_.empty() && ready_.front().time <= t + 1e-6) {
            out = std::move(ready_.front());
            ready_.pop_front();
            took = true;
        }
        changed_.notify_all();
        // A picture later than t is ready, or nothing more will come: t is fully decoded.
        if (!wait || !ready_.empty() || finished_) return took;
        changed_.wait(lock, [this] { return !ready_.empty() || finished_; });
    }
}

bool VideoStream::Drained() {
    std::lock_guard<std::mutex> lock(mutex_);
    return finished_ && ready_.empty();
}

std::string VideoStream::Error() {
    std::lock_guard<std::mutex> lock(mutex_);
    return error_;
}

}  // namespace Engine
