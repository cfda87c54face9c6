// The cabinet with two doors on one track: which compartment is open follows from where the two doors
// stand, decided at the tap; the doors slide at 3 units a second and stop exactly at the stops; what
// stands in a shut compartment cannot be touched.
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "game/behaviours/containers/PushPullCabinetItem.h"
#include "ContainerTestSupport.h"

using BehavioursTest::Heard;
using BehavioursTest::TakeSounds;
using Game::Behaviours::PushPullCabinetItem;
using Game::Items::AttachType;
using Game::Items::BaseItem;
using Game::Scene::DepthType;
using State = PushPullCabinetItem::State;
using Anim = PushPullCabinetItem::Anim;

namespace {

const char* CATALOGUE = R"({"defaults": {"scale": 1.0, "canDrag": true}, "items": [
    {"id": 24301, "name": "cabinet", "model": "Cabinet", "scriptType": 20, "canDrag": false,
     "canPlaceTypes": [1], "placeSortType": 2},
    {"id": 24302, "name": "one-shelf cabinet", "model": "OneShelf", "scriptType": 20, "canDrag": false,
     "canPlaceTypes": [1]}]})";
// Doors 1.2 wide standing at x -0.6 and 0.6; three platforms, the last one the right compartment.
const char* CABINET = R"({"name": "Cabinet", "children": [{"name": "Model", "pos": [0, 1, 0],
    "components": [{"type": "SpriteRenderer", "sprite": "table"}, {"type": "BoxCollider", "size": [2.4, 2]}],
    "children": [
      {"name": "Front", "children": [
        {"name": "LeftDoor", "pos": [-0.6, 0, 0], "components": [{"type": "BoxCollider", "size": [1.2, 2]}]},
        {"name": "RightDoor", "pos": [0.6, 0, 0], "components": [{"type": "BoxCollider", "size": [1.2, 2]}]},
        {"name": "Knob", "pos": [0, 1.2, 0], "components": [{"type": "BoxCollider", "size": [0.2, 0.2]}]}]},
      {"name": "LeftColl", "components": [{"type": "BoxCollider", "offset": [-0.6, 0], "size": [1.2, 2]}]},
      {"name": "RightColl", "components": [{"type": "BoxCollider", "offset": [0.6, 0], "size": [1.2, 2]}]},
      {"name": "PlatformLeftTop", "pos": [-0.6, 0.5, 0], "components": [{"type": "BoxCollider", "size": [1, 0.8], "isTrigger": true}]},
      {"name": "PlatformLeftBottom", "pos": [-0.6, -0.5, 0], "components": [{"type": "BoxCollider", "size": [1, 0.8], "isTrigger": true}]},
      {"name": "PlatformRight", "pos": [0.6, 0, 0], "components": [{"type": "BoxCollider", "size": [1, 1.8], "isTrigger": true}]}]}]})";
const char* ONE_SHELF = R"({"name": "OneShelf", "children": [{"name": "Model", "pos": [0, 1, 0],
    "components": [{"type": "BoxCollider", "size": [2.4, 2]}],
    "children": [
      {"name": "Front", "children": [
        {"name": "LeftDoor", "pos": [-0.6, 0, 0], "components": [{"type": "BoxCollider", "size": [1.2, 2]}]},
        {"name": "RightDoor", "pos": [0.6, 0, 0], "components": [{"type": "BoxCollider", "size": [1.2, 2]}]}]},
      {"name": "PlatformOnly", "components": [{"type": "BoxCollider", "size": [2, 1.8], "isTrigger": true}]}]}]})";

struct Cabinet : ContainersTest::ContainerPlace {
    void SetUp() override { OpenWith(CATALOGUE, {{"Cabinet", CABINET}, {"OneShelf", ONE_SHELF}}); }
    static std::vector<bool> PlatformsOn(PushPullCabinetItem* c) {
        std::vector<bool> on;
        for (const auto& p : c->platforms) on.push_back(p->GetComponent<Engine::Collider>()->Enabled());
        return on;
    }
    static float X(const Engine::Handle<Engine::Node>& door) { return door->LocalPosition().x; }
};

}  // namespace

TEST_F(Cabinet, TheDoorsPositionsDecideWhichCompartmentIsOpen) {
    struct Case {
        int left, right;
        std::vector<bool> platforms;
        Engine::Vec2 collOffset, collSize;
    };
    const Case cases[] = {
        {1, 1, {true, true, false}, {0.6f, 0}, {1.2f, 2}},     // both right: the left compartment
        {0, 0, {false, false, true}, {-0.6f, 0}, {1.2f, 2}},   // both left: the right compartment
        {0, 1, {false, false, false}, {0, 0}, {2.4f, 2}},      // apart: all closed
        {1, 0, {false, false, false}, {0, 0}, {2.4f, 2}},      // crossed: all closed
        {7, -1, {false, false, true}, {-0.6f, 0}, {1.2f, 2}},  // no door positions: both read as left
    };
    for (const Case& c : cases) {
        auto data = place->Find(24301);
        auto rec = Game::Items::BaseItem::CreateBasicData(data, 0, 0, 0, false);
        rec->index = place->nextIndex++;
        rec->intParam1 = c.left;
        rec->intParam2 = c.right;
        place->records.push_back(rec);
        auto* cab = dynamic_cast<PushPullCabinetItem*>(place->InitItem(rec));
        ASSERT_TRUE(cab);
        EXPECT_EQ(PlatformsOn(cab), c.platforms) << c.left << c.right;
        EXPECT_EQ(cab->coll->Offset(), c.collOffset) << c.left << c.right;
        EXPECT_EQ(cab->coll->Size(), c.collSize) << c.left << c.right;
        // Each door stands at the stop of its state: -0.6 left, 0.6 right.
        const int left = c.left == 1, right = c.right == 1;
        EXPECT_FLOAT_EQ(X(cab->leftDoor), left ? 0.6f : -0.6f);
        EXPECT_FLOAT_EQ(X(cab->rightDoor), right ? 0.6f : -0.6f);
        nlohmann::ordered_json obj = Pack(cab);
        EXPECT_EQ(obj.value("36", -1), left);
        EXPECT_EQ(obj.value("37", -1), right);
    }
}

TEST_F(Cabinet, ATapSlidesADoorAtThreeUnitsASecondAndTheCompartmentChangesAtOnce) {
    auto* cab = Make<PushPullCabinetItem>(24301);
    ASSERT_TRUE(cab);
    EXPECT_EQ(cab->leftDoorState, State::Left);
    EXPECT_EQ(cab->rightDoorState, State::Right);
    EXPECT_FLOAT_EQ(cab->rightDoor->LocalPosition().z, -0.00001f);
    EXPECT_EQ(PlatformsOn(cab), (std::vector<bool>{false, false, false}));

    Tap(cab, {-0.6f, 1});  // the left door goes right: both right, the left compartment opens now
    EXPECT_EQ(cab->leftDoorState, State::Right);
    EXPECT_EQ(cab->anim, Anim::LeftDoorMoveRight);
    EXPECT_EQ(PlatformsOn(cab), (std::vector<bool>{true, true, false}));
    EXPECT_TRUE(Heard(TakeSounds(), "sound_push_pull_door"));
    Run(cab, 0.2f);
    EXPECT_NEAR(X(cab->leftDoor), -0.6f + 3 * 0.2f, 1e-4f);
    Tap(cab, {0.6f, 1});  // a door is moving: nothing, no sound
    EXPECT_EQ(cab->rightDoorState, State::Right);
    EXPECT_TRUE(TakeSounds().empty());
    Run(cab, 0.3f);
    EXPECT_EQ(X(cab->leftDoor), 0.6f);  // exactly at the stop
    EXPECT_EQ(cab->anim, Anim::Static);

    // Now the door in front at x 0.6 is the right one (drawn in front): it goes left, and the doors
    // stand apart: nothing open.
    Tap(cab, {0.6f, 1});
    EXPECT_EQ(cab->anim, Anim::RightDoorMoveLeft);
    EXPECT_EQ(PlatformsOn(cab), (std::vector<bool>{false, false, false}));
    Run(cab, 1);
    EXPECT_EQ(X(cab->rightDoor), -0.6f);

    // A check area of the cabinet's front that is not a door sounds but moves nothing; a tap on no check area
    // is silent.
    TakeSounds();
    cab->frontMask->FindChild("Knob")->SetLayer(Game::Const::LayerConst::ITEM_CHECK_AREA);
    Tap(cab, {0, 2.2f});
    EXPECT_EQ(cab->anim, Anim::Static);
    EXPECT_TRUE(Heard(TakeSounds(), "sound_push_pull_door"));
    Tap(cab, {5, 5});
    EXPECT_TRUE(TakeSounds().empty());
}

TEST_F(Cabinet, WithFewerThanTwoPlatformsTheCompartmentsAreLeftAlone) {
    auto* cab = Make<PushPullCabinetItem>(24302);
    ASSERT_TRUE(cab);
    ASSERT_EQ(cab->platforms.size(), 1u);
    EXPECT_TRUE(cab->platforms[0]->GetComponent<Engine::Collider>()->Enabled());
    Tap(cab, {-0.6f, 1});
    Run(cab, 1);
    EXPECT_EQ(cab->leftDoorState, State::Right);
    EXPECT_TRUE(cab->platforms[0]->GetComponent<Engine::Collider>()->Enabled());
    EXPECT_EQ(cab->coll->Size(), (Engine::Vec2{2.4f, 2}));
}

TEST_F(Cabinet, WhatStandsInAShutCompartmentCannotBeTouched) {
    auto* cab = Make<PushPullCabinetItem>(24301);
    BaseItem* left = place->CreateItem(2002, {-0.6f, 0.6f}, 0);
    BaseItem* right = place->CreateItem(2002, {0.6f, 0.6f}, 0);
    ASSERT_TRUE(cab && left && right);
    ASSERT_TRUE(cab->AttachItem(left, DepthType::Front, AttachType::Place, true));
    ASSERT_TRUE(cab->AttachItem(right, DepthType::Front, AttachType::Place, true));
    EXPECT_FALSE(left->coll->Enabled());
    EXPECT_FALSE(right->coll->Enabled());

    Tap(cab, {-0.6f, 1});  // both doors right: the left compartment opens at the tap
    EXPECT_TRUE(left->coll->Enabled());
    EXPECT_FALSE(right->coll->Enabled());
    Run(cab, 1);
    Tap(cab, {0.6f, 1});  // the right door goes left: the doors cross, both compartments shut
    EXPECT_FALSE(left->coll->Enabled());

    // From the start, the right door pushed left: the right compartment.
    auto* other = Make<PushPullCabinetItem>(24301, {5, 0});
    BaseItem* inside = place->CreateItem(2002, {5.6f, 0.6f}, 0);
    BaseItem* shut = place->CreateItem(2002, {4.4f, 0.6f}, 0);
    ASSERT_TRUE(other && inside && shut);
    ASSERT_TRUE(other->AttachItem(inside, DepthType::Front, AttachType::Place, true));
    ASSERT_TRUE(other->AttachItem(shut, DepthType::Front, AttachType::Place, true));
    Tap(other, {5.6f, 1});
    EXPECT_TRUE(inside->coll->Enabled());
    EXPECT_FALSE(shut->coll->Enabled());
}
