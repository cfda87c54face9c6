// One background thread for file reads, decompression and picture decoding. Jobs run in the order
// they were posted; they touch only what they own (never the scene), and their results are picked up
// on the main thread. Builds without threads run each job on the main thread when it is polled.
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
