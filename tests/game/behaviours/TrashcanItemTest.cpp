// The bin: what stands at or above its destroy point may be swallowed, what is lower may not; each
// swallow gives one squash that ends exactly at the bin's resting scale.
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/behaviours/ItemScriptTypeTable.h"
#include "game/behaviours/containers/TrashcanItem.h"
#include "game/items/TestPlace.h"

using Game::Behaviours::TrashcanItem;
using Game::Items::BaseItem;

namespace {

const char* PLACE =
    R"({"name": "Map1", "children": [{"name": "SceneLayer", "children": [{"name": "Item"}]}]})";
// A scale other than 1 matters here: it shows that the destroy point follows the bin's scale and
// that a squash returns to 0.8, not to 1.
const char* CATALOGUE = R"({"defaults": {"scale": 1.0, "canDrag": true}, "items": [
    {"id": 2201, "name": "bin", "model": "Bin", "scriptType": 49, "canDrag": false, "scale": 0.8}]})";
// DestroyPoint is a child of Model, so its height above the bin's root is 0.45 + 0.2 before
// scaling.
const char* BIN = R"({"name": "Bin", "children": [{"name": "Model", "pos": [0, 0.45, 0],
    "components": [{"type": "SpriteRenderer", "sprite": "table"}, {"type": "BoxCollider", "size": [0.7, 0.9]}],
    "children": [{"name": "DestroyPoint", "pos": [0, 0.2, 0]}]}]})";

struct Trashcan : ::testing::Test {
    Engine::World world;
    std::unique_ptr<ItemsTest::TestPlace> place;
    void SetUp() override {
        place = std::make_unique<ItemsTest::TestPlace>(world);
        place->LoadCatalogue(CATALOGUE);
        // The node tree is wrapped in the stored form, with its format number and root, and turned
        // back into text for the loader.
        nlohmann::json stored = {{"format", 1}, {"root", nlohmann::json::parse(BIN)}};
        std::string error;
        place->models["Bin"] = Engine::TemplateAsset::FromJson("Bin", stored.dump(), {}, &error);
        ASSERT_TRUE(place->models["Bin"]) << error;
        place->Build(PLACE);
        // No application loop runs in these tests, so the frame time is set by hand for LateUpdate
        // to step by.
        Engine::Time::deltaTime = 1.0f / 60.0f;
    }
    void TearDown() override {
        // The world is emptied while the place still exists, so the items are not left behind by
        // the place that made them.
        world.Clear();
        place.reset();
    }
};

}  // namespace

TEST_F(Trashcan, ScriptType49IsTheBinAndItSwallowsFromItsDestroyPointUp) {
    BaseItem* made = place->CreateItem(2201, {3, 1}, 0);
    auto* bin = dynamic_cast<TrashcanItem*>(made);
    ASSERT_TRUE(bin);
    // Destroy point: 1 + 0.8 * (0.45 + 0.2) = 1.52 in the world.
    const float rim = bin->destoryPoint->Position().y;
    EXPECT_NEAR(rim, 1.52f, 1e-4f);
    struct Case {
        float y;
        bool swallowed;
    };
    // The middle case stands exactly at the rim and must count as inside, while 0.01 lower must
    // not.
    for (Case c : {Case{rim + 0.5f, true}, Case{rim, true}, Case{rim - 0.01f, false}}) {
        BaseItem* cup = place->CreateItem(2002, {3, c.y}, 0);
        ASSERT_TRUE(cup);
        EXPECT_EQ(bin->CanDestroyItem(cup), c.swallowed) << c.y;
    }
    // A null item is a valid question, answered with no.
    EXPECT_FALSE(bin->CanDestroyItem(nullptr));
}

TEST_F(Trashcan, ASwallowSquashesTheBinOnceAndLeavesItAtRest) {
    auto* bin = dynamic_cast<TrashcanItem*>(place->CreateItem(2201, {3, 1}, 0));
    ASSERT_TRUE(bin);
    const Engine::Vec3 rest = bin->GetNode()->LocalScale();
    bin->PlayDestroyShakeAnim();
    // The start values lie outside the expected range, so the first frame replaces both.
    float widest = 0, lowest = 10;
    // Thirty steps of 1/60 make half a second, by which time the squash must be over.
    for (int i = 0; i < 30; ++i) {
        bin->LateUpdate();
        const Engine::Vec3 s = bin->GetNode()->LocalScale();
        // Measured against the resting scale, so 1.1 means a tenth wider whatever the catalogue's
        // scale is.
        widest = std::max(widest, s.x / rest.x);
        lowest = std::min(lowest, s.y / rest.y);
    }
    // The tolerance allows for the peak falling between two frames.
    EXPECT_NEAR(widest, 1.1f, 0.02f);
    EXPECT_NEAR(lowest, 0.9f, 0.02f);
    EXPECT_EQ(bin->anim, TrashcanItem::Anim::Static);
    // Tighter than the peak checks: a small leftover would build up with each swallow.
    EXPECT_FLOAT_EQ(bin->GetNode()->LocalScale().x, rest.x);
    EXPECT_FLOAT_EQ(bin->GetNode()->LocalScale().y, rest.y);
    // At rest it never moves by itself: its frame step touches nothing.
    const Engine::Vec3 p = bin->GetNode()->Position();
    // Asks for a fall from y 1 to y 0, which would show as a changed position after the next step
    // if the bin obeyed it.
    bin->FreeFall({3, 1}, {3, 0}, false);
    bin->LateUpdate();
    EXPECT_EQ(bin->GetNode()->Position(), p);
}
