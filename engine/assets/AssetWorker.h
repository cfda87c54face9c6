// One background thread for file reads, decompression and picture decoding. Jobs run in the order
// they were posted; they touch only what they own (never the scene), and their results are picked up
// on the main thread. Builds without threads (the browser's) keep the queue and run it on the main
// thread in slices, RunSlice once a frame, so a large bundle does not stall one frame for long.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace Engine {

class AssetWorker {
public:
    static AssetWorker& Get();
    ~AssetWorker();

    void Post(std::function<void()> job);
    /// Blocks until every job posted so far has run (tests, shutdown).
    void Drain();
    /// Builds without threads: runs queued jobs for about `seconds` (at least one job when any is
    /// queued). Returns how many ran. Does nothing where a worker thread runs the jobs.
    int RunSlice(double seconds);

private:
    AssetWorker();
    void Loop();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::deque<std::function<void()>> jobs_;
    bool busy_ = false;
    bool quit_ = false;
    std::thread thread_;
};

}  // namespace Engine
