// Timed routines on C++20 coroutines. A routine runs synchronously from StartRoutine until its first
// wait; resumes happen in the world's routine slot (after the update pass) or its end-of-frame slot,
// first in, first out by the time the wait began.
//
//   Engine::Co Fade(Handle<Node> n) {
//       while (n) { ...; co_await Engine::EndOfFrame{}; }
//   }
#pragma once

#include "engine/core/Coroutine.h"
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Object.h"

namespace Engine {

class RoutineScheduler;

/// Return type of every routine. Owns the coroutine frame until it is handed to StartRoutine.
class Co {
public:
    struct promise_type {
        uint64_t routineId = 0;
        Co get_return_object() { return Co(std::coroutine_handle<promise_type>::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Co() = default;
    explicit Co(Handle h) : h_(h) {}
    Co(Co&& o) noexcept : h_(o.h_) { o.h_ = {}; }
    Co& operator=(Co&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = o.h_;
            o.h_ = {};
        }
        return *this;
    }
    ~Co() {
        if (h_) h_.destroy();
    }
    Handle Release() {
        Handle h = h_;
        h_ = {};
        return h;
    }

private:
    Handle h_;
};

/// Identifies a started routine; stays valid (and reads as not running) after it ends.
struct RoutineHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

enum class WaitKind { NextFrame, EndOfFrame, Seconds, Until };

// ---- awaitables ----
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>) const;
    void await_resume() const noexcept {}
};
struct EndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>) const;
    void await_resume() const noexcept {}
};
/// Resumes in the routine slot of the first frame whose engine time >= start + seconds.
struct WaitSeconds {
    double seconds;
    explicit WaitSeconds(double s) : seconds(s) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>) const;
    void await_resume() const noexcept {}
};
/// Resumes in the first routine slot in which the predicate holds (checked once per frame, never at
/// once: an operation started now is seen done at the earliest in the next frame).
/// The awaiter only holds a pointer that the scheduler takes over when it suspends, so that a
/// compiler destroying the temporary awaiter more than once cannot free the predicate twice.
/// GCC 12 may also destroy a temporary lambda inside the co_await expression twice: when the
/// predicate captures anything with a destructor (a shared_ptr), name the awaiter first:
///     WaitUntil done([op] { return op->IsDone(); });
///     co_await done;
struct WaitUntil {
    std::function<bool()>* predicate;
    explicit WaitUntil(std::function<bool()> p) : predicate(new std::function<bool()>(std::move(p))) {}
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<>);
    void await_resume() const noexcept {}
};

class RoutineScheduler {
public:
    static RoutineScheduler& Get();

    /// Runs the routine synchronously up to its first wait. host: the hosting component, or none.
    RoutineHandle Start(Co routine, ObjectId host = {});
    /// Stops a routine; a routine that stops itself ends at its next wait.
    void Stop(RoutineHandle h);
    bool IsRunning(RoutineHandle h) const;
    /// Stops every routine hosted by one of these objects.
    void StopHostedBy(const std::vector<ObjectId>& hosts);
    void StopAll();

    /// Routine slot: next-frame, seconds and until waits. now: the engine time of this frame.
    void ResumeFrameSlot(double now);
    /// End-of-frame slot.
    void ResumeEndOfFrameSlot();

    size_t Count() const;

    // Used by the awaitables.
    void SuspendCurrent(WaitKind kind, double seconds, std::function<bool()> until);

private:
    struct Entry;
    void ResumeEntry(const std::shared_ptr<Entry>& e);
    void Finish(const std::shared_ptr<Entry>& e);

    std::vector<std::shared_ptr<Entry>> entries_;     // all live routines
    std::vector<std::shared_ptr<Entry>> frameWaits_;  // FIFO by wait start
    std::vector<std::shared_ptr<Entry>> endWaits_;
    std::shared_ptr<Entry> current_;
    uint64_t nextId_ = 1;
    uint64_t waitSeq_ = 0;
    bool inEndSlot_ = false;
    bool inFrameSlot_ = false;
};

/// Starts a routine hosted by nothing (the entry object's routines never stop by themselves).
inline RoutineHandle StartRoutine(Co routine) {
    return RoutineScheduler::Get().Start(std::move(routine));
}

}  // namespace Engine
