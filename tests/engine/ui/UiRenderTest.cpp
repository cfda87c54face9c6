// The interface pass on a real drawing context (headless): fills, clipping, opacity and draw order
// read back pixel by pixel.
#include <gtest/gtest.h>

#include <cstdlib>

#include "UiTestUtil.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/render/ImageCodec.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectClip.h"

using namespace Engine;
using namespace UiTest;

namespace {
constexpr int W = 320, H = 200;

bool HeadlessPlatform() {
    static bool ok = [] {
        auto* p = new SdlPlatform();
        PlatformOptions o;
        o.headless = true;
        o.width = W;
        o.height = H;
        std::string error;
        bool good = p->Init(o, error);
        SetPlatform(p);
        return good;
    }();
    return ok;
}

struct Frame {
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    // Pixel at screen (x, y) with the origin at the lower left.
    Color32 At(int x, int y) const {
        size_t i = (size_t(h - 1 - y) * size_t(w) + size_t(x)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
    }
};

::testing::AssertionResult Near(Color32 c, int r, int g, int b, int tol = 3) {
    if (std::abs(c.r - r) <= tol && std::abs(c.g - g) <= tol && std::abs(c.b - b) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got (" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ")";
}

Image* Solid(Node* parent, const char* name, Vec2 pos, Vec2 size, Color c) {
    Image* img = MakeImage(parent, name, pos, size);
    img->color = c;
    return img;
}
}  // namespace

TEST(UiRender, FillsClipsOpacityAndOrderReachTheScreen) {
    if (!HeadlessPlatform()) GTEST_SKIP() << "no headless platform";
    World world;
    Renderer::Get().Install(world);
    if (!Renderer::Get().HasDevice()) {
        Renderer::Get().Uninstall();
        GTEST_SKIP() << "no drawing context";
    }
    Canvas* canvas = MakeCanvas(world, {W, H}, {W, H});
    Node* root = canvas->GetNode();
    // Canvas units are screen pixels here; the canvas origin is the screen centre (160, 100).

    // A quarter of a radial fill, clockwise from the bottom: the lower-left quarter.
    Image* ring = Solid(root, "Ring", {-110, 40}, {80, 80}, {1, 0, 0, 1});
    ring->type = Image::Type::Filled;
    ring->fillAmount = 0.25f;

    // A blue bar clipped by a 40 × 40 viewport.
    RectTransform* viewport = MakeRect(root, "Viewport", {0, 40}, {40, 40});
    viewport->GetNode()->AddComponent<RectClip>();
    Solid(viewport->GetNode(), "Bar", {0, 0}, {160, 20}, {0, 0, 1, 1});

    // Green at half opacity through two nested groups (0.5 × 1 and the image's own 1).
    RectTransform* group = MakeRect(root, "Group", {110, 40}, {80, 80});
    group->GetNode()->AddComponent<CanvasGroup>()->alpha = 0.5f;
    Solid(group->GetNode(), "Green", {0, 0}, {80, 80}, {0, 1, 0, 1});

    // Draw order: the later sibling covers the earlier one.
    Solid(root, "Under", {-40, -50}, {60, 60}, {1, 1, 0, 1});
    Solid(root, "Over", {-10, -50}, {60, 60}, {1, 0, 1, 1});

    // Sprite renderers on interface nodes: a 20-pixel sprite is 20 canvas units. One with sorting
    // order 1 is drawn over the interface graphics, one with order 0 under them.
    auto white = std::make_shared<Sprite>("white", Texture::CreateWritable(20, 20, TextureFormat::RGBA8),
                                          Rect{0, 0, 20, 20}, Vec2{10, 10});
    auto addSprite = [&](const char* name, Vec2 at, Color32 c, int order) {
        Node* n = world.CreateNode(name, root);
        n->SetLayer(5);
        n->SetLocalPosition({at.x, at.y, 0});
        auto* sr = n->AddComponent<SpriteRenderer>();
        sr->sprite = white;
        sr->color = c;
        sr->sortingOrder = order;
    };
    addSprite("Spark", {10, -50}, {0, 255, 255, 255}, 1);  // over "Over"
    addSprite("Glow", {-40, -50}, {0, 0, 0, 255}, 0);      // under "Under"

    Renderer::Get().RenderFrame();
    Frame f;
    ASSERT_TRUE(Renderer::Get().ReadFrame(f.rgba, f.w, f.h));
    if (std::getenv("ZORVO_UI_SCREENSHOT"))
        Renderer::Get().SaveScreenshot(std::string(ZORVO_BINARY_DIR) + "/ui_render_actual.png");
    Renderer::Get().Uninstall();
    ASSERT_EQ(W, f.w);

    // Ring: centre at (50, 140), 80 wide.
    EXPECT_TRUE(Near(f.At(30, 120), 255, 0, 0)) << "lower-left quarter filled";
    EXPECT_TRUE(Near(f.At(70, 160), 255, 255, 255)) << "upper-right quarter empty";
    EXPECT_TRUE(Near(f.At(30, 160), 255, 255, 255)) << "upper-left quarter empty";
    EXPECT_TRUE(Near(f.At(70, 120), 255, 255, 255)) << "lower-right quarter empty";
    // Bar: only inside the viewport x 140..180.
    EXPECT_TRUE(Near(f.At(160, 140), 0, 0, 255));
    EXPECT_TRUE(Near(f.At(135, 140), 255, 255, 255)) << "clipped away left of the viewport";
    EXPECT_TRUE(Near(f.At(185, 140), 255, 255, 255)) << "clipped away right of the viewport";
    // Green at half opacity over white.
    EXPECT_TRUE(Near(f.At(270, 140), 128, 255, 128, 4));
    // Overlap of Under and Over is Over's colour.
    EXPECT_TRUE(Near(f.At(140, 50), 255, 0, 255));
    EXPECT_TRUE(Near(f.At(100, 50), 255, 255, 0));
    EXPECT_TRUE(Near(f.At(170, 50), 0, 255, 255)) << "order 1 over the graphics";
    EXPECT_TRUE(Near(f.At(179, 59), 0, 255, 255)) << "20 canvas units wide";
    EXPECT_TRUE(Near(f.At(157, 50), 255, 0, 255));
    EXPECT_TRUE(Near(f.At(115, 50), 255, 255, 0)) << "order 0 under the graphics";
}
