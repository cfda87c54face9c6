/*
 * Tries the frame time option on both sides of each limit, and with input that is no finite number
 * or no plain number at all.
 */
#include <gtest/gtest.h>

#include "app/CommandLine.h"

TEST(CommandLine, FixedFrameTimeIsAFiniteStepFromATenthOfAMillisecondToASecond) {
    for (const char* bad : {"nan", "inf", "-inf", "0", "-0.01", "0.00001", "1.5", "1e308", "0.1s", ""}) {
        std::string error;
        EXPECT_FALSE(App::CommandLine::Parse({"--fixed-dt", bad}, error)) << bad;
        // Position 0 means that the message opens with the option's name.
        EXPECT_EQ(0u, error.find("--fixed-dt wants seconds from 0.0001 to 1")) << error;
    }
    for (const char* good : {"0.0001", "0.0166667", "1"}) {
        std::string error;
        auto c = App::CommandLine::Parse({"--fixed-dt", good}, error);
        ASSERT_TRUE(c) << error;
        EXPECT_EQ(std::stod(good), c->fixedDt);
    }
}
