// The looping effect and sound of a drag: the pooled effect is taken once and kept, loops while the
// item is held and runs out after release; an item without the effect's anchor or pool is skipped.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/World.h"
#include "engine/render/ParticleSystem.h"
#include "game/core/Constants.h"
#include "game/items/TestPlace.h"
#include "game/resources/GamePoolManager.h"
#include "game/items/TouchEventData.h"

using Game::Items::BaseItem;

namespace {

const char* PLACE =
    R"({"name": "Map1", "children": [{"name": "SceneLayer", "children": [{"name": "Item"}]}]})";

// Both entries share one model and one place type; they differ in the effect name. SetUp registers
// a pool for efc_touch_test only, so 21302 names an effect that has an anchor to sit on but no
// pool to come from.
const char* CATALOGUE = R"({
  "defaults": {"scale": 1.0, "canDrag": true},
  "items": [
    {"id": 21301, "name": "sparkling cup", "model": "Cup", "placeType": 1, "dragEfc": "efc_touch_test",
     "dragSound": ["sound_drag"]},
    {"id": 21302, "name": "cup of a missing effect", "model": "Cup", "placeType": 1,
     "dragEfc": "efc_touch_missing"}
  ]
})";

struct DragEffect : ::testing::Test {
    Engine::World world;
    std::unique_ptr<ItemsTest::TestPlace> place;
    void SetUp() override {
        world.CreateNode(Game::Resources::GamePoolManager::CANVAS_NAME);
        place = std::make_unique<ItemsTest::TestPlace>(world);
        place->LoadCatalogue(CATALOGUE);
        place->Build(PLACE);
        Engine::Node* prefab = world.CreateNode("efc_touch_test");
        prefab->AddComponent<Engine::ParticleSystem>();
        prefab->SetActive(false);
        // The pool is keyed by the effect path prefix joined to the bare name, while the
        // catalogue's dragEfc holds the bare name alone. Without the prefix here, the first test
        // would find no effect.
        Game::Resources::GamePoolManager::Instance().InitPrefabPool(
            std::string(Game::Const::PathConst::EFFECT) + "efc_touch_test", prefab, 1);
    }
    // The pool manager is reached through one shared instance, so its pools would carry over into
    // the next test if they were not cleared.
    void TearDown() override {
        Game::Resources::GamePoolManager::Instance().ClearPerfabPool();
        world.Clear();
        place.reset();
    }
    // The anchor is a child of the item's model named DragEfc. Leaving it out gives an item whose
    // catalogue entry asks for an effect but whose model has nowhere to hang it.
    BaseItem* Make(int id, bool anchor) {
        BaseItem* item = place->CreateItem(id, {0, 0}, 0);
        if (anchor) world.CreateNode("DragEfc", item->model.Get());
        return item;
    }
    // Null means either that no effect was taken or that the effect node has no particle system,
    // so callers assert the result before reading its state.
    static Engine::ParticleSystem* Particles(BaseItem* item) {
        Engine::Node* e = item->dragEfc.Get();
        return e ? e->GetComponent<Engine::ParticleSystem>() : nullptr;
    }
};

}  // namespace

TEST_F(DragEffect, TakenOnceLoopsWhileHeldAndRunsOutAfterRelease) {
    BaseItem* cup = Make(21301, true);
    Game::Items::TouchEventData touch(0);
    cup->TouchDown(touch);
    Engine::Node* anchor = cup->model->FindChild("DragEfc");
    ASSERT_TRUE(cup->dragEfc);
    // The effect sits at zero offset under the anchor, and the anchor itself carries the depth
    // shift. Its local z is negative, which puts the effect on the viewer's side of the model.
    EXPECT_EQ(anchor, cup->dragEfc->Parent());
    EXPECT_FLOAT_EQ(-Game::Const::ZAxisConst::ITEM_INSIDE_EFC, anchor->LocalPosition().z);
    EXPECT_EQ((Engine::Vec3{0, 0, 0}), cup->dragEfc->LocalPosition());
    ASSERT_TRUE(Particles(cup));
    EXPECT_TRUE(Particles(cup)->IsLooping());
    EXPECT_TRUE(Particles(cup)->IsPlaying());
    EXPECT_TRUE(cup->audioPlayer);  // the looping drag sound has the item's own player

    cup->TouchUp(touch);
    EXPECT_FALSE(Particles(cup)->IsLooping());
    EXPECT_FALSE(cup->audioPlayer);

    // The node is remembered before the second touch, so the comparison shows that the same effect
    // is started again and not a second one taken from the pool.
    Engine::Node* first = cup->dragEfc.Get();
    cup->TouchDown(touch);
    EXPECT_EQ(first, cup->dragEfc.Get());  // kept for the item's life
    EXPECT_TRUE(Particles(cup)->IsLooping());
    cup->TouchUp(touch);
}

TEST_F(DragEffect, MissingAnchorOrPoolIsSkipped) {
    Game::Items::TouchEventData touch(0);
    BaseItem* noAnchor = Make(21301, false);
    noAnchor->TouchDown(touch);
    EXPECT_FALSE(noAnchor->dragEfc);
    noAnchor->TouchUp(touch);
    BaseItem* noPool = Make(21302, true);
    noPool->TouchDown(touch);
    EXPECT_FALSE(noPool->dragEfc);
    // A missing effect must not block the drag itself: the item still becomes dragged on touch
    // down and is let go on touch up.
    EXPECT_TRUE(noPool->isDrag);
    noPool->TouchUp(touch);
    EXPECT_FALSE(noPool->isDrag);
}
