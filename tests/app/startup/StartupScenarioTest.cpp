// The real executable, headless, on the test content set: the start-up chain (bundle manager, then
// the catalogue parse) reaches its end and the start screen opens; without a catalogue bundle it stops
// where it must.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

#include <nlohmann/json.hpp>

namespace {
const std::string BIN = std::string(ZORVO_BINARY_DIR);

std::string TempPath(const std::string& name) {
    return testing::TempDir() + "zorvo_startup_" + std::to_string(::getpid()) + "_" + name;
}

struct GameRun {
    int status = -1;
    nlohmann::json dump;
};

GameRun Play(const std::string& assets, const std::string& wait) {
    std::string script = TempPath("script.txt"), dump = TempPath("dump.json"), store = TempPath("store.db");
    std::ofstream(script) << wait << "\ndump " << dump << "\n";
    std::string cmd = BIN + "/app/zorvotown --headless --fixed-dt 0.0166667 --seed 3 --assets " + assets +
                      " --store " + store + " --script " + script + " 2>/dev/null";
    GameRun r;
    r.status = std::system(cmd.c_str());
    std::ifstream in(dump);
    std::stringstream ss;
    ss << in.rdbuf();
    r.dump = nlohmann::json::parse(ss.str(), nullptr, false);
    std::remove(script.c_str());
    std::remove(dump.c_str());
    std::remove(store.c_str());
    return r;
}
}  // namespace

TEST(StartupScenario, TheChainReachesItsEndOnTheTestContent) {
    // The chain ends by opening the start screen behind the loading screen, which then fades away.
    GameRun r = Play(BIN + "/tests/content/assets", "ready 10");
    EXPECT_EQ(0, r.status);
    ASSERT_TRUE(r.dump.is_object());
    EXPECT_EQ("MAIN_VIEW", r.dump["screen"]);
    EXPECT_EQ(false, r.dump["loading"]);
}

TEST(StartupScenario, WithoutAConfigurationBundleStartUpStopsButTheGameRuns) {
    GameRun r = Play(TempPath("no-assets"), "frames 60");
    EXPECT_EQ(0, r.status);
    ASSERT_TRUE(r.dump.is_object());
    EXPECT_EQ(true, r.dump["loading"]);
}
