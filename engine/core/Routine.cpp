/*
 * Runs coroutines cooperatively on the calling thread, with an entry for each live routine. Start
 * resumes the body at once; at a co_await the awaitable calls SuspendCurrent, which records the
 * wait on the current entry and queues it, and control returns to ResumeEntry. The two slot
 * functions later take the queues and resume what is ready. A routine that completes, fails, is
 * stopped or loses its host goes through Finish, which destroys its frame; leftover queue
 * references are skipped by their flags.
 */
#include "engine/core/Routine.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace Engine {

// Shared between entries_ and the wait queues, so a queue can still hold an entry whose routine
// has ended; finished and stopped tell the slots to skip it.
struct RoutineScheduler::Entry {
    uint64_t id = 0;
    Co::Handle handle;
    ObjectId host;
    bool hasHost = false;
    WaitKind kind = WaitKind::NextFrame;
    double resumeAt = 0;
    std::function<bool()> until;
    int64_t waitFrame = 0;
    bool running = false;
    bool stopped = false;
    bool finished = false;
};

// Logs instead of rethrowing, so the coroutine moves on to its final suspend point and ResumeEntry
// sees it as done.
void Co::promise_type::unhandled_exception() {
    try {
        throw;
    } catch (const std::exception& e) {
        Log::Error(std::string("routine failed: ") + e.what());
    } catch (...) {
        Log::Error("routine failed with an unknown error");
    }
}

RoutineScheduler& RoutineScheduler::Get() {
    static RoutineScheduler s;
    return s;
}

RoutineHandle RoutineScheduler::Start(Co routine, ObjectId host) {
    Co::Handle h = routine.Release();
    if (!h) return {};
    auto e = std::make_shared<Entry>();
    e->id = nextId_++;
    e->handle = h;
    e->host = host;
    e->hasHost = bool(host);
    h.promise().routineId = e->id;
    entries_.push_back(e);
    ResumeEntry(e);
    return RoutineHandle{e->id};
}

void RoutineScheduler::ResumeEntry(const std::shared_ptr<Entry>& e) {
    if (e->finished || e->stopped) return;
    if (e->hasHost && !Object::Resolve(e->host)) {
        Finish(e);
        return;
    }
    // Saved because a routine may start another: the inner run replaces current_, and the outer
    // one needs it back for its next wait.
    std::shared_ptr<Entry> previous = current_;
    current_ = e;
    e->running = true;
    e->handle.resume();
    e->running = false;
    current_ = previous;
    if (e->handle.done() || e->stopped) Finish(e);
}

void RoutineScheduler::Finish(const std::shared_ptr<Entry>& e) {
    if (e->finished) return;
    e->finished = true;
    e->stopped = true;
    if (e->handle) {
        // The handle is cleared before destroy, as destructors of the routine's locals may call
        // back into the scheduler.
        Co::Handle h = e->handle;
        e->handle = {};
        h.destroy();
    }
    auto it = std::find(entries_.begin(), entries_.end(), e);
    if (it != entries_.end()) entries_.erase(it);
}

void RoutineScheduler::SuspendCurrent(WaitKind kind, double seconds, std::function<bool()> until) {
    if (!current_) throw std::logic_error("a routine waited outside the scheduler");
    Entry& e = *current_;
    e.kind = kind;
    // The frame slot compares this with the current frame: a wait begun in frame 10 is first
    // checked in frame 11, even with zero seconds.
    e.waitFrame = Time::frameCount;
    e.until = std::move(until);
    e.resumeAt = Time::time + seconds;
    ++waitSeq_;
    if (kind == WaitKind::EndOfFrame)
        endWaits_.push_back(current_);
    else
        frameWaits_.push_back(current_);
}

void RoutineScheduler::Stop(RoutineHandle h) {
    if (!h) return;
    for (auto& e : entries_) {
        if (e->id != h.id) continue;
        // Finish erases the entry from entries_, which would leave the loop reference dangling;
        // the copy keeps it alive.
        std::shared_ptr<Entry> keep = e;
        if (keep->running)
            keep->stopped = true;  // ends when it returns control
        else
            Finish(keep);
        return;
    }
}

bool RoutineScheduler::IsRunning(RoutineHandle h) const {
    for (auto& e : entries_)
        if (e->id == h.id) return !e->stopped;
    return false;
}

void RoutineScheduler::StopHostedBy(const std::vector<ObjectId>& hosts) {
    if (hosts.empty()) return;
    // Collected first because Stop erases from entries_ during the walk.
    std::vector<std::shared_ptr<Entry>> hit;
    for (auto& e : entries_)
        if (e->hasHost && std::find(hosts.begin(), hosts.end(), e->host) != hosts.end()) hit.push_back(e);
    for (auto& e : hit) Stop(RoutineHandle{e->id});
}

void RoutineScheduler::StopAll() {
    auto all = entries_;
    for (auto& e : all) Stop(RoutineHandle{e->id});
    frameWaits_.clear();
    endWaits_.clear();
}

void RoutineScheduler::ResumeFrameSlot(double now) {
    std::vector<std::shared_ptr<Entry>> snapshot;
    snapshot.swap(frameWaits_);
    std::vector<std::shared_ptr<Entry>> keep;
    inFrameSlot_ = true;
    for (auto& e : snapshot) {
        if (e->finished || e->stopped) continue;
        bool ready = false;
        if (e->waitFrame < Time::frameCount) {
            switch (e->kind) {
                case WaitKind::NextFrame:
                    ready = true;
                    break;
                case WaitKind::Seconds:
                    ready = now >= e->resumeAt;
                    break;
                case WaitKind::Until:
                    ready = !e->until || e->until();
                    break;
                case WaitKind::EndOfFrame:
                    break;
            }
        }
        if (ready)
            ResumeEntry(e);
        else
            keep.push_back(e);
    }
    inFrameSlot_ = false;
    // Waits that began during this slot come after the ones still waiting from before.
    keep.insert(keep.end(), frameWaits_.begin(), frameWaits_.end());
    frameWaits_.swap(keep);
}

void RoutineScheduler::ResumeEndOfFrameSlot() {
    std::vector<std::shared_ptr<Entry>> snapshot;
    // Waits queued during this loop land in the emptied endWaits_ and resume at the next call, not
    // in this one.
    snapshot.swap(endWaits_);
    inEndSlot_ = true;
    for (auto& e : snapshot)
        if (!e->finished && !e->stopped) ResumeEntry(e);
    inEndSlot_ = false;
}

size_t RoutineScheduler::Count() const {
    return entries_.size();
}

void NextFrame::await_suspend(std::coroutine_handle<>) const {
    RoutineScheduler::Get().SuspendCurrent(WaitKind::NextFrame, 0, {});
}
void EndOfFrame::await_suspend(std::coroutine_handle<>) const {
    RoutineScheduler::Get().SuspendCurrent(WaitKind::EndOfFrame, 0, {});
}
void WaitSeconds::await_suspend(std::coroutine_handle<>) const {
    RoutineScheduler::Get().SuspendCurrent(WaitKind::Seconds, seconds, {});
}
void WaitUntil::await_suspend(std::coroutine_handle<>) {
    // Takes over the predicate and clears the awaiter's pointer, then moves the function into the
    // entry; the local owner frees the emptied wrapper.
    std::unique_ptr<std::function<bool()>> owned(predicate);
    predicate = nullptr;
    RoutineScheduler::Get().SuspendCurrent(WaitKind::Until, 0,
                                           owned ? std::move(*owned) : std::function<bool()>());
}

}  // namespace Engine
