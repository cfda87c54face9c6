// The town map in the real executable on the test content: from the start screen to the map, into
// a place and back, and the reset button's effect on the saved store.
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
    return testing::TempDir() + "zorvo_map_" + std::to_string(::getpid()) + "_" + name;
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

const std::string STORE = TempPath("store.db");

std::string Game() {
    return BIN + "/app/zorvotown --headless --fixed-dt 0.0166667 --seed 1 --assets " + BIN +
           "/tests/content/assets --store " + STORE;
}

int Play(const std::string& script) {
    std::string path = TempPath("script.txt");
    std::ofstream(path) << script;
    int status = std::system((Game() + " --script " + path + " 2>/dev/null").c_str());
    std::remove(path.c_str());
    return status;
}

nlohmann::json Store() {
    std::string out = TempPath("store.json");
    std::system((Game() + " --dump-store > " + out + " 2>/dev/null").c_str());
    nlohmann::json j = ReadJson(out);
    std::remove(out.c_str());
    return j;
}

// World x of the item with archive index 20000000 (a ball of place 2 of the test content).
double BallX(const nlohmann::json& dump) {
    for (const auto& item : dump["items"])
        if (item["index"] == 20000000) return item["x"].get<double>();
    return -1000;
}

const char* TO_MAP = "ready 20\ntap @/MainView/BtnStart\nwait 2\nready 20\n";
}  // namespace

TEST(MapScenario, APlaceFromTheMapIsKeptByAnEarlyReleaseAndErasedByAFullHold) {
    std::remove(STORE.c_str());
    std::string map = TempPath("map.json"), place = TempPath("place.json"), back = TempPath("back.json"),
                switched = TempPath("switched.json");
    // The map, place D (place 2) with its ball dragged away, back to the map; the reset let go
    // early; then place D again with the reset pressed while the switch runs.
    std::string visit = std::string(TO_MAP) +                           //
                        "dump " + map + "\n" +                          //
                        "tap @/MapView/ScrollView/Area/BtnLight\n" +    //
                        "tap @/MapView/ScrollView/Area/BtnSceneD\n" +   //
                        "wait 1\nready 20\ndump " + place + "\n" +      //
                        "drag @#20000000 700 615 0.5\nwait 1\n" +       //
                        "tap @/GameView/BtnBack\nwait 1\nready 20\n" +  //
                        "hold @/MapView/BtnReset 0.6\nwait 1\n" +       //
                        "dump " + back + "\n" +                         //
                        "tap @/MapView/ScrollView/Area/BtnSceneD\n" +   //
                        "hold @/MapView/BtnReset 1.2\nready 20\n" +     //
                        "dump " + switched + "\nquit\n";
    ASSERT_EQ(Play(visit), 0);
    nlohmann::json m = ReadJson(map), p = ReadJson(place), b = ReadJson(back), s = ReadJson(switched);
    ASSERT_TRUE(m.is_object() && p.is_object() && b.is_object() && s.is_object());
    EXPECT_EQ(m["screen"], "MAP_VIEW");
    EXPECT_EQ(p["screen"], "SCENE_2");
    EXPECT_GT(p["items"].size(), 0u);
    EXPECT_EQ(b["screen"], "MAP_VIEW");
    EXPECT_EQ(s["screen"], "SCENE_2");
    // The ball moved on the first visit is where it was left on the second.
    EXPECT_NE(BallX(s), BallX(p));
    nlohmann::json kept = Store();
    EXPECT_TRUE(kept.contains("map2"));
    EXPECT_EQ(kept["mapViewLampOpen"], 1);

    // Held for the full second: every place goes, the format and the lamp stay.
    std::string fresh = TempPath("fresh.json");
    ASSERT_EQ(Play(std::string(TO_MAP) + "hold @/MapView/BtnReset 1.2\nwait 3\nquit\n"), 0);
    nlohmann::json cleared = Store();
    ASSERT_TRUE(cleared.is_object());
    EXPECT_EQ(cleared.size(), 2u) << cleared.dump();
    EXPECT_EQ(cleared["gameVersion"], "1.2");
    EXPECT_EQ(cleared["mapViewLampOpen"], 1);
    // The next visit builds the place from its template again.
    ASSERT_EQ(Play(std::string(TO_MAP) + "tap @/MapView/ScrollView/Area/BtnSceneD\nwait 1\nready 20\ndump " +
                   fresh + "\nquit\n"),
              0);
    nlohmann::json f = ReadJson(fresh);
    ASSERT_TRUE(f.is_object());
    EXPECT_EQ(f["items"].size(), p["items"].size());
    EXPECT_EQ(BallX(f), BallX(p));
    std::remove(fresh.c_str());

    for (const auto& f : {map, place, back, switched}) std::remove(f.c_str());
    std::remove(STORE.c_str());
}

TEST(MapScenario, TheTownMapMovesOnItsOwn) {
    // The town's own map: cars, clouds, townsfolk, the cat and the sun or moon move with nobody
    // touching; two pictures three seconds apart differ, and the same run again gives the same ones.
    const std::string store = TempPath("moving.db");
    std::string shots[4];
    for (int i = 0; i < 4; ++i) shots[i] = TempPath("map" + std::to_string(i) + ".png");
    for (int run = 0; run < 2; ++run) {
        std::remove(store.c_str());
        const std::string script = std::string(TO_MAP) + "screenshot " + shots[2 * run] +
                                   "\nwait 3\nscreenshot " + shots[2 * run + 1] + "\nquit\n";
        const std::string path = TempPath("moving.txt");
        std::ofstream(path) << script;
        ASSERT_EQ(0, std::system((BIN + "/app/zorvotown --headless --fixed-dt 0.0166667 --seed 7 --assets " +
                                  BIN + "/app/assets --store " + store + " --script " + path + " 2>/dev/null")
                                     .c_str()));
        std::remove(path.c_str());
    }
    const std::string first = Read(shots[0]), later = Read(shots[1]);
    ASSERT_GT(first.size(), 1000u);
    ASSERT_GT(later.size(), 1000u);
    EXPECT_NE(first, later);
    EXPECT_EQ(first, Read(shots[2])) << "the seed and the fixed frame time make the same town";
    EXPECT_EQ(later, Read(shots[3]));
    for (const auto& s : shots) std::remove(s.c_str());
    std::remove(store.c_str());
}
