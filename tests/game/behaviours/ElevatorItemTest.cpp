// The elevator: its call button shows pressed while touched; an empty cabin, or one whose place does
// not read, answers a tap with the error sound; with a rider the touches are blocked, the doors close
// in one second and 1.6 s after the tap the ride to its place is asked for, once.
#include <gtest/gtest.h>

#include "game/behaviours/switches/ElevatorItem.h"
#include "game/core/GameEvent.h"
#include "tests/game/behaviours/BehaviourTestSupport.h"

using BehavioursTest::Heard;
using BehavioursTest::TakeSounds;
using Game::Behaviours::ElevatorItem;
using Game::Core::GameEvent;

namespace {

// The four entries differ only in model and scriptParams. "3" and "5" read as places, while
// "third" and "20" both leave changeSceneId unset, so one covers text that is no number and the
// other a number that gives no place.
const char* CATALOGUE = R"({"defaults": {"scale": 1.0, "canDrag": false}, "items": [
    {"id": 7301, "name": "elevator", "model": "Elevator", "scriptType": 73, "scriptParams": "3"},
    {"id": 7302, "name": "elevator to nowhere", "model": "Elevator", "scriptType": 73, "scriptParams": "third"},
    {"id": 7303, "name": "elevator to the map", "model": "Elevator", "scriptType": 73, "scriptParams": "20"},
    {"id": 7304, "name": "bare elevator", "model": "Cabin", "scriptType": 73, "scriptParams": "5"}]})";
// BtnDown and BtnUp share one position and start as inactive and active, so only one of them is
// drawn at a time. The doors start at x -2.33 and 2.33, and each travels 1.4 inwards to stop at
// 0.93 from the middle.
const char* ELEVATOR = R"({"name": "Elevator", "children": [{"name": "Model", "components": [
    {"type": "SpriteRenderer", "sprite": "table"}, {"type": "BoxCollider", "size": [5, 4]}],
    "children": [
      {"name": "LeftDoor", "pos": [-2.33, 0, 0], "components": [{"type": "SpriteRenderer", "sprite": "ghost"}]},
      {"name": "RightDoor", "pos": [2.33, 0, 0], "components": [{"type": "SpriteRenderer", "sprite": "ghost"}]},
      {"name": "BtnDown", "pos": [3, 0, 0], "components": [{"type": "SpriteRenderer", "sprite": "sparkle"}], "active": false},
      {"name": "BtnUp", "pos": [3, 0, 0], "components": [{"type": "SpriteRenderer", "sprite": "ball"}]},
      {"name": "Mask", "components": [{"type": "SpriteRenderer", "sprite": "ghost"}]}]}]})";
const char* CABIN = R"({"name": "Cabin", "children": [{"name": "Model", "components": [
    {"type": "SpriteRenderer", "sprite": "table"}, {"type": "BoxCollider", "size": [5, 4]}]}]})";

const std::vector<std::string> EVENTS = {GameEvent::CAN_TOUCH_UI, GameEvent::CAN_TOUCH_SCENE,
                                         GameEvent::CHANGE_SCENE_BY_ELEVATOR};

struct Elevator : BehavioursTest::BehaviourPlace {
    void SetUp() override { Open(CATALOGUE, {{"Elevator", ELEVATOR}, {"Cabin", CABIN}}); }
    /// An elevator of id with a cup inside.
    ElevatorItem* Ridden(int id, Engine::Vec2 at) {
        // The cup is made at the cabin's own position and attached as a placed item, which is what
        // makes the cabin count as ridden.
        auto* elevator = Make<ElevatorItem>(id, at);
        Game::Items::BaseItem* cup = place->CreateItem(2002, at, 0);
        EXPECT_TRUE(
            elevator->AttachItem(cup, Game::Scene::DepthType::Behind, Game::Items::AttachType::Place, false));
        // Drains the sounds made while the cup was put in, so that a later check hears only the
        // tap.
        TakeSounds();
        return elevator;
    }
};

}  // namespace

TEST_F(Elevator, TheCallButtonShowsPressedWhileTouched) {
    auto* elevator = Make<ElevatorItem>(7301);
    ASSERT_TRUE(elevator && elevator->btnDown && elevator->btnUp);
    // The template gives both nodes z 0, so these offsets come from the elevator's own setup. The
    // pressed button gets twice the mask's offset, which keeps the two from sharing a depth.
    EXPECT_FLOAT_EQ(elevator->btnDown->LocalPosition().z, -2e-5f);
    EXPECT_FLOAT_EQ(elevator->model->FindChild("Mask")->LocalPosition().z, -1e-5f);
    Game::Scene::TouchEventData touch(0);
    elevator->TouchDown(touch);
    EXPECT_TRUE(elevator->btnDown->ActiveSelf());
    EXPECT_FALSE(elevator->btnUp->ActiveSelf());
    EXPECT_TRUE(Heard(TakeSounds(), "sound_btn_start"));
    elevator->TouchUp(touch);
    EXPECT_FALSE(elevator->btnDown->ActiveSelf());
    EXPECT_TRUE(elevator->btnUp->ActiveSelf());
}

TEST_F(Elevator, AnEmptyCabinOrOneWithoutAPlaceAnswersWithTheErrorSound) {
    BehavioursTest::EventRecorder events(EVENTS);
    auto* empty = Make<ElevatorItem>(7301);
    Tap(empty);
    EXPECT_TRUE(Heard(TakeSounds(), "sound_error"));
    // The ids give x 16 and x 24. That is 8 apart, wider than the 5-wide collider, so the two
    // cabins do not overlap.
    for (int id : {7302, 7303}) {
        ElevatorItem* elevator = Ridden(id, {float(id - 7300) * 8, 0});
        EXPECT_FALSE(elevator->changeSceneId) << id;
        Tap(elevator);
        auto sounds = TakeSounds();
        EXPECT_TRUE(Heard(sounds, "sound_error")) << id;
        EXPECT_FALSE(Heard(sounds, "sound_elevator_close")) << id;
        EXPECT_EQ(elevator->anim, ElevatorItem::Anim::Static) << id;
    }
    // Two seconds is longer than the 1.6 s delay, so a ride that had been started by mistake would
    // have shown up by now.
    Frames(2);
    EXPECT_TRUE(events.seen.empty());
}

TEST_F(Elevator, WithARiderTheDoorsCloseAndAfterOnePointSixSecondsThePlaceChangesOnce) {
    BehavioursTest::EventRecorder events(EVENTS);
    ElevatorItem* elevator = Ridden(7301, {0, 0});
    EXPECT_EQ(elevator->changeSceneId, 3);
    Tap(elevator);
    EXPECT_TRUE(Heard(TakeSounds(), "sound_elevator_close"));
    // The size is asserted before the entries are read by index. The order matters too: the UI is
    // blocked first, then the scene, and no ride is asked for yet.
    ASSERT_EQ(events.seen.size(), 2u);
    EXPECT_EQ(events.seen[0].name, GameEvent::CAN_TOUCH_UI);
    EXPECT_EQ(events.seen[1].name, GameEvent::CAN_TOUCH_SCENE);
    for (const auto& e : events.seen) EXPECT_EQ(e.payload.AsBool(true), false);

    Frames(0.5f);
    // Half a second at 1.4 units a second is 0.7, and 2.33 - 0.7 = 1.63. The tolerance covers
    // about 0.02 s of travel, as the doors move in frame steps.
    EXPECT_NEAR(elevator->leftDoor->LocalPosition().x, -1.63f, 0.03f);
    EXPECT_NEAR(elevator->rightDoor->LocalPosition().x, 1.63f, 0.03f);
    Tap(elevator);  // riding: a tap starts nothing more
    EXPECT_FALSE(Heard(TakeSounds(), "sound_elevator_close"));
    // This brings the ride to 1.05 s, just past the one-second slide, so the doors must stand at
    // their stops: 2.33 - 1.4 = 0.93.
    Frames(0.55f);
    EXPECT_FLOAT_EQ(elevator->leftDoor->LocalPosition().x, -0.93f);
    EXPECT_FLOAT_EQ(elevator->rightDoor->LocalPosition().x, 0.93f);
    Frames(0.5f);  // 1.55 s
    EXPECT_EQ(events.Count(GameEvent::CHANGE_SCENE_BY_ELEVATOR), 0u);
    // From 1.55 s to 1.65 s, which brackets the 1.6 s moment closely from both sides.
    Frames(0.1f);
    ASSERT_EQ(events.Count(GameEvent::CHANGE_SCENE_BY_ELEVATOR), 1u);
    EXPECT_EQ(events.seen.back().payload.AsInt(), 3);
    EXPECT_EQ(elevator->anim, ElevatorItem::Anim::Static);
    // A further second shows that the request is not repeated, neither by the timer nor by the tap
    // made during the ride.
    Frames(1);
    EXPECT_EQ(events.Count(GameEvent::CHANGE_SCENE_BY_ELEVATOR), 1u);

    // A cabin drawn without doors or button still rides.
    ElevatorItem* bare = Ridden(7304, {20, 0});
    // The Cabin template has no doors, buttons or mask, so touching it must work without them. The
    // touch is made by hand here, and its release starts the ride.
    Game::Scene::TouchEventData touch(0);
    bare->TouchDown(touch);
    bare->TouchUp(touch);
    Frames(1.7f);
    // The first ride asked for 3, so a 5 in the last event can only come from this cabin.
    EXPECT_EQ(events.seen.back().payload.AsInt(), 5);
}
