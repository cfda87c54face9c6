// The scenario commands in the real executable, headless: "look" on a wide place of the town, the
// dump's records against what the save writes, and the failures a script meets only when it runs.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

namespace {
const std::string BIN = std::string(ZORVO_BINARY_DIR);

std::string TempPath(const std::string& name) {
    return testing::TempDir() + "zorvo_harness_" + std::to_string(::getpid()) + "_" + name;
}

std::string Read(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

nlohmann::json ReadJson(const std::string& path) {
    return nlohmann::json::parse(Read(path), nullptr, false);
}

struct Outcome {
    int status = -1;
    std::string errors;  ///< what the executable wrote to stderr, the game's log left out
};

// Plays a script in the town's real content (or the test content) with the options given.
Outcome Play(const std::string& script, const std::string& options, bool testContent = false) {
    const std::string path = TempPath("script.txt"), err = TempPath("stderr.txt");
    std::ofstream(path) << script;
    const std::string assets = BIN + (testContent ? "/tests/content/assets" : "/app/assets");
    const std::string cmd = BIN + "/app/zorvotown --headless --seed 1 --assets " + assets + " " + options +
                            " --script " + path + " 2>" + err;
    Outcome o;
    int raw = std::system(cmd.c_str());
    o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::istringstream lines(Read(err));
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("zorvotown:", 0) == 0) o.errors += line + "\n";
    std::remove(path.c_str());
    std::remove(err.c_str());
    return o;
}

const nlohmann::json* Item(const nlohmann::json& dump, int index) {
    for (const auto& item : dump["items"])
        if (item["index"] == index) return &item;
    return nullptr;
}

const std::string FIXED = "--fixed-dt 0.0166667";
}  // namespace

TEST(HarnessScenario, LookCentresTheItemAsFarAsThePlaceAllowsAndBringsItInReach) {
    const std::string store = TempPath("look.db"), mid = TempPath("mid.json"), right = TempPath("right.json"),
                      left = TempPath("left.json");
    std::remove(store.c_str());
    // Place 1 of the town is several views wide: the towel hook stands in its middle, the laundry
    // basket (the first item of id 1034) at its right end, far off the first view until a look brings
    // it in reach of a tap, and the teddy bear 10000047 near its left end.
    Outcome o = Play("ready 60\nlook @#10000018\nframes 2\ndump " + mid + "\nlook @1034\nframes 2\ndump " +
                         right + "\ntap @#10000003\nlook @#10000047\nframes 2\ndump " + left + "\n",
                     FIXED + " --place 1 --store " + store);
    ASSERT_EQ(0, o.status) << o.errors;
    nlohmann::json m = ReadJson(mid), r = ReadJson(right), l = ReadJson(left);
    ASSERT_TRUE(Item(m, 10000018) && Item(r, 10000003) && Item(l, 10000047));
    // In the middle: the hook's body at the screen's centre across, the camera at its height.
    EXPECT_NEAR(640, (*Item(m, 10000018))["screenX"].get<double>(), 0.5);
    EXPECT_NEAR((*Item(m, 10000018))["x"].get<double>(), m["camera"]["x"].get<double>(), 0.05);
    EXPECT_EQ(5.12, m["camera"]["y"]);
    // At the right end the camera stops at the place's border (one half view inside it), left of the
    // basket; at the left end at half a view from 0.
    const double wSize = 1280.0 / 720.0 * 5.12;
    EXPECT_GT((*Item(r, 10000003))["screenX"].get<double>(), 640);
    EXPECT_LT((*Item(r, 10000003))["screenX"].get<double>(), 1280);
    EXPECT_LT(r["camera"]["x"].get<double>(), (*Item(r, 10000003))["x"].get<double>());
    EXPECT_NEAR(wSize, l["camera"]["x"].get<double>(), 1e-4);
    std::remove(store.c_str());
}

TEST(HarnessScenario, TheDumpsRecordsAreWhatTheSaveWrites) {
    const std::string store = TempPath("record.db"), dump = TempPath("record.json"),
                      saved = TempPath("saved.json");
    std::remove(store.c_str());
    // A drag first, so that the records are of a changed place; the focus loss saves it.
    Outcome o =
        Play("ready 60\ndrag @#20000000 700 615 0.5\nwait 2\ndump " + dump + "\nfocus-lost\nframes 2\n",
             FIXED + " --place 2 --store " + store, true);
    ASSERT_EQ(0, o.status) << o.errors;
    std::system((BIN + "/app/zorvotown --headless --assets " + BIN + "/tests/content/assets --store " +
                 store + " --dump-store > " + saved + " 2>/dev/null")
                    .c_str());
    nlohmann::json d = ReadJson(dump), s = ReadJson(saved);
    ASSERT_TRUE(s.contains("map2")) << s.dump();
    ASSERT_EQ(s["map2"].size(), d["items"].size());
    for (const auto& item : d["items"]) {
        const nlohmann::json* match = nullptr;
        for (const auto& rec : s["map2"])
            if (rec["0"] == item["index"]) match = &rec;
        ASSERT_TRUE(match) << item["index"];
        EXPECT_EQ(*match, item["record"]);
    }
    // The dragged ball's record has its new place, as text the way the save writes numbers.
    EXPECT_NE("5.00000", (*Item(d, 20000000))["record"]["2"]);
    for (const std::string& f : {store, dump, saved}) std::remove(f.c_str());
}

TEST(HarnessScenario, FailuresFoundWhileRunningEndTheRunWithTheirLineAndReason) {
    const std::string store = TempPath("fail.db");
    struct Case {
        std::string script;
        std::string options;
        int status;
        std::string error;  // the part of the executable's message after the script's name
    } cases[] = {
        // A place button scrolled out of the map's view.
        {"ready 60\ntap @/MainView/BtnStart\nwait 2\nready 60\ntap @/MapView/ScrollView/Area/BtnSceneF\n",
         FIXED, 1, "line 5: position @/MapView/ScrollView/Area/BtnSceneF at "},
        {"ready 60\ndump /nonexistent-folder/d.json\nwait 1\n", FIXED, 1,
         "line 2: dump /nonexistent-folder/d.json not written: No such file or directory"},
        {"ready 60\nscreenshot /nonexistent-folder/s.png\nwait 1\n", FIXED, 1,
         "line 2: screenshot /nonexistent-folder/s.png not written: "},
        {"ready 60\nscreenshot /nonexistent-folder/s.png\n", FIXED, 1,
         "line 2: screenshot"},  // the last line
        {"ready 60\nlook @#1\n", FIXED, 1, "line 2: look: no place is shown (MAIN_VIEW)"},
        // Refused before the first frame.
        {"wait 1\nwait 1e308\n", FIXED, 2, "line 2: wait wants seconds from 0 to 3600"},
        {"wait 1\n", "--fixed-dt nan", 2, "zorvotown: --fixed-dt wants seconds from 0.0001 to 1, got 'nan'"},
    };
    for (const Case& c : cases) {
        std::remove(store.c_str());
        Outcome o = Play(c.script, c.options + " --store " + store, true);
        EXPECT_EQ(c.status, o.status) << c.script << o.errors;
        EXPECT_NE(std::string::npos, o.errors.find(c.error)) << c.script << o.errors;
    }
    std::remove(store.c_str());
}
