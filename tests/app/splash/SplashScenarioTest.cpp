// The splash video in the real executable, headless on the frame clock: its pictures reach the
// screen, a tap ends it early, and a missing or broken file is skipped with its log line while the
// start-up goes on to the start screen.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "engine/render/Texture.h"

namespace {
namespace fs = std::filesystem;
const std::string BIN = std::string(ZORVO_BINARY_DIR);
const std::string GAME_ASSETS = BIN + "/app/assets";  // the built game, with its splash videos
const std::string TEST_ASSETS = BIN + "/tests/content/assets";

std::string TempPath(const std::string& name) {
    return testing::TempDir() + "zorvo_splash_" + std::to_string(::getpid()) + "_" + name;
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

struct GameRun {
    int status = -1;
    std::string log;
    nlohmann::json dump;  // the screen state at the end of the script
};

GameRun Play(const std::string& assets, const std::string& script, const std::string& extra = "") {
    std::string scriptPath = TempPath("script.txt"), dump = TempPath("dump.json"),
                store = TempPath("store.db"), log = TempPath("log.txt");
    std::ofstream(scriptPath) << script << "\ndump " << dump << "\n";
    std::string cmd = BIN + "/app/zorvotown --headless --fixed-dt 0.0166667 --seed 3 --assets " + assets +
                      " --store " + store + " --script " + scriptPath + " " + extra + " >" + log + " 2>&1";
    GameRun r;
    r.status = std::system(cmd.c_str());
    r.log = ReadAll(log);
    r.dump = nlohmann::json::parse(ReadAll(dump), nullptr, false);
    for (const std::string& f : {scriptPath, dump, store, log}) std::remove(f.c_str());
    return r;
}

/// The test content with a splash file of the given bytes next to it.
std::string AssetsWithSplash(const std::string& name, const std::string& bytes) {
    std::string dir = TempPath("assets_" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    for (const auto& entry : fs::directory_iterator(TEST_ASSETS))
        fs::create_symlink(entry.path(), dir + "/" + entry.path().filename().string());
    std::ofstream(dir + "/ZorvoH.mp4", std::ios::binary) << bytes;
    return dir;
}

bool Near(Engine::Color32 c, int r, int g, int b, int tolerance) {
    return std::abs(c.r - r) <= tolerance && std::abs(c.g - g) <= tolerance && std::abs(c.b - b) <= tolerance;
}
}  // namespace

TEST(SplashScenario, TheFirstFramesShowTheVideoThenTheStartScreenOpens) {
    std::string shot = TempPath("frame10.png");
    GameRun r = Play(GAME_ASSETS, "frames 9\nscreenshot " + shot + "\nready 10");
    EXPECT_EQ(0, r.status) << r.log;
    ASSERT_TRUE(r.dump.is_object()) << r.log;
    EXPECT_EQ("MAIN_VIEW", r.dump["screen"]);
    std::string png = ReadAll(shot);
    std::remove(shot.c_str());
    auto picture = Engine::Texture::Decode(png.data(), png.size(), "frame10", true, nullptr, true);
    ASSERT_TRUE(picture) << "no screenshot at frame 10";
    // By frame 10 the sky has faded in over the white and the hills have come up: the picture is
    // upright (sky above, grass below) and fills the screen.
    const int w = picture->Width(), h = picture->Height();
    Engine::Color32 sky = picture->GetPixel(w / 2, h * 3 / 4), grass = picture->GetPixel(w / 2, h / 20);
    EXPECT_TRUE(Near(sky, 0xb7, 0xe9, 0xf9, 40)) << int(sky.r) << "," << int(sky.g) << "," << int(sky.b);
    EXPECT_TRUE(grass.g > grass.r + 20 && grass.g > grass.b + 20)
        << int(grass.r) << "," << int(grass.g) << "," << int(grass.b);
}

TEST(SplashScenario, ATapEndsItEarly) {
    // The start-up after the video takes about 3 s of frame time on the game's content; untouched,
    // the 2 s video would put the start screen past 4.5 s.
    GameRun r = Play(GAME_ASSETS, "frames 5\ntap 640 360\nready 4");
    EXPECT_EQ(0, r.status) << r.log;
    EXPECT_NE(std::string::npos, r.log.find("splash video cancelled by a tap")) << r.log;
    ASSERT_TRUE(r.dump.is_object()) << r.log;
    EXPECT_EQ("MAIN_VIEW", r.dump["screen"]);
}

TEST(SplashScenario, AMissingOrBrokenFileIsSkippedAndStartUpGoesOn) {
    std::string real = ReadAll(GAME_ASSETS + "/ZorvoH.mp4");
    ASSERT_GT(real.size(), 10000u);
    struct Case {
        std::string name, assets, size, logLine;
    } cases[] = {
        {"missing", TEST_ASSETS, "1280x720",
         "splash video not found, skipped: " + TEST_ASSETS + "/ZorvoH.mp4"},
        // The screen height picks the file: 500 pixels ask for the low one.
        {"missing_low", TEST_ASSETS, "800x500",
         "splash video not found, skipped: " + TEST_ASSETS + "/ZorvoL.mp4"},
        {"garbage", AssetsWithSplash("garbage", std::string(5000, 'x')), "1280x720",
         "splash video cannot be decoded"},
        // The file's index sits at its end: cut short, nothing in it can be found.
        {"truncated", AssetsWithSplash("truncated", real.substr(0, real.size() / 2)), "1280x720",
         "splash video cannot be decoded"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameRun r = Play(c.assets, "ready 10", "--size " + c.size);
        EXPECT_EQ(0, r.status) << r.log;
        EXPECT_NE(std::string::npos, r.log.find(c.logLine)) << r.log;
        ASSERT_TRUE(r.dump.is_object()) << r.log;
        EXPECT_EQ("MAIN_VIEW", r.dump["screen"]);
        if (c.assets != TEST_ASSETS) fs::remove_all(c.assets);
    }
}
