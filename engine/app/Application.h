// The frame loop: one frame runs platform events (focus loss first), time, the trigger step, start
// callbacks, the update pass, routines, the late pass, particles, deferred destroys, drawing, the
// end-of-frame routines, deferred destroys again, the store commit and the present.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"

namespace Engine {

struct RunOptions {
    double fixedDt = 0;      ///< > 0: every frame lasts exactly this long, in frame and in real time
    int64_t maxFrames = -1;  ///< quit after this many frames (< 0: no limit)
    bool paceTo60 = true;    ///< sleep to 60 frames per second (desktop)
};

class Application {
public:
    Application(Platform& platform, World& world, RunOptions options);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    /// Runs frames until a quit is requested, the frame limit is reached or the window closes.
    /// Returns the exit status requested (0 by default).
    int Run();
    /// Runs exactly one frame.
    void RunFrame();
    void RequestQuit(int status = 0) {
        quit_ = true;
        exitStatus_ = status;
    }
    bool QuitRequested() const { return quit_; }

    /// Input and focus changes injected by the scenario runner; delivered with the next frame.
    void InjectPointer(const RawPointerEvent& e) { injected_.push_back(e); }
    void InjectFocusLost() { injectedFocusLost_ = true; }

    /// Called at the very start of every frame, before platform events (the scenario runner).
    std::function<void()> beforeFrame;

    World& GetWorld() { return world_; }
    Platform& GetPlatformRef() { return platform_; }
    /// Whether every frame lasts the fixed step (deterministic runs).
    bool FixedFrameTime() const { return options_.fixedDt > 0; }
    static Application* Current();

private:
    void HandleFocus(bool focused);

    Platform& platform_;
    World& world_;
    RunOptions options_;
    std::vector<RawPointerEvent> injected_;
    bool injectedFocusLost_ = false;
    bool quit_ = false;
    int exitStatus_ = 0;
    bool firstFrame_ = true;
    double lastFrameStart_ = 0;
    double simulatedRealtime_ = 0;  ///< real time under a fixed frame time: the sum of the fixed steps
};

}  // namespace Engine
