/*
 * Checks the renderer on three levels: the sorted list of what is to be drawn, the number of draw
 * calls, and the pixels read back. Each test builds a scene that hooks the shared renderer into
 * its own world, places sprites, renders a frame and then reads the statistics or the image, which
 * describe the latest frame. Tests that need pixels are skipped without a drawing context; the
 * order and batching tests run without asking for one. The last test draws a scene with the
 * different sprite shaders twice, with the light off and on, checks chosen points by arithmetic
 * and then compares both frames with a stored image.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "RenderTestSupport.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/render/ImageCodec.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/SpriteRenderer.h"

using namespace Engine;

namespace {

// The position is local to the parent when there is one. A null sprite is accepted, which the
// ordering test uses to show that such a renderer is left out.
SpriteRenderer* AddSprite(World& world, const char* name, std::shared_ptr<Sprite> sprite, Vec3 pos,
                          int order = 0, Node* parent = nullptr) {
    Node* n = world.CreateNode(name, parent);
    n->SetLocalPosition(pos);
    auto* r = n->AddComponent<SpriteRenderer>();
    r->sprite = std::move(sprite);
    r->sortingOrder = order;
    return r;
}

// An item without a sprite renderer is taken to be a particle system, so one of the two pointers
// must be set.
std::vector<std::string> Names(const std::vector<WorldDrawItem>& items) {
    std::vector<std::string> v;
    for (const auto& i : items)
        v.push_back(i.sprite ? i.sprite->GetNode()->Name() : i.particles->GetNode()->Name());
    return v;
}

/// An atlas texture of n sprites of 8 x 8 pixels in one row.
std::shared_ptr<SpriteAtlas> RowAtlas(const char* name, int n, Color32 c) {
    // The sprites share this one texture, which is what lets neighbours in the draw order go into
    // one call.
    auto atlas = std::make_shared<SpriteAtlas>(name, RenderTest::Solid(8 * n, 8, c, name));
    for (int i = 0; i < n; ++i)
        atlas->Add(std::make_shared<Sprite>(std::string(name) + std::to_string(i), atlas->GetTexture(),
                                            Rect{float(8 * i), 0, 8, 8}, Vec2{4, 4}));
    return atlas;
}

struct Frame {
    std::vector<uint8_t> rgba;  // top row first
    int w = 0, h = 0;
    // Turns a height counted from the bottom into a row of the top-down image: in a frame 200
    // high, y 75 is row 124. The point must lie inside the frame.
    Color32 At(int x, int yFromBottom) const {
        int row = h - 1 - yFromBottom;
        const uint8_t* p = &rgba[(size_t(row) * size_t(w) + size_t(x)) * 4];
        return {p[0], p[1], p[2], p[3]};
    }
    // Works because the scene's fixed screen size, 320 x 200, is also the size of the frame, so
    // screen units are pixels. Fractions are cut off.
    Color32 AtWorld(const Camera& cam, Vec3 world) const {
        Vec3 s = cam.WorldToScreen(world);
        return At(int(s.x), int(s.y));
    }
};

Frame Grab() {
    Frame f;
    // EXPECT and not ASSERT, as a fatal assertion can't be used in a function that returns a
    // value.
    EXPECT_TRUE(Renderer::Get().ReadFrame(f.rgba, f.w, f.h));
    return f;
}

::testing::AssertionResult RgbNear(Color32 c, int r, int g, int b, int tol) {
    // Alpha is left out of the comparison; the tolerance holds for each of the three channels on
    // its own.
    if (std::abs(c.r - r) <= tol && std::abs(c.g - g) <= tol && std::abs(c.b - b) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "got (" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << "), expected (" << r << ", " << g
           << ", " << b << ") within " << tol;
}

}  // namespace

TEST(Renderer, WorldOrderIsSortingOrderThenFartherFirstThenTreeOrder) {
    RenderTest::Scene scene;
    // The camera stands at z -6, so a sprite's depth is its z plus 6.
    auto s = Sprite::FromTexture(RenderTest::Solid(4, 4, {255, 255, 255, 255}));
    World& w = scene.world;
    AddSprite(w, "far", s, {0, 0, 5});
    AddSprite(w, "near", s, {0, 0, 0.5f});
    AddSprite(w, "front-group", s, {0, 0, 8}, 1);
    AddSprite(w, "back-group", s, {0, 0, 0}, -1);
    // Both children sit at local z 0 and take z 2 from the parent, so their depths are equal and
    // their place in the tree decides.
    Node* parent = w.CreateNode("parent");
    parent->SetLocalPosition({0, 0, 2});
    AddSprite(w, "tie-a", s, {0, 0, 0}, 0, parent);
    AddSprite(w, "tie-b", s, {0, 0, 0}, 0, parent);
    AddSprite(w, "tiny-gap", s, {0, 0, 2 - 1e-5f});  // offsets of 1e-5 order sprites
    AddSprite(w, "ui", s, {0, 0, 1})->GetNode()->SetLayer(5);
    AddSprite(w, "hidden", s, {0, 0, 1})->GetNode()->SetActive(false);
    // The sprite's own node stays active here; it is the parent that hides it.
    Node* off = w.CreateNode("off");
    off->SetActive(false);
    AddSprite(w, "under-inactive", s, {0, 0, 1}, 0, off);
    AddSprite(w, "disabled", s, {0, 0, 1})->enabled = false;
    AddSprite(w, "no-sprite", nullptr, {0, 0, 1});
    AddSprite(w, "behind-camera", s, {0, 0, -5.8f});  // depth 0.2 < near 0.3
    // Depth just under 1, still past the near plane, so it is kept and comes last in its group as
    // the nearest.
    AddSprite(w, "dragged", s, {0, 0, -5.0f - 1e-5f * 3});
    // Depth 15.1 is dropped, while the next sprite at depth 15 is kept: the far limit itself still
    // counts as visible.
    AddSprite(w, "beyond-far", s, {0, 0, 9.1f});
    AddSprite(w, "at-far", s, {0, 0, 9.0f});

    // The groups -1 and 1 stand at the ends whatever their depth: "front-group" at z 8 is farther
    // away than most of group 0 and is still drawn after it.
    std::vector<std::string> expected = {"back-group", "at-far", "far",     "tie-a",      "tie-b",
                                         "tiny-gap",   "near",   "dragged", "front-group"};
    EXPECT_EQ(Names(Renderer::Get().CollectWorld()), expected);
}

TEST(Renderer, SpritesOfOneAtlasAndMaterialDrawInOneCall) {
    RenderTest::Scene scene;
    auto a = RowAtlas("a", 10, {255, 0, 0, 255});
    auto b = RowAtlas("b", 10, {0, 0, 255, 255});
    const int N = 100;
    std::vector<SpriteRenderer*> rs;
    // Each sprite gets its own depth, so the draw order follows the index, from the last to the
    // first, and the cases below can tell which sprites are neighbours.
    for (int i = 0; i < N; ++i)
        rs.push_back(AddSprite(scene.world, "s", a->Sprites()[size_t(i % 10)],
                               {float(i % 10) - 5, float(i / 10) - 5, 1 + 0.01f * float(i)}));
    Renderer::Get().RenderFrame();
    EXPECT_EQ(Renderer::Stats().spritesDrawn, N);
    EXPECT_EQ(Renderer::Stats().worldDrawCalls, 1);

    // The cases build on one another: each change is made to the sprites as the case before left
    // them, so their order matters.
    struct Case {
        const char* what;
        std::function<void()> change;
        int calls;
    } cases[] = {
        {"every other sprite from a second atlas, interleaved in depth",
         [&] {
             // Odd sprites change texture, so no two neighbours in depth share one and each of the
             // 100 needs its own call.
             for (int i = 1; i < N; i += 2) rs[size_t(i)]->sprite = b->Sprites()[0];
         },
         N},
        {"the second atlas in its own sorting group",
         [&] {
             // Sorting by group now brings the 50 sprites of each atlas together, one call for
             // each group.
             for (int i = 1; i < N; i += 2) rs[size_t(i)]->sortingOrder = 1;
         },
         2},
        {"one sprite with its own fill splits its group", [&] { rs[50]->material.SetFloat("_Fill", 0.5f); },
         4},
        {"the same float on every sprite of the group joins it again",
         [&] {
             // Equal values count as the same material even though they were set on each sprite
             // separately. Before this, sprite 50 cut the even group into the part behind it,
             // itself and the part in front, which made 3 calls plus 1 for the odd group.
             for (int i = 0; i < N; i += 2) rs[size_t(i)]->material.SetFloat("_Fill", 0.5f);
         },
         2},
        {"a lit shader on the first group",
         [&] {
             // The whole even group changes shader together, so it remains one batch.
             for (int i = 0; i < N; i += 2) rs[size_t(i)]->material.SetShader("Sprites/Diffuse");
         },
         2},
    };
    for (const Case& c : cases) {
        c.change();
        Renderer::Get().RenderFrame();
        EXPECT_EQ(Renderer::Stats().worldDrawCalls, c.calls) << c.what;
    }
    // Sprites outside the view are not drawn.
    for (auto* r : rs) r->GetNode()->SetLocalPosition({40, 0, 1});
    Renderer::Get().RenderFrame();
    EXPECT_EQ(Renderer::Stats().spritesDrawn, 0);
    EXPECT_EQ(Renderer::Stats().worldDrawCalls, 0);
}

TEST(Renderer, InterfacePassDrawsClippedQuadsAfterTheWorld) {
    RenderTest::Scene scene;
    // Asked after the scene is built, because its constructor sets up the platform on first use.
    if (!Renderer::Get().HasDevice()) GTEST_SKIP() << "no drawing context";
    scene.camera->clearColor = {0, 0, 0, 1};
    auto white = Sprite::FromTexture(RenderTest::Solid(4, 4, {255, 255, 255, 255}));
    auto* world = AddSprite(scene.world, "world", white, {-10, -10, 1});
    // 4 pixels at 100 to the unit, times 500, make 20 units: from -10 to 10 on both axes.
    world->GetNode()->SetLocalScale({500, 500, 1});  // covers the view
    world->color = {0, 255, 0, 255};
    std::vector<int> calls;
    // Registered first but with the higher order value, so the expected {1, 2} shows that passes
    // run by that value and not by registration.
    int late = Renderer::Get().AddInterfacePass([&](ScreenPainter&) { calls.push_back(2); }, 10);
    int id = Renderer::Get().AddInterfacePass(
        [&](ScreenPainter& p) {
            calls.push_back(1);
            EXPECT_EQ(p.Width(), 320);
            p.PushClip({0, 0, 100, 200});
            p.DrawRect({50, 50, 100, 50}, {255, 0, 0, 255});  // half of it is clipped away
            // This clip spans x 200 to 250 and the outer one x 0 to 100. Clips are intersected, so
            // even a rectangle as large as the screen counts as clipped out.
            p.PushClip({200, 0, 50, 50});                     // nested: nothing left
            EXPECT_TRUE(p.IsClippedOut({0, 0, 320, 200}));
            p.PopClip();
            // Both clips must be gone before the triangles, which start at x 200 and would
            // otherwise fall outside.
            p.PopClip();
            // A fan of triangles (what a radial fill draws).
            ScreenVertex tri[3] = {{{200, 150}, {0, 0}, {0, 0, 255, 255}},
                                   {{260, 150}, {1, 0}, {0, 0, 255, 255}},
                                   {{200, 190}, {0, 1}, {0, 0, 255, 255}}};
            // Without a texture the vertex colours alone give the blue.
            p.DrawTriangles(nullptr, tri, 3);
        },
        0);
    Renderer::Get().RenderFrame();
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    Frame f = Grab();
    EXPECT_TRUE(RgbNear(f.At(75, 75), 255, 0, 0, 1));
    EXPECT_TRUE(RgbNear(f.At(125, 75), 0, 255, 0, 1)) << "outside the clip the world shows";
    // Inside the triangle, as 10/60 + 5/40 is below 1; the next point, 55/60 + 35/40, lies beyond
    // the slanted edge and shows the world.
    EXPECT_TRUE(RgbNear(f.At(210, 155), 0, 0, 255, 1));
    EXPECT_TRUE(RgbNear(f.At(255, 185), 0, 255, 0, 1));
    EXPECT_EQ(Renderer::Stats().drawCalls, 3) << "world, clipped rect, triangles";
    // The callbacks hold references to locals of this test while the renderer is shared by all
    // tests, so both are taken off before it ends.
    Renderer::Get().RemoveInterfacePass(id);
    Renderer::Get().RemoveInterfacePass(late);
    calls.clear();
    Renderer::Get().RenderFrame();
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(RgbNear(Grab().At(75, 75), 0, 255, 0, 1));
}

TEST(Renderer, ScreenshotsAreWrittenAsPng) {
    RenderTest::Scene scene;
    if (!Renderer::Get().HasDevice()) GTEST_SKIP() << "no drawing context";
    // Nothing is drawn over the background, so any pixel of the picture must be pure red.
    scene.camera->clearColor = {1, 0, 0, 1};
    Renderer::Get().RenderFrame();
    auto path = std::filesystem::temp_directory_path() / "zorvo_render_shot.png";
    ASSERT_TRUE(Renderer::Get().SaveScreenshot(path.string()));
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    auto t = Texture::Decode(bytes.data(), bytes.size(), "shot", true);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->Width(), 320);
    EXPECT_EQ(t->Height(), 200);
    EXPECT_EQ(t->GetPixel(5, 5), (Color32{255, 0, 0, 255}));
    std::filesystem::remove(path);
    // Set up before the failing call so that its message is caught.
    LogCapture log;
    EXPECT_FALSE(Renderer::Get().SaveScreenshot("/nonexistent-folder/x.png"));
    EXPECT_TRUE(log.Contains("cannot be written"));
}

// ---- the golden scene ----

namespace {

// The art of the golden scene: a 128 x 128 atlas; "pattern" is its top-right 64 x 64 quarter: left half
// red-orange, right half blue, top quarter yellow, a transparent notch at its lower-left corner; the
// bottom-left quarter is plain white ("white").
std::shared_ptr<SpriteAtlas> GoldenAtlas() {
    // Rows run bottom-up here, and the zeros leave the two unused quarters transparent.
    std::vector<uint8_t> px(128 * 128 * 4, 0);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            uint8_t* p = &px[(size_t(y) * 128 + size_t(x)) * 4];
            Color32 c{0, 0, 0, 0};
            if (x < 64 && y < 64) c = {255, 255, 255, 255};
            if (x >= 64 && y >= 64) {
                int lx = x - 64, ly = y - 64;
                // Later lines win: the yellow band covers both halves from row 48 up, and the
                // notch of 12 x 12 pixels is cut out last.
                c = lx < 32 ? Color32{230, 80, 40, 255} : Color32{40, 90, 220, 255};
                if (ly >= 48) c = {250, 220, 40, 255};
                if (lx < 12 && ly < 12) c = {0, 0, 0, 0};
            }
            p[0] = c.r;
            p[1] = c.g;
            p[2] = c.b;
            p[3] = c.a;
        }
    std::vector<uint8_t> png;
    // Through PNG bytes and the atlas description, as the game loads its art (rows top-down in files).
    std::vector<uint8_t> topDown(px.size());
    // A row is 128 x 4 = 512 bytes. After the flip the pattern starts at y 0 and the white square
    // at y 64, as the description below gives them.
    for (int y = 0; y < 128; ++y) std::memcpy(&topDown[size_t(127 - y) * 512], &px[size_t(y) * 512], 512);
    EXPECT_TRUE(ImageCodec::EncodePng(topDown.data(), 128, 128, 4, png));
    std::string error;
    auto atlas = SpriteAtlas::Load("golden", png.data(), png.size(),
                                   R"({"width": 128, "height": 128, "sprites": [
            {"name": "pattern", "x": 64, "y": 0, "w": 64, "h": 64, "pivot": [0.5, 0.5]},
            {"name": "white", "x": 0, "y": 64, "w": 64, "h": 64}]})",
                                   &error);
    EXPECT_TRUE(atlas) << error;
    return atlas;
}

struct GoldenScene {
    // Declared first, so that the world exists before the light and sprites are created in it. The
    // pointers below belong to that world and are valid as long as the scene is.
    RenderTest::Scene scene;
    Light* light = nullptr;
    std::map<std::string, SpriteRenderer*> r;

    GoldenScene() {
        scene.camera->clearColor = {0.85f, 0.92f, 1.0f, 1.0f};
        World& w = scene.world;
        light = w.CreateNode("Light")->AddComponent<Light>();
        auto atlas = GoldenAtlas();
        auto pattern = atlas->Find("pattern"), white = atlas->Find("white");
        // Registers each sprite by name for the pixel checks. At scale 4 the 64 pixels of a sprite
        // make 2.56 units, at scale 3 they make 1.92.
        auto add = [&](const char* name, std::shared_ptr<Sprite> s, Vec3 pos, const char* shader,
                       float scale = 4) {
            SpriteRenderer* sr = AddSprite(w, name, s, pos);
            sr->GetNode()->SetLocalScale({scale, scale, 1});
            sr->material.SetShader(shader);
            r[name] = sr;
            return sr;
        };
        // Top row: one sprite for each shader.
        add("default", pattern, {-6.4f, 2.5f, 1}, "Sprites/Default");
        add("diffuse", pattern, {-3.2f, 2.5f, 1}, "Sprites/Diffuse");
        auto* fill = add("fill", pattern, {0, 2.5f, 1}, "Sprites/DiffuseFill");
        // The sprite's rows as fractions of the texture: it starts half-way up the atlas.
        fill->material.SetFloat("_StartY", 64.0f / 128);
        fill->material.SetFloat("_TotalY", 64.0f / 128);
        // The cut lies at 0.5 + 0.5 x 0.5 = 0.75 of the texture's height, the middle of the
        // sprite.
        fill->material.SetFloat("_Fill", 0.5f);
        auto* water = add("water", pattern, {3.2f, 2.5f, 1}, "Sprites/DiffuseWater");
        water->material.SetFloat("_WaterHeight", 2.5f);  // the water line crosses the middle
        auto* wf = add("waterfill", pattern, {6.4f, 2.5f, 1}, "Sprites/DiffuseWaterFill");
        wf->material.SetFloat("_StartY", 0.5f);
        wf->material.SetFloat("_TotalY", 0.5f);
        // Three quarters of 2.56 units, so the fill ends 0.64 above the sprite's centre.
        wf->material.SetFloat("_Fill", 0.75f);
        wf->material.SetFloat("_WaterHeight", 2.5f - 0.64f);  // a quarter of its height
        // Bottom row: ordering by sorting order and z, a mirrored sprite, a translucent tint.
        auto* back = add("z-far", white, {-7.0f, -3.5f, 3}, "Sprites/Default", 3);
        back->color = {220, 40, 40, 255};
        auto* front = add("z-near", white, {-6.2f, -3.0f, 2}, "Sprites/Default", 3);
        front->color = {40, 160, 40, 255};
        auto* order = add("order", white, {-5.4f, -2.5f, 4}, "Sprites/Default", 3);
        order->color = {40, 40, 200, 255};
        order->sortingOrder = 1;  // drawn over the nearer sprites: its group comes later
        add("upright", pattern, {0, -2.5f, 1}, "Sprites/Default");
        auto* mirrored = add("mirrored", pattern, {3.2f, -2.5f, 1}, "Sprites/Default");
        mirrored->GetNode()->SetLocalScale({-4, 4, 1});
        // Created before the sprite it covers but nearer, 0.5 against 0.6, so depth sorting draws
        // it second and it blends over the pattern.
        auto* glass = add("glass", white, {6.4f, -2.5f, 0.5f}, "Sprites/Default", 3);
        glass->color = {255, 255, 255, 128};
        add("under-glass", pattern, {6.8f, -2.9f, 0.6f}, "Sprites/Default", 2.4f);
    }
};

// Gives the share of pixels that differ by more than tol in some channel; the break counts a pixel
// once however many channels are off. Both images must have the same size and row order.
double Compare(const Frame& a, const std::vector<uint8_t>& goldenRgb, int tol) {
    size_t bad = 0, n = size_t(a.w) * size_t(a.h);
    for (size_t i = 0; i < n; ++i)
        for (int c = 0; c < 3; ++c)
            if (std::abs(int(a.rgba[i * 4 + size_t(c)]) - int(goldenRgb[i * 3 + size_t(c)])) > tol) {
                ++bad;
                break;
            }
    return double(bad) / double(n);
}

}  // namespace

TEST(Renderer, ShadersLightSortingAndMirroringMatchTheGoldenImage) {
    GoldenScene g;
    if (!Renderer::Get().HasDevice()) GTEST_SKIP() << "no drawing context";
    const Camera& cam = *g.scene.camera;

    // Frame A: the light off, only the ambient floor 0.6 lights the lit sprites.
    g.light->intensity = 0;
    Renderer::Get().RenderFrame();
    Frame a = Grab();
    ASSERT_EQ(a.w, 320);
    ASSERT_EQ(a.h, 200);
    // Frame B: the light at full strength.
    g.light->intensity = 1;
    Renderer::Get().RenderFrame();
    Frame b = Grab();
    // One atlas: only the four lit sprites with their own shaders or floats start new batches.
    EXPECT_EQ(Renderer::Stats().worldDrawCalls, 6);

    // The shader arithmetic, pixel by pixel (sprites are 2.56 units across; left half red-orange).
    Vec3 left{-0.8f, -0.2f, 0}, high{-0.8f, 0.9f, 0};
    auto at = [&](const Frame& f, const char* name, Vec3 off) {
        return f.AtWorld(cam, g.r[name]->GetNode()->Position() + off);
    };
    EXPECT_TRUE(RgbNear(at(a, "default", left), 230, 80, 40, 1)) << "unlit ignores the light";
    EXPECT_TRUE(RgbNear(at(a, "diffuse", left), 138, 48, 24, 2)) << "texture x 0.6 ambient";
    EXPECT_TRUE(RgbNear(at(b, "diffuse", left), 230, 80, 40, 1)) << "min(1, 0.6 + 1)";
    EXPECT_TRUE(RgbNear(at(b, "fill", left), 230, 80, 40, 1)) << "the lower half is kept";
    EXPECT_TRUE(RgbNear(at(b, "fill", high), 217, 235, 255, 1)) << "the upper half is not drawn";
    Color32 under = at(b, "water", {-0.8f, -0.6f, 0}), above = at(b, "water", {-0.8f, 0.4f, 0});
    EXPECT_TRUE(RgbNear(above, 230, 80, 40, 1));
    // Below the line: rgb x (0.55, 0.8, 1) and alpha x 0.85 over the background.
    EXPECT_TRUE(RgbNear(under, int(230 * 0.55 * 0.85 + 217 * 0.15), int(80 * 0.8 * 0.85 + 235 * 0.15),
                        int(40 * 0.85 + 255 * 0.15), 3));
    EXPECT_TRUE(RgbNear(at(b, "waterfill", {-0.6f, 0.5f, 0}), 230, 80, 40, 1))
        << "filled to 0.75, above water";
    EXPECT_TRUE(RgbNear(at(b, "waterfill", {-0.8f, 1.1f, 0}), 217, 235, 255, 1)) << "above the fill";
    // The x offset is -0.6 here because the transparent notch reaches up to -0.8 on both axes, and
    // at this height "left" would touch its edge.
    EXPECT_TRUE(RgbNear(at(b, "waterfill", {-0.6f, -1.1f, 0}), int(230 * 0.55 * 0.85 + 217 * 0.15),
                        int(80 * 0.8 * 0.85 + 235 * 0.15), int(40 * 0.85 + 255 * 0.15), 3));
    // A point where the green square overlaps the red one but the blue one does not reach; the
    // next point lies where blue overlaps green.
    EXPECT_TRUE(RgbNear(at(b, "z-near", {-0.3f, -0.3f, 0}), 40, 160, 40, 1)) << "nearer over farther";
    EXPECT_TRUE(RgbNear(at(b, "order", {-0.2f, -0.1f, 0}), 40, 40, 200, 1)) << "higher order over nearer";
    EXPECT_TRUE(RgbNear(at(b, "upright", left), 230, 80, 40, 1));
    EXPECT_TRUE(RgbNear(at(b, "mirrored", left), 40, 90, 220, 1)) << "negative x scale mirrors";

    // The two frames stacked: the light off above, on below.
    Frame both;
    both.w = a.w;
    both.h = a.h * 2;
    both.rgba = a.rgba;
    // Rows are stored top first, so appending the second frame puts it below the first.
    both.rgba.insert(both.rgba.end(), b.rgba.begin(), b.rgba.end());
    std::vector<uint8_t> rgb(size_t(both.w) * size_t(both.h) * 3);
    for (size_t i = 0; i < size_t(both.w) * size_t(both.h); ++i)
        for (int c = 0; c < 3; ++c) rgb[i * 3 + size_t(c)] = both.rgba[i * 4 + size_t(c)];
    std::string actual = std::string(ZORVO_BINARY_DIR) + "/render_golden_actual.png";
    // Written before any comparison, so the picture is there to look at when one fails.
    ImageCodec::WritePng(actual, rgb.data(), both.w, both.h, 3);

    std::string golden = std::string(ZORVO_TEST_DATA_DIR) + "/render/golden_scene.png";
    // Having the variable set is enough, whatever its value. The stored image is then replaced and
    // the run ends without comparing.
    if (std::getenv("ZORVO_UPDATE_GOLDEN")) {
        ASSERT_TRUE(ImageCodec::WritePng(golden, rgb.data(), both.w, both.h, 3));
        return;
    }
    std::ifstream in(golden, std::ios::binary);
    ASSERT_TRUE(in) << "missing golden image " << golden << " (set ZORVO_UPDATE_GOLDEN=1 to write it)";
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    std::vector<uint8_t> gpx;
    int gw = 0, gh = 0, gc = 0;
    std::string error;
    ASSERT_TRUE(ImageCodec::Decode(bytes.data(), bytes.size(), false, gpx, gw, gh, gc, error)) << error;
    // Compare indexes both images by the frame's size with three bytes to a stored pixel, so these
    // must hold before it is called.
    ASSERT_EQ(gw, both.w);
    ASSERT_EQ(gh, both.h);
    ASSERT_EQ(gc, 3);
    // Decode gives rows bottom-up; the frame is top-down.
    std::vector<uint8_t> topDown(gpx.size());
    size_t row = size_t(gw) * 3;
    for (int y = 0; y < gh; ++y) std::memcpy(&topDown[size_t(y) * row], &gpx[size_t(gh - 1 - y) * row], row);
    // 0.005 of 320 x 400 pixels allows 640 to be off by more than 6.
    EXPECT_LE(Compare(both, topDown, 6), 0.005) << "differs from " << golden << "; see " << actual;
}
