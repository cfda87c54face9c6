// Frame clock. Frame time is constant within a frame; engine time is the sum of frame times.
#pragma once

#include <cstdint>
#include <functional>

namespace Engine {

struct Time {
    /// Seconds of this frame (clamped by the application, 1/60 on the first frame).
    static inline float deltaTime = 1.0f / 60.0f;
    /// Engine time: the sum of all frame times so far, in seconds.
    static inline double time = 0;
    /// Frames begun since start-up; the first frame is 1.
    static inline int64_t frameCount = 0;
    /// Real seconds since start-up, read at call time: the one clock for every rule on real time (the
    /// quick tap, timers that must not follow frame time). Under a fixed frame time the application
    /// runs it as a simulated clock that advances by the fixed step with each frame, so that a headless
    /// run sees the real time a device at that frame rate would; otherwise it is the platform's
    /// monotonic clock. With no application running it is engine time.
    static double RealtimeSinceStartup() { return realtimeSource ? realtimeSource() : time; }
    /// Set by the running application, cleared when it ends.
    static inline std::function<double()> realtimeSource;
};

}  // namespace Engine
