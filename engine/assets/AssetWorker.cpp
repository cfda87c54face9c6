#include "engine/assets/AssetWorker.h"

#include <chrono>

namespace Engine {

AssetWorker& AssetWorker::Get() {
    static AssetWorker worker;
    return worker;
}

AssetWorker::AssetWorker() {
#ifndef __EMSCRIPTEN__
    thread_ = std::thread([this] { Loop(); });
#endif
}

AssetWorker::~AssetWorker() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        quit_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

void AssetWorker::Post(std::function<void()> job) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void AssetWorker::Drain() {
#ifdef __EMSCRIPTEN__
    while (RunSlice(1.0) > 0) {
    }
#else
    std::unique_lock<std::mutex> lock(mutex_);
    idle_.wait(lock, [this] { return jobs_.empty() && !busy_; });
#endif
}

int AssetWorker::RunSlice(double seconds) {
#ifdef __EMSCRIPTEN__
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    int ran = 0;
    while (!jobs_.empty() && (ran == 0 || std::chrono::steady_clock::now() < end)) {
        std::function<void()> job = std::move(jobs_.front());
        jobs_.pop_front();
        job();
        ++ran;
    }
    return ran;
#else
    (void)seconds;
    return 0;
#endif
}

void AssetWorker::Loop() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return quit_ || !jobs_.empty(); });
            if (jobs_.empty()) return;  // quitting with nothing left to do
            job = std::move(jobs_.front());
            jobs_.pop_front();
            busy_ = true;
        }
        job();
        // What the job holds (its request and loaded assets) goes before the worker counts as idle:
        // a caller that drained the queue may then count the owners of an asset.
        job = nullptr;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            busy_ = false;
        }
        idle_.notify_all();
    }
}

}  // namespace Engine
