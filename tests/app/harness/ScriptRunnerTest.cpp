/*
 * Hands scripts to ScriptRunner as text and checks only what Load reports: a refusal with its
 * message, or acceptance. No script is played.
 */
#include <gtest/gtest.h>

#include "app/ScriptRunner.h"

using App::ScriptRunner;

TEST(ScriptRunner, MalformedLinesFailWithTheirLineNumber) {
    struct Case {
        const char* script;
        const char* expect;
    } cases[] = {
        {"wait\n", "line 1: wait wants seconds"},
        {"# comment\n\ntap 10\n", "line 3: tap wants a position"},
        {"down 12 1 1\n", "line 1: down wants a finger 0..11"},
        {"drag 1 1 2 2\n", "line 1: drag wants seconds"},
        {"frames 2 3\n", "line 1: unexpected '3'"},
        {"jump 1 2\n", "line 1: unknown command 'jump'"},
        {"hold @ 1\n", "line 1: hold wants a position"},
    };
    for (const Case& c : cases) {
        ScriptRunner r;
        std::string error;
        EXPECT_FALSE(r.Load(c.script, error)) << c.script;
        EXPECT_EQ(0u, error.find(c.expect)) << error;
    }
}

TEST(ScriptRunner, WellFormedScriptsLoadIncludingNamedPositionsAndExtensions) {
    ScriptRunner r;
    r.RegisterCommand("screenshot", [](const App::ScriptCommand&) { return std::string(); });
    std::string error;
    EXPECT_TRUE(
        r.Load("wait 0.5 # trailing comment\ntap @12\ndrag @#3 @/MapView/BtnBack 1\n"
               "hold 10 20 0.2\nscreenshot out.png\nfocus-lost\nquit\n",
               error))
        << error;
}
