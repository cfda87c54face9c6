/*
 * Checks sprites, atlases, shaders, materials and JSON-built render components by comparing them
 * with numbers worked out by hand. Two small helpers compare rectangles and make a plain PNG in
 * memory, so the atlas tests need no image on disk. Pixel rectangles inside a texture count from
 * its bottom-left corner, while atlas descriptors count from the top-left, and several expected
 * values turn on that flip. Tests that look at warnings share one log capture or one context
 * between steps and clear it before the next step, or an older message could satisfy a newer
 * check.
 */
#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/render/ImageCodec.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/SpriteRenderer.h"

using namespace Engine;

namespace {

// The checks are non-fatal, so one call can report several wrong sides at once. EXPECT_FLOAT_EQ
// allows a few rounding steps, which results such as 512 / 100 need.
void ExpectRect(Rect r, float x, float y, float w, float h) {
    EXPECT_FLOAT_EQ(r.x, x);
    EXPECT_FLOAT_EQ(r.y, y);
    EXPECT_FLOAT_EQ(r.width, w);
    EXPECT_FLOAT_EQ(r.height, h);
}

// Opaque white RGBA, since the atlas tests care about the size of the picture and not its content.
// An encoding failure is recorded here, but the caller still receives whatever is in the vector.
std::vector<uint8_t> BlankPng(int w, int h) {
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4, 255), png;
    EXPECT_TRUE(ImageCodec::EncodePng(px.data(), w, h, 4, png));
    return png;
}

}  // namespace

TEST(Sprite, BoundsAreTheRectAroundThePivotAtOneHundredPixelsPerUnit) {
    auto tex = RenderTest::Solid(512, 256, {255, 255, 255, 255});
    // Rectangle and pivot are in pixels. The pivot (50, 25) becomes the origin, so the left edge
    // is -50 / 100 = -0.5, the bottom edge -25 / 100 = -0.25, and the size 200 x 100 becomes 2 x 1
    // units. Normalized, the pivot is 50 / 200 and 25 / 100, both 0.25.
    Sprite s("s", tex, {100, 50, 200, 100}, {50, 25});
    ExpectRect(s.LocalBounds(), -0.5f, -0.25f, 2.0f, 1.0f);
    EXPECT_FLOAT_EQ(s.PivotNormalized().x, 0.25f);
    EXPECT_FLOAT_EQ(s.PivotNormalized().y, 0.25f);
    float u0, v0, u1, v1;
    s.UV(u0, v0, u1, v1);
    // u0 is the left edge, 100 of 512 pixels; v1 is the top edge, (50 + 100) of 256.
    EXPECT_FLOAT_EQ(u0, 100.0f / 512);
    EXPECT_FLOAT_EQ(v1, 150.0f / 256);

    // A whole-texture sprite made at run time has its pivot at the lower-left corner.
    auto whole = Sprite::FromTexture(tex);
    ASSERT_TRUE(whole);
    ExpectRect(whole->LocalBounds(), 0, 0, 5.12f, 2.56f);
    EXPECT_FALSE(Sprite::FromTexture(nullptr));

    // The renderer's bounds ignore the node; the world bounds follow it, mirrored too.
    World world;
    Node* n = world.CreateNode("n");
    n->SetLocalPosition({3, 1, 0});
    n->SetLocalScale({-2, 1, 1});
    auto* r = n->AddComponent<SpriteRenderer>();
    r->sprite = std::make_shared<Sprite>(s.Name(), tex, s.TextureRect(), s.Pivot());
    ExpectRect(r->LocalBounds(), -0.5f, -0.25f, 2.0f, 1.0f);
    // Scaling x by -2 turns the local span -0.5..1.5 into 1..-3, and moving it by 3 gives 0..4.
    // The mirrored rectangle must still start at its smaller edge with a positive width. In y only
    // the offset applies: -0.25 + 1 = 0.75.
    ExpectRect(r->WorldBounds(), 3 - 3.0f, 0.75f, 4.0f, 1.0f);
    world.Clear();
}

TEST(SpriteAtlas, ReadsTopLeftRectanglesAndBothPivotForms) {
    auto png = BlankPng(64, 32);
    // Three entries are usable. The other four each break one rule: "out" ends at 60 + 8 = 68 in a
    // texture 64 wide, "nosize" has no w or h, one has no name, and the last repeats "a".
    const char* desc = R"({"width": 64, "height": 32, "sprites": [
        {"name": "a", "x": 0, "y": 0, "w": 16, "h": 8, "pivot": [0.5, 0]},
        {"name": "b", "x": 16, "y": 8, "w": 10, "h": 20, "pivotPx": [5, 20]},
        {"name": "c", "x": 40, "y": 24, "w": 24, "h": 8},
        {"name": "out", "x": 60, "y": 0, "w": 8, "h": 8},
        {"name": "nosize", "x": 0, "y": 0},
        {"x": 0, "y": 0, "w": 1, "h": 1},
        {"name": "a", "x": 1, "y": 1, "w": 1, "h": 1}]})";
    std::string error;
    std::vector<std::string> warnings;
    auto atlas = SpriteAtlas::Load("items", png.data(), png.size(), desc, &error, &warnings);
    ASSERT_TRUE(atlas) << error;
    ASSERT_EQ(atlas->Sprites().size(), 3u);
    // One warning for each rejected entry; a bad entry costs only itself and does not fail the
    // load.
    EXPECT_EQ(warnings.size(), 4u);

    auto a = atlas->Find("a");
    ASSERT_TRUE(a);
    // Flipped y is height - y - h: 32 - 0 - 8 = 24. This also shows that the first "a" won over
    // the later duplicate, which is 1 x 1.
    ExpectRect(a->TextureRect(), 0, 24, 16, 8);  // the top-left 16 x 8 is the top of a bottom-up texture
    // "pivot" is a fraction of the sprite's size: 0.5 * 16 = 8 pixels.
    EXPECT_FLOAT_EQ(a->Pivot().x, 8);
    EXPECT_FLOAT_EQ(a->Pivot().y, 0);
    auto b = atlas->Find("b");
    // 32 - 8 - 20 = 4. "pivotPx" counts down from the sprite's top, so 20 in a sprite 20 high
    // lands on the bottom edge, which is 0 after the flip.
    ExpectRect(b->TextureRect(), 16, 4, 10, 20);
    EXPECT_FLOAT_EQ(b->Pivot().x, 5);
    EXPECT_FLOAT_EQ(b->Pivot().y, 0) << "pixel pivot at the sprite's bottom edge";
    auto c = atlas->Find("c");
    ExpectRect(c->TextureRect(), 40, 0, 24, 8);
    EXPECT_FLOAT_EQ(c->Pivot().x, 12) << "no pivot: the centre";
    EXPECT_EQ(a->GetTexture(), atlas->GetTexture());
    EXPECT_FALSE(atlas->Find("out"));
}

TEST(SpriteAtlas, BadInputFailsWithAReason) {
    auto png = BlankPng(8, 8);
    // The picture is 8 x 8, so a width of 16 and a height of 4 each contradict it. The last case
    // misspells the "sprites" key, which must be an error and not an empty atlas.
    struct Case {
        const char* desc;
        const char* reason;
    } cases[] = {
        {"{not json", "JSON"},
        {"[1, 2]", "JSON object"},
        {R"({"width": 16, "sprites": []})", "width"},
        {R"({"height": 4, "sprites": []})", "height"},
        {R"({"sprite": []})", "sprites"},
    };
    for (const Case& c : cases) {
        // Declared inside the loop so that a message from an earlier case cannot satisfy this one.
        std::string error;
        EXPECT_FALSE(SpriteAtlas::Load("x", png.data(), png.size(), c.desc, &error)) << c.desc;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
    std::string error;
    // Ten bytes cut the PNG off just after its 8-byte signature. The descriptor is valid here, so
    // the failure comes from the picture, and the message must name the atlas.
    EXPECT_FALSE(SpriteAtlas::Load("x", png.data(), 10, R"({"sprites": []})", &error));
    EXPECT_NE(error.find("atlas 'x'"), std::string::npos);
}

TEST(Shader, NamesGiveSharedObjectsAndUnknownNamesFallBackOnce) {
    const Shader* d = Shader::Find("Sprites/Diffuse");
    // The name is put together at run time, so the lookup has to compare text; matching the
    // literal's address would not find the same object.
    EXPECT_EQ(d, Shader::Find(std::string("Sprites/") + "Diffuse"));
    EXPECT_EQ(d->Kind(), ShaderKind::Diffuse);
    EXPECT_TRUE(Shader::Find("Sprites/DiffuseWaterFill")->HasFill());
    EXPECT_TRUE(Shader::Find("Sprites/DiffuseWaterFill")->HasWater());
    EXPECT_FALSE(Shader::Find("Sprites/Default")->IsLit());
    LogCapture log;
    // The warning comes only with the first lookup of an unknown name, so this needs a name that
    // nothing looked up earlier in the process.
    EXPECT_EQ(Shader::Find("Art/Glow"), Shader::Default());
    EXPECT_TRUE(log.Contains("Art/Glow"));
    log.Clear();
    EXPECT_EQ(Shader::Find("Art/Glow"), Shader::Default());
    EXPECT_FALSE(log.Contains("Art/Glow")) << "logged once";
}

TEST(Material, SwitchingTheShaderKeepsTheFloatsAndCopiesAreIndependent) {
    World world;
    auto* r = world.CreateNode("cup")->AddComponent<SpriteRenderer>();
    r->material.SetShader("Sprites/Diffuse");
    r->material.SetFloat("_WaterHeight", 2.5f);
    r->material.SetShader(Shader::Find("Sprites/DiffuseWater"));
    EXPECT_EQ(r->material.GetShader(), Shader::Find("Sprites/DiffuseWater"));
    EXPECT_FLOAT_EQ(r->material.GetFloat("_WaterHeight"), 2.5f);
    // "_Fill" was never set, so the second argument comes back as the fallback.
    EXPECT_FLOAT_EQ(r->material.GetFloat("_Fill", 1.0f), 1.0f);

    Node* copy = world.Instantiate(r->GetNode(), nullptr);
    auto* r2 = copy->GetComponent<SpriteRenderer>();
    ASSERT_TRUE(r2);
    r2->material.SetFloat("_WaterHeight", 9);
    EXPECT_FLOAT_EQ(r->material.GetFloat("_WaterHeight"), 2.5f) << "a float affects its own renderer only";

    // Equal sets of floats set in another order still batch together.
    Material a, b;
    a.SetFloat("_Fill", 0.5f);
    a.SetFloat("_StartY", 0.1f);
    b.SetFloat("_StartY", 0.1f);
    b.SetFloat("_Fill", 0.5f);
    EXPECT_TRUE(a.SameAs(b));
    b.SetFloat("_Fill", 0.6f);
    EXPECT_FALSE(a.SameAs(b));
    world.Clear();
}

TEST(RenderComponents, FactoriesReadNamedFieldsAndReportUnknownOnes) {
    // Must run before the first lookup below, which expects the factories to be in the registry.
    RegisterRenderComponents();
    RenderTest::FakeContext ctx;
    auto tex = RenderTest::Solid(4, 4, {255, 255, 255, 255});
    ctx.sprites["cup"] = Sprite::FromTexture(tex, "cup");

    // Builds a component straight from JSON text, without a node. The context is captured by
    // reference, so warnings from successive calls pile up in it until they are cleared.
    auto make = [&](const char* type, const char* text) {
        const ComponentFactory* f = ComponentRegistry::Find(type);
        EXPECT_TRUE(f) << type;
        return (*f)(nlohmann::json::parse(text), ctx);
    };
    // The hex digits are in RGBA order: FF, 80, 00, 40 give 255, 128, 0, 64. "colour" is the one
    // field meant to be unknown.
    auto c =
        make("SpriteRenderer", R"({"sprite": "cup", "color": "#FF800040", "sortingOrder": 3, "flipX": true,
        "shader": "Sprites/DiffuseFill", "floats": {"_Fill": 0.25}, "colour": 1})");
    auto* sr = dynamic_cast<SpriteRenderer*>(c.get());
    ASSERT_TRUE(sr);
    EXPECT_EQ(sr->sprite, ctx.sprites["cup"]);
    EXPECT_EQ(sr->color, (Color32{255, 128, 0, 64}));
    EXPECT_EQ(sr->sortingOrder, 3);
    EXPECT_TRUE(sr->flipX);
    EXPECT_EQ(sr->material.GetShader(), Shader::Find("Sprites/DiffuseFill"));
    EXPECT_FLOAT_EQ(sr->material.GetFloat("_Fill"), 0.25f);
    EXPECT_TRUE(ctx.Warned("unknown field 'colour'"));

    ctx.warnings.clear();
    // A missing sprite, a colour with two numbers and text in place of a number: each must leave
    // its own warning, and the call must still return normally.
    make("SpriteRenderer", R"({"sprite": "lid", "color": [1, 2], "sortingOrder": "front"})");
    EXPECT_TRUE(ctx.Warned("sprite 'lid' not found"));
    EXPECT_TRUE(ctx.Warned("'color'"));
    EXPECT_TRUE(ctx.Warned("'sortingOrder'"));

    ctx.warnings.clear();
    // Giving "startColor2" is enough to select the random mode; no field names it. A pair of
    // speeds is read as minimum and maximum, and each colour key is a time followed by r, g, b, a
    // from 0 to 255.
    auto p = make("ParticleSystem", R"({"duration": 2, "looping": false, "startSpeed": [1, 3],
        "startColor": [255, 0, 0, 255], "startColor2": [0, 0, 255, 255], "bursts": [{"time": 0, "count": 5}],
        "shape": "circle", "radius": 0.3, "simulationSpace": "world", "sizeOverLife": [[0, 1], [1, 0]],
        "colorOverLife": [[0, 255, 255, 255, 255], [1, 255, 255, 255, 0]], "seed": 7, "shape2": 1})");
    auto* ps = dynamic_cast<ParticleSystem*>(p.get());
    ASSERT_TRUE(ps);
    EXPECT_FLOAT_EQ(ps->duration, 2);
    EXPECT_FALSE(ps->looping);
    EXPECT_FLOAT_EQ(ps->startSpeed.max, 3);
    EXPECT_EQ(ps->startColorMode, StartColorMode::RandomBetweenTwoColors);
    ASSERT_EQ(ps->bursts.size(), 1u);
    EXPECT_EQ(ps->bursts[0].count, 5);
    EXPECT_EQ(ps->shape, ParticleShape::Circle);
    EXPECT_EQ(ps->simulationSpace, SimulationSpace::World);
    ASSERT_EQ(ps->colorOverLife.size(), 2u);
    EXPECT_FLOAT_EQ(ps->colorOverLife[1].color.a, 0);
    // Exactly one warning, for "shape2", proves that every other field above was recognised.
    EXPECT_EQ(ctx.warnings.size(), 1u);
    EXPECT_TRUE(ctx.Warned("'shape2'"));

    auto l = make("Light", R"({"intensity": 0.4, "ambient": 0.5, "color": [255, 128, 0]})");
    auto* light = dynamic_cast<Light*>(l.get());
    ASSERT_TRUE(light);
    // The factor is ambient + intensity * colour for each channel: red 0.5 + 0.4 = 0.9, green 0.5
    // + 0.4 * 128 / 255, about 0.70, and blue 0.5 + 0 = 0.5.
    Color f = light->Factor();
    EXPECT_FLOAT_EQ(f.r, 0.9f);
    EXPECT_NEAR(f.g, 0.5f + 0.4f * 128 / 255.0f, 1e-5);
    EXPECT_FLOAT_EQ(f.b, 0.5f);
    auto cam = make("Camera", R"({"orthographicSize": 3, "farClip": 20})");
    EXPECT_FLOAT_EQ(dynamic_cast<Camera*>(cam.get())->orthographicSize, 3);
    // "nearClip" is not in the JSON, so this is the component's own default.
    EXPECT_FLOAT_EQ(dynamic_cast<Camera*>(cam.get())->nearClip, 0.3f);
}
