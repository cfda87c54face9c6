// The harness's screen commands: "ready" in scripts, and interface nodes named by path.
#include <gtest/gtest.h>

#include "app/ScreenState.h"
#include "app/ScriptRunner.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

// Covers parsing only: the limit may be left out or be a fraction, while a word or a second value
// makes Load fail.
TEST(ScreenState, ReadyTakesAnOptionalTimeLimit) {
    struct Case {
        const char* script;
        bool ok;
    } cases[] = {{"ready\n", true}, {"ready 2.5\n", true}, {"ready soon\n", false}, {"ready 1 2\n", false}};
    for (const Case& c : cases) {
        App::ScriptRunner r;
        std::string error;
        EXPECT_EQ(c.ok, r.Load(c.script, error)) << c.script << error;
    }
}

TEST(ScreenState, InterfacePathsNameTheCentreOfShownNodesBelowTheUiLayer) {
    Engine::World world;
    Engine::Node* canvas = world.CreateNode("Canvas");
    auto* c = canvas->AddComponent<Engine::Canvas>();
    // With the reference resolution equal to the screen size, one canvas unit is one pixel, so the
    // expected values below can be read straight from the layout.
    c->referenceResolution = {1280, 720};
    c->screenSizeOverride = {1280, 720};
    Engine::Node* layer = world.CreateNode("UILayer", canvas);
    Engine::Node* view = world.CreateNode("MapView", layer);
    Engine::Node* button = world.CreateNode("BtnBack", view);
    auto* rt = button->AddComponent<Engine::RectTransform>();
    rt->SetAnchors({0, 1}, {0, 1});  // top-left corner
    // Canvas y grows upwards, so -70 from the top edge is 70 pixels down, which is the y expected
    // below.
    rt->SetAnchoredPosition({70, -70});
    rt->SetSizeDelta({100, 100});
    // Must follow the rect settings and precede the lookup, which needs the computed positions.
    c->Layout();

    auto at = App::ScreenState::ResolveInterfacePath("/MapView/BtnBack");
    ASSERT_TRUE(at);
    EXPECT_NEAR(70, at->x, 0.5f);
    EXPECT_NEAR(70, at->y, 0.5f);  // top-left pixels
    EXPECT_FALSE(App::ScreenState::ResolveInterfacePath("/MapView/BtnGone"));
    // The leading slash is required, and a slash alone names no node.
    EXPECT_FALSE(App::ScreenState::ResolveInterfacePath("MapView/BtnBack"));
    EXPECT_FALSE(App::ScreenState::ResolveInterfacePath("/"));
    // Only the parent is hidden; the button's own flag stays on, yet its path must stop resolving.
    view->SetActive(false);
    EXPECT_FALSE(App::ScreenState::ResolveInterfacePath("/MapView/BtnBack"));
    // Without a running game nothing is ready and the start screen is on its way.
    EXPECT_FALSE(App::ScreenState::Ready());
    EXPECT_TRUE(App::ScreenState::Current().loading);
}
