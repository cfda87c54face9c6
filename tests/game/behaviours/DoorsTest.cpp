// The sliding door (a one-second slide between x 0 and 3.74) and the suitcase (two looks, its inside
// there only while open, the collider shapes swapped at each change).
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "game/behaviours/containers/SlidingDoorItem.h"
#include "game/behaviours/containers/SuitcaseItem.h"
#include "ContainerTestSupport.h"

using BehavioursTest::TakeSounds;
using Game::Behaviours::SlidingDoorItem;
using Game::Behaviours::SuitcaseItem;
using Game::Items::AttachType;
using Game::Items::BaseItem;
using Game::Scene::DepthType;

namespace {

// Only the suitcase can take things in and be dragged; the sliding door is fixed and has no
// inside.
const char* CATALOGUE = R"({"defaults": {"scale": 1.0, "canDrag": true}, "items": [
    {"id": 24401, "name": "sliding door", "model": "SlidingDoor", "scriptType": 8, "canDrag": false},
    {"id": 24402, "name": "suitcase", "model": "Suitcase", "scriptType": 62, "canPlaceTypes": [1],
     "placeSortType": 0}]})";
// The mask is drawn at z 0.5, so the value checked in the test must have been set by the
// behaviour.
const char* SLIDING_DOOR = R"({"name": "SlidingDoor", "children": [
    {"name": "Model", "pos": [0, 1.5, 0], "components": [{"type": "SpriteRenderer", "sprite": "table"},
      {"type": "BoxCollider", "size": [3.7, 3]}]},
    {"name": "Mask", "pos": [0, 1.5, 0.5], "components": [{"type": "SpriteRenderer", "sprite": "table_back"}]}]})";
// Drawn with the open suitcase's collider; "CloseColl" holds the closed one's.
const char* SUITCASE = R"({"name": "Suitcase", "children": [{"name": "Model", "pos": [0, 0.4, 0],
    "components": [{"type": "BoxCollider", "offset": [0, 0.2], "size": [1.6, 1.2]}],
    "children": [
      {"name": "Open", "components": [{"type": "SpriteRenderer", "sprite": "table"}]},
      {"name": "Close", "components": [{"type": "SpriteRenderer", "sprite": "table_front"}]},
      {"name": "CloseColl", "components": [{"type": "BoxCollider", "size": [1.6, 0.8]}]},
      {"name": "PlatformInside", "pos": [0, 0.2, 0],
       "components": [{"type": "BoxCollider", "size": [1.4, 0.6], "isTrigger": true}]}]}]})";

// ModelX reads the model's local x, because the door slides its model inside the item's node.
struct Doors : ContainersTest::ContainerPlace {
    void SetUp() override { OpenWith(CATALOGUE, {{"SlidingDoor", SLIDING_DOOR}, {"Suitcase", SUITCASE}}); }
    static float ModelX(BaseItem* i) { return i->model->LocalPosition().x; }
};

}  // namespace

// Drives the door with Slide, which calls its late step directly in frames of 1/64 s. Those
// fractions add up without rounding, so both ends can be compared exactly.
TEST_F(Doors, TheSlidingDoorSlidesAcrossInOneSecondAndIgnoresTapsOnTheWay) {
    auto* door = Make<SlidingDoorItem>(24401);
    ASSERT_TRUE(door);
    EXPECT_EQ(ModelX(door), 0);
    EXPECT_FLOAT_EQ(door->GetNode()->FindChild("Mask")->LocalPosition().z, -0.00001f);

    Tap(door);
    // The state names the side the door is heading for and changes with the tap; it is the
    // animation value that tells whether the door is still on its way.
    EXPECT_EQ(door->state, SlidingDoorItem::State::Right);
    EXPECT_EQ(TakeSounds(), std::vector<std::string>{"sound_sliding_door"});
    // 32 frames of 1/64 s are half a second, and half of 3.74 is 1.87.
    Slide(door, 0.5f);
    EXPECT_NEAR(ModelX(door), 1.87f, 0.01f);  // a straight lerp: half way at half time
    // A tap on the way must neither sound nor turn the door round.
    Tap(door);
    EXPECT_TRUE(TakeSounds().empty());
    EXPECT_EQ(door->anim, SlidingDoorItem::Anim::MoveRight);
    // The second half brings the count to 64 frames, exactly one second, so the door stands at its
    // end and the animation is over.
    Slide(door, 0.5f);
    EXPECT_EQ(ModelX(door), 3.74f);
    EXPECT_EQ(door->anim, SlidingDoorItem::Anim::Static);
    EXPECT_EQ(Pack(door).value("33", -1), 1);

    Tap(door);
    Slide(door, 0.25f);
    // A quarter of the way back leaves three quarters of the distance: 3.74 * 0.75 = 2.805.
    EXPECT_NEAR(ModelX(door), 3.74f * 0.75f, 0.01f);
    Slide(door, 0.75f);
    EXPECT_EQ(ModelX(door), 0);
    // The left state is written out as 0. With the default of -1, a missing key would fail here.
    EXPECT_EQ(Pack(door).value("33", -1), 0);

    // A saved 4 matches neither side and puts the door at x 0. No restored door slides: each
    // stands at its place at once.
    for (auto [saved, x] : {std::pair{1, 3.74f}, std::pair{0, 0.0f}, std::pair{4, 0.0f}}) {
        auto* restored = Restore<SlidingDoorItem>(24401, saved);
        ASSERT_TRUE(restored);
        EXPECT_EQ(ModelX(restored), x) << saved;
        EXPECT_EQ(restored->anim, SlidingDoorItem::Anim::Static);
    }
}

// The item has one active body collider, and "CloseColl" stores the shape not in use. Each change
// of state exchanges the two, so an extra or a missing exchange leaves the suitcase with the wrong
// body.
TEST_F(Doors, TheSuitcaseSwapsItsShapeAndHasItsInsideOnlyWhileOpen) {
    auto* bag = Make<SuitcaseItem>(24402, {0, 0});
    BaseItem* cup = place->CreateItem(2002, {0, 0.6f}, 0);
    ASSERT_TRUE(bag && cup);
    Engine::Node* open = bag->model->FindChild("Open");
    Engine::Node* close = bag->model->FindChild("Close");
    auto* closeColl = bag->model->FindChild("CloseColl")->GetComponent<Engine::BoxCollider>();
    EXPECT_EQ(bag->state, SuitcaseItem::State::Close);
    EXPECT_FALSE(open->ActiveSelf());
    EXPECT_TRUE(close->ActiveSelf());
    EXPECT_FALSE(bag->platforms[0]->ActiveSelf());
    // The art gives the body the open shape, so a suitcase that starts shut has already exchanged
    // once: the body is 0.8 high and the store holds the 1.2.
    EXPECT_EQ(bag->coll->Size(), (Engine::Vec2{1.6f, 0.8f}));
    EXPECT_EQ(bag->coll->Offset(), (Engine::Vec2{0, 0}));
    EXPECT_EQ(closeColl->Size(), (Engine::Vec2{1.6f, 1.2f}));
    // The store stays disabled, otherwise its shape would count as a second body.
    EXPECT_FALSE(closeColl->Enabled());

    Tap(bag);
    EXPECT_EQ(bag->state, SuitcaseItem::State::Open);
    EXPECT_TRUE(open->ActiveSelf());
    EXPECT_FALSE(close->ActiveSelf());
    EXPECT_TRUE(bag->platforms[0]->ActiveSelf());
    EXPECT_EQ(bag->coll->Size(), (Engine::Vec2{1.6f, 1.2f}));
    // The offset travels with the size: the open shape sits 0.2 higher than the closed one.
    EXPECT_EQ(bag->coll->Offset(), (Engine::Vec2{0, 0.2f}));
    EXPECT_EQ(Pack(bag).value("33", -1), 1);
    // Setting the state it already has swaps nothing.
    bag->SetState(SuitcaseItem::State::Open);
    // A second exchange would have brought back the height of 0.8.
    EXPECT_EQ(bag->coll->Size(), (Engine::Vec2{1.6f, 1.2f}));

    // What is packed inside goes away with the inside when the suitcase shuts.
    ASSERT_TRUE(bag->AttachItem(cup, DepthType::Front, AttachType::Place, true));
    // Unlike the containers with a door, the suitcase switches the whole platform node on and off,
    // so the check is on the cup's place in the active hierarchy and not on its collider.
    EXPECT_TRUE(cup->GetNode()->ActiveInHierarchy());
    Tap(bag);
    EXPECT_FALSE(cup->GetNode()->ActiveInHierarchy());
    EXPECT_EQ(bag->coll->Size(), (Engine::Vec2{1.6f, 0.8f}));
    // The closed state is written as 0 here, not left out.
    EXPECT_EQ(Pack(bag).value("33", -1), 0);

    // Restored open, the suitcase must end with the shape the art was drawn with, and with its
    // inside there, without a tap.
    auto* restored = Restore<SuitcaseItem>(24402, 1);
    ASSERT_TRUE(restored);
    EXPECT_TRUE(restored->model->FindChild("Open")->ActiveSelf());
    EXPECT_TRUE(restored->platforms[0]->ActiveSelf());
    EXPECT_EQ(restored->coll->Size(), (Engine::Vec2{1.6f, 1.2f}));
}
