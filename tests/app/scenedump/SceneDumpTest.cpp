// A hand-made test place built from its template and dumped: the dump's fixed format, named item
// positions, and a screenshot whose drawing order is the depth tree's.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>

#include "app/SceneDump.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "game/items/TestPlace.h"

using Game::Items::BaseItem;

namespace {
Engine::SdlPlatform& Platform() {
    static Engine::SdlPlatform* platform = [] {
        auto* p = new Engine::SdlPlatform();
        Engine::PlatformOptions o;
        o.headless = true;
        o.width = 1024;
        o.height = 600;
        std::string error;
        if (!p->Init(o, error)) ADD_FAILURE() << "headless platform: " << error;
        Engine::SetPlatform(p);
        return p;
    }();
    return *platform;
}

struct PlaceScene : ::testing::Test {
    Engine::World world;
    Engine::Camera* camera = nullptr;
    std::unique_ptr<ItemsTest::TestPlace> place;
    void SetUp() override {
        Platform();
        Engine::Node* cam = world.CreateNode("Main Camera");
        cam->SetLocalPosition({0, 3, -6});
        camera = cam->AddComponent<Engine::Camera>();
        camera->screenSizeOverride = {1024, 600};
        camera->clearColor = {0.85f, 0.93f, 1, 1};
        Engine::Renderer::Get().Install(world);
        place = std::make_unique<ItemsTest::TestPlace>(world);
        place->Build(ItemsTest::ReadFile(ItemsTest::DataPath("place.json")));
    }
    void TearDown() override {
        world.Clear();  // the items leave the place's depth trees before the place goes
        place.reset();
        Engine::Renderer::Get().Uninstall();
    }
    App::SceneDumpState State() const {
        App::SceneDumpState st;
        st.screen = "SCENE_1";
        st.drawer = App::SceneDumpState::Drawer{false, {1000, 300}};
        st.items = place->items;
        return st;
    }
};
}  // namespace

TEST_F(PlaceScene, DumpHasTheFixedFormat) {
    nlohmann::ordered_json d = App::SceneDump::Build(State());
    std::vector<std::string> keys;
    for (auto& [k, v] : d.items()) keys.push_back(k);
    EXPECT_EQ((std::vector<std::string>{"frame", "time", "screen", "loading", "camera", "drawer", "items",
                                        "views", "hash"}),
              keys);
    EXPECT_EQ("SCENE_1", d["screen"]);
    EXPECT_EQ(0, d["camera"]["x"]);
    EXPECT_EQ(3, d["camera"]["y"]);
    ASSERT_EQ(7u, d["items"].size());
    const auto& cup = d["items"][6];
    std::vector<std::string> fields;
    for (auto& [k, v] : cup.items()) fields.push_back(k);
    EXPECT_EQ(
        (std::vector<std::string>{"index", "id", "name", "scriptType", "layer", "mapId", "x", "y", "z",
                                  "screenX", "screenY", "dirX", "parent", "attachType", "state", "record"}),
        fields);
    EXPECT_EQ(10000006, cup["index"]);
    EXPECT_EQ(2002, cup["id"]);
    EXPECT_EQ("cup", cup["name"]);
    EXPECT_EQ(10000005, cup["parent"]);
    EXPECT_EQ(1, cup["attachType"]);
    EXPECT_TRUE(d["items"][4]["parent"].is_null());
    EXPECT_EQ(10000006, cup["record"]["0"]);  // the saved record, keyed as the save keys it
    // The same state gives the same text; a moved item another hash.
    EXPECT_EQ(d.dump(), App::SceneDump::Build(State()).dump());
    place->ItemById(2004)->SetPosition(1.5f, 2);
    EXPECT_NE(d["hash"], App::SceneDump::Build(State())["hash"]);

    auto path = std::filesystem::temp_directory_path() / "zorvo_items_dump.json";
    std::string error;
    ASSERT_TRUE(App::SceneDump::Write(path.string(), State(), error)) << error;
    EXPECT_FALSE(App::SceneDump::Write("/nonexistent-folder/d.json", State(), error));
}

TEST_F(PlaceScene, NamedPositionsAreTheBodyColliderCentresOnScreen) {
    BaseItem* cup = place->ItemById(2002);
    auto at = App::SceneDump::ResolveItemPosition("2002", place->items);
    ASSERT_TRUE(at);
    // The cup's collider centre, through the camera, with the origin at the top left.
    Engine::Vec3 c = cup->coll->GetNode()->TransformPoint({0, 0, 0});
    Engine::Vec3 s = camera->WorldToScreen(c);
    EXPECT_NEAR(s.x, at->x, 0.01);
    EXPECT_NEAR(600 - s.y, at->y, 0.01);
    auto byIndex = App::SceneDump::ResolveItemPosition("#10000006", place->items);
    ASSERT_TRUE(byIndex);
    EXPECT_EQ(*at, *byIndex);
    // The first live item of an id: the second ball once the first is gone.
    auto firstBall = App::SceneDump::ResolveItemPosition("2004", place->items);
    BaseItem* first = place->ItemById(2004);
    first->DestroySelf();
    auto secondBall = App::SceneDump::ResolveItemPosition("2004", place->items);
    ASSERT_TRUE(firstBall && secondBall);
    EXPECT_NE(*firstBall, *secondBall);
    for (const char* bad : {"9999", "#1", "", "#", "abc", "/UILayer/Button", "20x"})
        EXPECT_FALSE(App::SceneDump::ResolveItemPosition(bad, place->items)) << bad;
    // The resolver hands interface paths on.
    auto resolver = App::SceneDump::MakeResolver([this] { return State(); },
                                                 [](const std::string&) {
                                                     return Engine::Vec2{1, 2};
                                                 });
    EXPECT_EQ((Engine::Vec2{1, 2}), *resolver("/MapView/Button"));
    EXPECT_TRUE(resolver("#10000006"));
    EXPECT_FALSE(resolver("#123"));
}

TEST_F(PlaceScene, ScreenshotIsDrawnInTheDepthTreesOrder) {
    // Drawing order of the items' sprites = their z from the depth tree, farthest first.
    auto drawn = Engine::Renderer::Get().CollectWorld();
    std::vector<const BaseItem*> order;
    for (const auto& d : drawn) {
        if (!d.sprite) continue;
        const BaseItem* owner = nullptr;
        for (const Engine::Node* n = d.sprite->GetNode(); n && !owner; n = n->Parent())
            owner = BaseItem::Of(n);
        if (owner && (order.empty() || order.back() != owner)) order.push_back(owner);
    }
    auto pos = [&](int id) {
        return std::find(order.begin(), order.end(), place->ItemById(id)) - order.begin();
    };
    EXPECT_LT(pos(2001), pos(2003));  // table, then the plate on it, then the cup on the plate
    EXPECT_LT(pos(2003), pos(2002));
    float lastZ = 1e9f;
    for (const auto& d : drawn) {
        EXPECT_LE(d.z, lastZ);
        lastZ = d.z;
    }
    if (!Engine::Renderer::Get().HasDevice()) GTEST_SKIP() << "no drawing context";
    Engine::Renderer::Get().RenderFrame();
    auto path = std::filesystem::path(ZORVO_BINARY_DIR) / "items_test_place.png";
    ASSERT_TRUE(Engine::Renderer::Get().SaveScreenshot(path.string()));
    std::vector<uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(Engine::Renderer::Get().ReadFrame(rgba, w, h));
    // The cup's colour shows at its collider centre: it is drawn over the plate and the table.
    auto at = App::SceneDump::ResolveItemPosition("2002", place->items);
    ASSERT_TRUE(at);
    const size_t i = (size_t(at->y * h / 600) * size_t(w) + size_t(at->x * w / 1024)) * 4;
    EXPECT_NEAR(220, rgba[i], 3);
    EXPECT_NEAR(40, rgba[i + 1], 3);
}
