#include "engine/app/Application.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/core/Routine.h"
#include "engine/core/Time.h"

namespace Engine {
namespace {
Application* g_app = nullptr;
constexpr double MAX_DELTA = 1.0 / 3.0;  // a long frame must not make falls and fades jump
}  // namespace

Application::Application(Platform& platform, World& world, RunOptions options)
    : platform_(platform), world_(world), options_(options) {
    g_app = this;
    if (options_.fixedDt > 0) {
        // Deterministic runs: real time is simulated, one fixed step a frame, however fast the
        // frames actually run.
        Time::realtimeSource = [this] { return simulatedRealtime_; };
    } else {
        double start = platform_.MonotonicSeconds();
        Platform* p = &platform_;
        Time::realtimeSource = [p, start] { return p->MonotonicSeconds() - start; };
    }
}

Application::~Application() {
    // The clock reads this application (or its platform): nothing may read it once it is gone.
    Time::realtimeSource = nullptr;
    if (g_app == this) g_app = nullptr;
}

Application* Application::Current() {
    return g_app;
}

void Application::HandleFocus(bool focused) {
    if (!focused) {
        // The game sees the last frame's touches, then every finger is canceled.
        world_.BroadcastFocus(false);
        Input::CancelAll();
        world_.RunStage(FrameStage::FocusLost);
    } else {
        world_.BroadcastFocus(true);
    }
}

void Application::RunFrame() {
    if (beforeFrame) beforeFrame();
    double frameStart = platform_.MonotonicSeconds();

    // 1. Platform events.
    std::vector<PlatformEvent> events;
    platform_.PollEvents(events);
    std::vector<RawPointerEvent> pointers;
    for (const PlatformEvent& e : events) {
        switch (e.type) {
            case PlatformEvent::Type::Quit:
                quit_ = true;
                break;
            case PlatformEvent::Type::FocusLost:
                HandleFocus(false);
                break;
            case PlatformEvent::Type::FocusGained:
                HandleFocus(true);
                break;
            case PlatformEvent::Type::Pointer:
                pointers.push_back(e.pointer);
                break;
            case PlatformEvent::Type::Key:
                Input::SetKey(e.key, e.keyDown);
                break;
        }
    }
    if (injectedFocusLost_) {
        injectedFocusLost_ = false;
        HandleFocus(false);
    }
    pointers.insert(pointers.end(), injected_.begin(), injected_.end());
    injected_.clear();

    // 2. Time.
    double dt;
    if (options_.fixedDt > 0)
        dt = options_.fixedDt;
    else if (firstFrame_)
        dt = 1.0 / 60.0;
    else
        dt = std::clamp(frameStart - lastFrameStart_, 0.0, MAX_DELTA);
    firstFrame_ = false;
    lastFrameStart_ = frameStart;
    Time::deltaTime = float(dt);
    Time::time += dt;
    if (options_.fixedDt > 0) simulatedRealtime_ += dt;
    Time::frameCount += 1;
    Input::BeginFrame(pointers);

    // 3. Trigger step on last frame's transforms.  4. Start callbacks.
    world_.RunStage(FrameStage::Physics);
    world_.RunStarts();
    // 5. Update pass.
    world_.RunStage(FrameStage::UpdateBegin);
    world_.RunUpdate();
    world_.RunStage(FrameStage::UpdateEnd);
    // 6. Routines.
    RoutineScheduler::Get().ResumeFrameSlot(Time::time);
    // 7. Late pass.
    world_.RunLateUpdate();
    world_.RunStage(FrameStage::LateEnd);
    // 8. Particles.  9. Deferred destroys.
    world_.RunStage(FrameStage::Particles);
    world_.ProcessDestroys();
    // 10. Drawing.
    world_.RunStage(FrameStage::Render);
    // 11. End-of-frame routines, then what they destroyed.
    RoutineScheduler::Get().ResumeEndOfFrameSlot();
    world_.ProcessDestroys();
    // 12. Store commit and present.
    world_.RunStage(FrameStage::FrameEnd);
    platform_.Present();

    if (options_.maxFrames >= 0 && Time::frameCount >= options_.maxFrames) quit_ = true;
    if (options_.paceTo60 && options_.fixedDt <= 0 && !platform_.IsHeadless()) {
        double spent = platform_.MonotonicSeconds() - frameStart;
        double wait = 1.0 / 60.0 - spent;
        if (wait > 0.0005) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    }
}

int Application::Run() {
    while (!quit_) RunFrame();
    // Quitting (window closed, a termination signal, the platform's quit event, a frame limit) is
    // a focus loss that never comes back: the game sees it as when sent to the background (and saves),
    // every finger is canceled, and the shutdown stage commits that save before the store closes.
    world_.BroadcastFocus(false);
    Input::CancelAll();
    world_.RunStage(FrameStage::Shutdown);
    return exitStatus_;
}

}  // namespace Engine
