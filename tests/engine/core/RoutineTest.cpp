/*
 * Checks when coroutine routines get to run: at once up to their first wait, then from the
 * scheduler's slots. The tests start routines and step them with Frame(), which moves the global
 * clock on, then resumes the frame slot and after it the end-of-frame slot. Time and the scheduler
 * are global and outlive a single test, so a routine left waiting would be resumed by a later
 * test's frames.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

using namespace Engine;

namespace {
// Advances one frame of the parts that matter for routines: time, the routine slot, the end slot.
void Frame(double dt = 0.1) {
    // The clock moves before the slots run, so timed waits are compared with the new frame's time.
    Time::deltaTime = float(dt);
    Time::time += dt;
    Time::frameCount += 1;
    RoutineScheduler::Get().ResumeFrameSlot(Time::time);
    RoutineScheduler::Get().ResumeEndOfFrameSlot();
}

// The tag is taken by value so that the coroutine frame owns it across waits; the log is a
// reference and must outlive the routine.
Co Steps(std::vector<std::string>& log, std::string tag) {
    log.push_back(tag + "0");
    co_await NextFrame{};
    log.push_back(tag + "1");
    co_await EndOfFrame{};
    log.push_back(tag + "2");
    co_await WaitSeconds{0.25};
    log.push_back(tag + "3");
}

struct Host : Component {};
}  // namespace

TEST(Routine, RunsSynchronouslyToFirstWaitThenResumesFifoByWaitStart) {
    std::vector<std::string> log;
    StartRoutine(Steps(log, "a"));
    StartRoutine(Steps(log, "b"));
    EXPECT_EQ((std::vector<std::string>{"a0", "b0"}), log);
    Frame();
    // One frame gives both "1" and "2": the end-of-frame wait begun in the frame slot is served by
    // the end slot that follows. The 0.25 s wait therefore starts at this frame's time.
    EXPECT_EQ((std::vector<std::string>{"a0", "b0", "a1", "b1", "a2", "b2"}), log);
    Frame();  // 0.1 of 0.25 s
    Frame();  // 0.2
    EXPECT_EQ(6u, log.size());
    Frame();  // 0.3 >= 0.25
    EXPECT_EQ((std::vector<std::string>{"a0", "b0", "a1", "b1", "a2", "b2", "a3", "b3"}), log);
    EXPECT_EQ(0u, RoutineScheduler::Get().Count());
}

TEST(Routine, NextFrameWaitBegunInsideTheSlotWaitsForTheNextFrame) {
    int steps = 0;
    // The lambda stays in a named variable because a coroutine reaches its captures through the
    // closure object, which must live until the last resume.
    auto twice = [&]() -> Co {
        co_await NextFrame{};
        ++steps;
        co_await NextFrame{};
        ++steps;
    };
    StartRoutine(twice());
    Frame();
    EXPECT_EQ(1, steps);
    Frame();
    EXPECT_EQ(2, steps);
}

TEST(Routine, WaitUntilIsNeverSeenDoneInsideTheStartingCall) {
    bool done = true;  // already true: still resumes only in the next frame's slot
    bool resumed = false;
    auto r = [&]() -> Co {
        co_await WaitUntil([&] { return done; });
        resumed = true;
    };
    StartRoutine(r());
    EXPECT_FALSE(resumed);
    Frame();
    EXPECT_TRUE(resumed);
}

TEST(Routine, StoppedRoutineNeverResumesAndASelfStopEndsAtItsNextWait) {
    int outside = 0;
    auto counter = [&]() -> Co {
        co_await NextFrame{};
        ++outside;
    };
    RoutineHandle stopped = StartRoutine(counter());
    RoutineScheduler::Get().Stop(stopped);

    int after = 0;
    RoutineHandle self;
    auto stopper = [&]() -> Co {
        co_await NextFrame{};
        RoutineScheduler::Get().Stop(self);
        ++after;  // still runs: the stop takes effect at the next wait
        co_await NextFrame{};
        ++after;
    };
    // The handle is assigned only after the routine has run to its first wait, so the body may use
    // it only after that wait.
    self = StartRoutine(stopper());
    Frame();
    Frame();
    EXPECT_EQ(0, outside);
    EXPECT_EQ(1, after);
    EXPECT_FALSE(RoutineScheduler::Get().IsRunning(self));
    EXPECT_FALSE(RoutineScheduler::Get().IsRunning(stopped));
}

TEST(Routine, RoutineHostedByAComponentStopsWhenItsNodeIsDeactivatedOrDestroyed) {
    World w;
    Node* n = w.CreateNode("n");
    Host* host = n->AddComponent<Host>();
    int ticks = 0;
    auto loop = [&]() -> Co {
        for (;;) {
            ++ticks;
            co_await NextFrame{};
        }
    };
    RoutineHandle h = host->StartRoutine(loop());
    Frame();
    // One tick comes from the starting call and one from the frame.
    EXPECT_EQ(2, ticks);
    n->SetActive(false);
    EXPECT_FALSE(RoutineScheduler::Get().IsRunning(h));
    Frame();
    EXPECT_EQ(2, ticks);

    n->SetActive(true);
    RoutineHandle h2 = host->StartRoutine(loop());
    w.Destroy(n);
    w.ProcessDestroys();
    EXPECT_FALSE(RoutineScheduler::Get().IsRunning(h2));
}

TEST(Routine, StartingAnotherRoutineFromInsideRunsItSynchronously) {
    std::vector<int> order;
    auto inner = [&]() -> Co {
        order.push_back(2);
        co_await NextFrame{};
        // The inner routine began its wait before the outer one, so first-in-first-out order puts
        // 4 before 5.
        order.push_back(4);
    };
    auto outer = [&]() -> Co {
        order.push_back(1);
        StartRoutine(inner());
        order.push_back(3);
        co_await NextFrame{};
        order.push_back(5);
    };
    StartRoutine(outer());
    Frame();
    EXPECT_EQ((std::vector<int>{1, 2, 3, 4, 5}), order);
}
