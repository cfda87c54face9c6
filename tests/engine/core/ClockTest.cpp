// The real-time clock: simulated, one fixed step a frame, under a fixed frame time; the platform's
// monotonic clock otherwise; engine time once no application runs.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/app/Application.h"
#include "engine/core/Time.h"
#include "engine/platform/SdlPlatform.h"

using namespace Engine;

TEST(Clock, RealTimeFollowsTheFixedStepOrTheMonotonicClock) {
    SdlPlatform platform;
    PlatformOptions po;
    po.headless = true;
    po.width = 160;
    po.height = 120;
    std::string error;
    ASSERT_TRUE(platform.Init(po, error)) << error;
    {
        World world;
        RunOptions o;
        o.fixedDt = 0.25;
        o.paceTo60 = false;
        Application app(platform, world, o);
        EXPECT_EQ(0.0, Time::RealtimeSinceStartup());
        std::this_thread::sleep_for(std::chrono::milliseconds(30));  // wall time does not count
        for (int i = 0; i < 8; ++i) app.RunFrame();
        EXPECT_EQ(2.0, Time::RealtimeSinceStartup());
    }
    {
        World world;
        RunOptions o;
        o.paceTo60 = false;
        Application app(platform, world, o);
        const double engineTime = Time::time;
        app.RunFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(60));
        EXPECT_GE(Time::RealtimeSinceStartup(), 0.06);
        EXPECT_EQ(engineTime + 1.0 / 60.0, Time::time);  // the first frame's time, whatever it took
    }
    // With the application gone its clock goes too: real time reads engine time again.
    EXPECT_EQ(Time::time, Time::RealtimeSinceStartup());
    platform.Shutdown();
}
