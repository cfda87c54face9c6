// The parental gate and the promotion list in the real executable on the town's content, headless,
// by real touches: the map's padlock, an adult's and a child's year, delete; and from the start
// screen, with a promotion service on a local test server, the list with its pictures and a tap that
// asks the platform to open an app's address.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

namespace {
const std::string BIN = std::string(ZORVO_BINARY_DIR);

// The process id keeps test processes that run side by side out of each other's files. Within one
// process the same name gives the same path, so each user removes its files when done.
std::string TempPath(const std::string& name) {
    return testing::TempDir() + "zorvo_gate_" + std::to_string(::getpid()) + "_" + name;
}

std::string Read(const std::string& path) {
    std::ifstream in(path);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// With exceptions turned off, a missing or broken file gives a discarded value instead of a throw.
// Views relies on this to report "no dump".
nlohmann::json ReadJson(const std::string& path) {
    return nlohmann::json::parse(Read(path), nullptr, false);
}

struct Outcome {
    // Stays -1 unless the executable exits by itself, so a crash by signal cannot pass for an exit
    // code.
    int status = -1;
    std::string log;  ///< everything the executable wrote to stderr
};

// Plays a script on the town's content; env is put before the command.
Outcome Play(const std::string& script, const std::string& env = "", const std::string& options = "") {
    const std::string path = TempPath("script.txt"), err = TempPath("stderr.txt"),
                      store = TempPath("store.db");
    // The temporary stream closes at the end of this statement, so the script is completely on
    // disk before the command starts.
    std::ofstream(path) << script;
    // A store left by an earlier run would carry its saved state into this one; each play starts
    // without one.
    std::remove(store.c_str());
    // The shell runs this line, which is why env can stand in front as NAME=value pairs and why
    // stderr can be sent to a file. Paths are not quoted, so they must hold no spaces.
    const std::string cmd = env + " " + BIN + "/app/zorvotown --headless --seed 1 --assets " + BIN +
                            "/app/assets --store " + store + " " + options + " --script " + path + " 2>" +
                            err;
    Outcome o;
    int raw = std::system(cmd.c_str());
    o.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    o.log = Read(err);
    for (const std::string& f : {path, err, store}) std::remove(f.c_str());
    return o;
}

int ThisYear() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900: 124 stands for 2024.
    return local.tm_year + 1900;
}

// Taps on the pad's keys, one a line.
std::string Keys(const std::string& keys) {
    std::string s;
    // Each key's node is named by the character it enters, so "X2" becomes a tap on Nums/X
    // followed by a tap on Nums/2.
    for (char k : keys) s += "tap @/ValidationView/Nums/" + std::string(1, k) + "\n";
    return s;
}

std::vector<std::string> Views(const nlohmann::json& dump) {
    // The placeholder entry makes a missing dump fail the comparison with a readable message
    // instead of an exception.
    return dump.is_object() ? dump["views"].get<std::vector<std::string>>()
                            : std::vector<std::string>{"no dump"};
}

// Leads from the start screen to the map; the second ready is for the map that the tap opens.
const std::string TO_MAP = "ready 60\ntap @/MainView/BtnStart\nwait 2\nready 60\n";
// About a sixtieth of a second for each frame, so the waits in a script cover the same number of
// frames on a slow machine as on a fast one.
const std::string FIXED = "--fixed-dt 0.0166667";
}  // namespace

TEST(GateScenario, ThePadlockOfTheMapOpensTheGateAnAdultPassesAndAChildIsShakenOff) {
    // The ages are plain differences of years, as in the gate itself, so birthdays play no part.
    // The build's accepted range must contain 30 and leave out 4 for this test to hold.
    const std::string adult = std::to_string(ThisYear() - 30), child = std::to_string(ThisYear() - 4);
    std::vector<std::string> dumps;
    for (int i = 0; i < 6; ++i) dumps.push_back(TempPath("d" + std::to_string(i) + ".json"));
    // Open; an adult's year typed after a delete on the empty pad and a wrong first digit taken back
    // (were the deletes lost, "2" and the year would make a year in the future).
    std::string script = TO_MAP + "tap @/MapView/BtnValidation\nwait 1\ndump " + dumps[0] + "\n" +
                         Keys("X2X" + adult) + "wait 0.3\ndump " + dumps[1] + "\nwait 0.5\ndump " + dumps[2] +
                         "\n" +
                         // A child's year: the picture shakes for 0.8 s, the gate goes 0.4 s later.
                         "tap @/MapView/BtnValidation\nwait 1\n" + Keys(child) + "wait 0.9\ndump " +
                         dumps[3] + "\nwait 0.6\ndump " + dumps[4] + "\n" +
                         // It opens clean: one digit and the close button.
                         "tap @/MapView/BtnValidation\nwait 1\n" + Keys("1") +
                         "tap @/ValidationView/BtnClose\nwait 0.5\ndump " + dumps[5] + "\nquit\n";
    Outcome o = Play(script, "", FIXED);
    ASSERT_EQ(0, o.status) << o.log;
    using V = std::vector<std::string>;
    EXPECT_EQ(Views(ReadJson(dumps[0])), (V{"MapView", "ValidationView"}));
    // The dump is taken 0.3 s after the last digit, inside the accepted pause of 0.5 s. The next
    // one comes another 0.5 s later, when the gate has gone.
    EXPECT_EQ(Views(ReadJson(dumps[1])), (V{"MapView", "ValidationView"}))
        << "half a second before it closes";
    EXPECT_EQ(Views(ReadJson(dumps[2])), (V{"MapView"}));
    // At 0.9 s the shake is over but the pause after it is not, so the gate still stands. It
    // closes at about 1.2 s, and the next dump is taken at about 1.5 s.
    EXPECT_EQ(Views(ReadJson(dumps[3])), (V{"MapView", "ValidationView"}));
    EXPECT_EQ(Views(ReadJson(dumps[4])), (V{"MapView"}));
    EXPECT_EQ(Views(ReadJson(dumps[5])), (V{"MapView"}));
    // Opened from the map, the gate leads nowhere else, whether the year passes, fails or is never
    // finished.
    for (const auto& d : dumps) EXPECT_EQ(ReadJson(d)["screen"], "MAP_VIEW") << d;
    for (const auto& d : dumps) std::remove(d.c_str());
}

namespace {

// python3's web server on 127.0.0.1 serving a folder, stopped with the test.
class LocalServer {
public:
    explicit LocalServer(const std::string& folder) : log_(TempPath("server.log")) {
        // The port has to be known before the fork, since the parent needs it for its addresses
        // and the child for its command line.
        port_ = FreePort();
        pid_ = ::fork();
        if (pid_ == 0) {
            // Python's server writes a line for each request to stderr. Sending that to a file
            // lets the test read afterwards what was fetched and in which order.
            std::freopen(log_.c_str(), "w", stderr);
            std::freopen("/dev/null", "w", stdout);
            const std::string port = std::to_string(port_);
            ::execlp("python3", "python3", "-m", "http.server", port.c_str(), "--bind", "127.0.0.1",
                     "--directory", folder.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // Tries up to 100 times with 50 ms between, about 5 s in all. It also ends when the server
        // never came up, so the test has to ask Answers once more.
        for (int i = 0; i < 100 && !Answers(); ++i) ::usleep(50000);
    }
    ~LocalServer() {
        // When fork fails pid_ is -1, and kill with -1 would signal every process this user may
        // signal. Waiting after the signal reaps the child, so no zombie stays behind.
        if (pid_ > 0) {
            ::kill(pid_, SIGTERM);
            ::waitpid(pid_, nullptr, 0);
        }
        std::remove(log_.c_str());
    }
    int Port() const { return port_; }
    // A connection that is accepted proves that the server listens; nothing is sent over it, so it
    // adds no request to the log.
    bool Answers() const {
        int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(uint16_t(port_));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bool ok = ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        ::close(s);
        return ok;
    }
    std::string Log() const { return Read(log_); }

private:
    // The zeroed address asks for port 0, which makes the system pick a free one, and getsockname
    // tells which. The socket is closed again so that the server can bind the port itself.
    static int FreePort() {
        int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
        socklen_t len = sizeof a;
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
        ::close(s);
        return ntohs(a.sin_port);
    }
    std::string log_;
    int port_ = 0;
    pid_t pid_ = -1;
};

}  // namespace

TEST(GateScenario, FromTheStartScreenTheGateLeadsToTheListOfAppsWhoseRowsOpenTheirAddresses) {
    namespace fs = std::filesystem;
    const fs::path site = TempPath("site");
    fs::create_directories(site);
    // Small pictures from our own art.
    const fs::path raster = BIN + "/content/game/raster";
    fs::copy_file(raster / "ui_main/main_heart.png", site / "farm.png", fs::copy_options::overwrite_existing);
    fs::copy_file(raster / "ui_main/main_star.png", site / "bakery.png",
                  fs::copy_options::overwrite_existing);
    fs::copy_file(raster / "pb_cafe/pb_bread.png", site / "sea.png", fs::copy_options::overwrite_existing);
    fs::copy_file(raster / "ui_common/btn_gate.png", site / "button.png",
                  fs::copy_options::overwrite_existing);
    // Starts before the two JSON files exist, because their addresses contain the port chosen
    // here. The server reads the folder at each request, so files written later are served as
    // well.
    LocalServer server(site.string());
    ASSERT_TRUE(server.Answers());
    const std::string at = "http://127.0.0.1:" + std::to_string(server.Port()) + "/";
    std::ofstream(site / "index.json") << nlohmann::json{
        {"icon", at + "button.png"}, {"url", at + "list.json"}, {"pos", "20,20"}, {"ver", 2}};
    // The installed app stands second on purpose of the order check: the list gives farm, bakery,
    // sea, while the screen must show farm, sea, bakery.
    std::ofstream(site / "list.json") << nlohmann::json::array({{{"id", "com.zorvo.farm"},
                                                                 {"title", "Farm"},
                                                                 {"des", "Feed the animals"},
                                                                 {"icon", at + "farm.png"},
                                                                 {"url", "https://example.org/farm"},
                                                                 {"star", 4}},
                                                                {{"id", "com.zorvo.bakery"},
                                                                 {"title", "Bakery"},
                                                                 {"des", "Bake bread"},
                                                                 {"icon", at + "bakery.png"},
                                                                 {"url", "https://example.org/bakery"},
                                                                 {"star", 1}},
                                                                {{"id", "com.zorvo.sea"},
                                                                 {"title", "Sea"},
                                                                 {"des", "Swim with the fish"},
                                                                 {"icon", at + "sea.png"},
                                                                 {"url", "https://example.org/sea"},
                                                                 {"star", 3}}});

    const std::string gate = TempPath("gate.json"), list = TempPath("list.json"),
                      closed = TempPath("closed.json");
    // Rows are addressed by their place on the screen, from 0, not by app id, so the order of the
    // taps in the log shows the order of the rows.
    const std::string rows = "tap @/PromoView/Content/ScrollView/Viewport/Content/";
    // Real frame time: the local server's answers come within the waits whatever the machine's load.
    std::string script = "ready 60\nwait 3\ntap @/MainView/BtnRecommend\nwait 1\ndump " + gate + "\n" +
                         Keys(std::to_string(ThisYear() - 35)) + "wait 3\ndump " + list + "\n" + rows +
                         "0\n" + rows + "1\n" + rows +
                         "2\ntap @/PromoView/Content/BtnClose\nwait 0.5\ndump " + closed + "\nquit\n";
    Outcome o =
        Play(script, "ZORVO_PROMOTION_URL=" + at + "index.json ZORVO_INSTALLED_APPS=com.zorvo.bakery");
    ASSERT_EQ(0, o.status) << o.log;
    using V = std::vector<std::string>;
    EXPECT_EQ(Views(ReadJson(gate)), (V{"MainView", "ValidationView"}));
    // The gate has closed by itself and the list stands in its place, over the start screen it was
    // opened from.
    EXPECT_EQ(Views(ReadJson(list)), (V{"MainView", "PromoView"}));
    EXPECT_EQ(Views(ReadJson(closed)), (V{"MainView"}));
    // The rows in order: the apps not installed, then the installed one; each tap asks for its address.
    const size_t farm = o.log.find("promotion: would open https://example.org/farm"),
                 sea = o.log.find("promotion: would open https://example.org/sea"),
                 bakery = o.log.find("promotion: would open https://example.org/bakery");
    // These checks must come before the comparisons: npos is the largest value, so a missing last
    // entry would pass as "later".
    ASSERT_NE(farm, std::string::npos) << o.log;
    ASSERT_NE(sea, std::string::npos) << o.log;
    ASSERT_NE(bakery, std::string::npos) << o.log;
    EXPECT_LT(farm, sea);
    EXPECT_LT(sea, bakery);
    // The pictures were fetched one after another, in the rows' order.
    const std::string served = server.Log();
    // find returns the first request for each picture, so a repeated fetch would not change the
    // order seen here.
    const size_t pFarm = served.find("GET /farm.png"), pSea = served.find("GET /sea.png"),
                 pBakery = served.find("GET /bakery.png");
    ASSERT_NE(pFarm, std::string::npos) << served;
    ASSERT_NE(pSea, std::string::npos) << served;
    ASSERT_NE(pBakery, std::string::npos) << served;
    EXPECT_LT(pFarm, pSea);
    EXPECT_LT(pSea, pBakery);
    for (const std::string& f : {gate, list, closed}) std::remove(f.c_str());
    fs::remove_all(site);
}

TEST(GateScenario, WithoutAPromotionServiceNothingIsAskedAndThereIsNoButton) {
    // The script has no quit, because the failing tap is what should end the run.
    Outcome o = Play("ready 60\nwait 2\ntap @/MainView/BtnRecommend\n", "ZORVO_PROMOTION_URL=", FIXED);
    EXPECT_EQ(1, o.status) << "the hidden button is nothing to tap";
    // Status 1 alone could come from another failure, so the log must also name the button.
    EXPECT_NE(o.log.find("BtnRecommend"), std::string::npos) << o.log;
}
