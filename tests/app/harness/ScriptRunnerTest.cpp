/*
 * Checks a script in two stages: what Load refuses before a frame has run, and what only fails
 * once the script is driving frames. The load tests hand text to a new runner and look at the
 * returned error. The run tests load a script into the fixture's runner, call it before each frame
 * of an empty world, then compare the exit status with Failure(). In both stages a message opens
 * with the script line it belongs to. Resolvers and handlers have to be set on the runner before
 * the script that needs them runs.
 */
#include <gtest/gtest.h>

#include "app/ScriptRunner.h"
#include "engine/platform/SdlPlatform.h"

using App::ScriptRunner;

namespace {
// Extensions as the executable registers them: one path each.
void AddFileCommands(ScriptRunner& r) {
    // No word count is given, so the default of one word applies, which is what the bare "dump"
    // and "screenshot" cases rely on. The empty string returned means success.
    r.RegisterCommand("screenshot", [](const App::ScriptCommand&) { return std::string(); });
    r.RegisterCommand("dump", [](const App::ScriptCommand&) { return std::string(); });
}
}  // namespace

TEST(ScriptRunner, MalformedLinesFailWithTheirLineNumber) {
    struct Case {
        // A std::string, because the NUL case is built with an explicit length of 16 and a plain C
        // string would end at the NUL.
        std::string script;
        const char* expect;
    } cases[] = {
        {"wait\n", "line 1: wait wants seconds"},
        {"# comment\n\ntap 10\n", "line 3: tap wants a position"},
        {"down 12 1 1\n", "line 1: down wants a finger 0..11"},
        {"down nan 1 1\n", "line 1: down wants a finger 0..11"},
        {"down 1.5 1 1\n", "line 1: down wants a finger 0..11"},
        {"drag 1 1 2 2\n", "line 1: drag wants seconds"},
        {"frames 2 3\n", "line 1: unexpected '3'"},
        {"jump 1 2\n", "line 1: unknown command 'jump'"},
        {"hold @ 1\n", "line 1: hold wants a position"},
        // Numbers that are not finite or beyond any sensible run.
        {"wait nan\n", "line 1: wait wants seconds from 0 to 3600"},
        {"wait 1\nwait inf\n", "line 2: wait wants seconds"},
        {"wait 1e308\n", "line 1: wait wants seconds"},
        {"wait 3600.5\n", "line 1: wait wants seconds"},
        {"wait -1\n", "line 1: wait wants seconds"},
        {"frames 1e15\n", "line 1: frames wants a frame count from 0 to 5000000"},
        {"frames 2.5\n", "line 1: frames wants a frame count"},
        {"frames 1e400\n", "line 1: frames wants a frame count"},
        {"drag 1 1 2 2 inf\n", "line 1: drag wants seconds"},
        {"drag 1 1 2 nan 0.5\n", "line 1: drag wants two positions"},
        {"hold 10 10 nan\n", "line 1: hold wants seconds"},
        {"tap 1e9 10\n", "line 1: tap wants a position"},
        {"tap -inf 10\n", "line 1: tap wants a position"},
        {"ready nan\n", "line 1: ready wants seconds"},
        // Word counts, the extensions' included, checked before anything runs.
        {"dump\n", "line 1: dump wants 1 word after it"},
        {"wait 1\ndump a.json b.json\n", "line 2: dump wants 1 word after it"},
        {"screenshot\n", "line 1: screenshot wants 1 word after it"},
        {"quit now\n", "line 1: unexpected 'now'"},
        {"focus-lost 1\n", "line 1: unexpected '1'"},
        {"look\n", "line 1: look wants an item"},
        {"look 10 20\n", "line 1: look wants an item"},
        {"look @/MapView/BtnBack\n", "line 1: look wants an item"},
        {"look @1 @2\n", "line 1: unexpected '@2'"},
        {std::string("wait 1\ntap 1\0 2\n", 16), "line 2: a NUL byte in the line (tap 1\\0 2)"},
    };
    for (const Case& c : cases) {
        // A new runner for each case, so nothing left by one refused script can affect the next.
        ScriptRunner r;
        AddFileCommands(r);
        std::string error;
        EXPECT_FALSE(r.Load(c.script, error)) << c.script;
        // Position 0 means the error starts with the expected text, so a case may give only the
        // start of a longer message.
        EXPECT_EQ(0u, error.find(c.expect)) << error;
    }
}

TEST(ScriptRunner, WellFormedScriptsLoadIncludingNamedPositionsAndExtensions) {
    ScriptRunner r;
    AddFileCommands(r);
    std::string error;
    // Loading does not look names up: @12 and @/MapView/BtnBack pass with no resolver set. The
    // largest accepted values, 3600 seconds and 5000000 frames, are included here.
    EXPECT_TRUE(
        r.Load("wait 0.5 # trailing comment\ntap @12\ndrag @#3 @/MapView/BtnBack 1\n"
               "hold 10 20 0.2\nscreenshot out.png\ndump out.json\nlook @#3\nlook @12\nfocus-lost\n"
               "wait 3600\nframes 5000000\ntap 0 0\nready 0\nquit\n",
               error))
        << error;
}

namespace {
Engine::SdlPlatform& Platform() {
    // Built on the first call and shared by later runs; it is never deleted, so it lasts until the
    // process ends.
    static Engine::SdlPlatform* platform = [] {
        auto* p = new Engine::SdlPlatform();
        Engine::PlatformOptions o;
        o.headless = true;
        o.width = 320;
        o.height = 240;
        std::string error;
        if (!p->Init(o, error)) ADD_FAILURE() << "headless platform: " << error;
        return p;
    }();
    return *platform;
}

// The runner driving real frames of an empty world on a 320x240 headless screen.
struct ScriptedRun : ::testing::Test {
    // Belongs to the fixture, so a resolver or handler set once serves each Run of the same test,
    // while another test starts with a new runner.
    ScriptRunner runner;
    int Run(const std::string& script) {
        std::string error;
        EXPECT_TRUE(runner.Load(script, error)) << error;
        Engine::World world;
        Engine::RunOptions o;
        // At 60 steps a second, 10000 frames allow about 166 seconds of script time.
        o.fixedDt = 1.0 / 60.0;
        o.paceTo60 = false;
        o.maxFrames = 10000;
        Engine::Application app(Platform(), world, o);
        app.beforeFrame = [&] { runner.BeforeFrame(app); };
        return app.Run();
    }
};
}  // namespace

TEST_F(ScriptedRun, APositionOffTheScreenFailsTheRunAtItsLine) {
    // The name arrives without its "@", and nullopt is what produces the "names nothing live"
    // failure.
    runner.SetResolver([](const std::string& name) -> std::optional<Engine::Vec2> {
        if (name == "/Shown") return Engine::Vec2{160, 120};
        if (name == "/ScrolledAway") return Engine::Vec2{-40, 120};  // a button scrolled out of view
        return std::nullopt;
    });
    // The right and bottom edges lie outside: 319.5 239.5 is accepted, while x 320 and y 240 fail.
    // These scripts all load, since the screen size matters only when the position is used.
    struct Case {
        const char* script;
        const char* failure;  // "" when the run ends well
    } cases[] = {
        {"tap 0 0\ntap 319.5 239.5\ntap @/Shown\ndrag 10 10 @/Shown 0.2\n", ""},
        {"tap 10 10\ntap 320 10\n", "line 2: position 320 10 is outside the 320x240 screen"},
        {"wait 0.1\n\ntap @/ScrolledAway\n",
         "line 3: position @/ScrolledAway at -40 120 is outside the 320x240 screen"},
        {"drag @/Shown 100 -1 0.5\n", "line 1: position 100 -1 is outside"},
        {"hold 10 240 0.5\n", "line 1: position 10 240 is outside"},
        {"down 3 10 10\nmove 3 400 10\n", "line 2: position 400 10 is outside"},
        {"tap @/Gone\n", "line 1: position @/Gone names nothing live"},
    };
    for (const Case& c : cases) {
        int status = Run(c.script);
        EXPECT_EQ(c.failure[0] ? 1 : 0, status) << c.script;
        if (c.failure[0]) {
            EXPECT_EQ(0u, runner.Failure().find(c.failure)) << c.script << " -> " << runner.Failure();
        } else {
            EXPECT_EQ("", runner.Failure());
        }
    }
}

TEST_F(ScriptedRun, LookAndLateFailuresEndTheRunWithTheirLine) {
    // No place in this run: the look handler is missing altogether.
    EXPECT_EQ(1, Run("wait 0.1\nlook @#4\n"));
    EXPECT_EQ("line 2: look: nothing in this run moves a view", runner.Failure());

    std::vector<std::string> looked;
    runner.SetLook([&](const std::string& name) -> std::string {
        looked.push_back(name);
        return name == "7" ? "" : "look: @" + name + " names no live item";
    });
    EXPECT_EQ(1, Run("look @7\nlook @#2\ntap 10 10\n"));
    EXPECT_EQ("line 2: look: @#2 names no live item", runner.Failure());
    EXPECT_EQ((std::vector<std::string>{"7", "#2"}), looked);

    // A file that turns out unwritable after its command ran (a screenshot once the frame is drawn):
    // nothing after it runs and the run ends with status 1.
    int ran = 0;
    // The handler returns success, so the run can only fail through ReportFailure, which is given
    // the command's own line.
    runner.RegisterCommand("shot", [&](const App::ScriptCommand& c) {
        runner.ReportFailure(c.line, "screenshot x.png not written: the file cannot be written");
        return std::string();
    });
    // The final 0 lets "count" stand alone on its line; with the default of one word, Load would
    // refuse it.
    runner.RegisterCommand(
        "count", [&](const App::ScriptCommand&) { return ++ran, std::string(); }, 0);
    EXPECT_EQ(1, Run("count\nshot x.png\ncount\n"));
    EXPECT_EQ("line 2: screenshot x.png not written: the file cannot be written", runner.Failure());
    // Only the "count" before the failing "shot" ran, not the one after it.
    EXPECT_EQ(1, ran);
}
