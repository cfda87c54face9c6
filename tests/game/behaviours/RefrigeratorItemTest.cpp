// The two-door fridge: one door at a time, a tap on either door shuts the open one, and the fridge's
// collider and shelf take the shape of each state (the open half a shelf, the other half solid, what
// stands behind its door out of reach).
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "game/behaviours/containers/RefrigeratorItem.h"
#include "game/components/FrameAnimation.h"
#include "game/core/Constants.h"
#include "ContainerTestSupport.h"

using BehavioursTest::TakeSounds;
using Game::Behaviours::RefrigeratorItem;
using Game::Items::AttachType;
using Game::Items::BaseItem;
using Game::Scene::DepthType;
using State = RefrigeratorItem::State;

namespace {

// A single fridge is enough, as each test makes its own and drives it through its states.
const char* CATALOGUE = R"({"defaults": {"scale": 1.0, "canDrag": true}, "items": [
    {"id": 24201, "name": "fridge", "model": "Fridge", "scriptType": 41, "type": 10, "canDrag": false,
     "canPlaceTypes": [1], "placeSortType": 0}]})";
// Each door animation has three pictures at 0.1 s, so frame 2 is the fully open door and a 0.3 s
// wait covers a whole swing. The layers of the doors and the shape of the shelf are left for the
// fridge to set.
const char* FRIDGE = R"({"name": "Fridge", "children": [{"name": "Model", "pos": [0, 1, 0],
    "components": [{"type": "SpriteRenderer", "sprite": "table"},
                   {"type": "BoxCollider", "offset": [0, -0.2], "size": [5.34, 1.49]}],
    "children": [
      {"name": "Front", "children": [{"name": "Anim", "children": [
        {"name": "LeftAnim", "components": [{"type": "SpriteRenderer", "sprite": "table_front"},
          {"type": "FrameAnimation", "sprites": ["table_front", "plate", "cup"], "interval": 0.1}]},
        {"name": "RightAnim", "components": [{"type": "SpriteRenderer", "sprite": "table_front"},
          {"type": "FrameAnimation", "sprites": ["table_front", "ball", "cup"], "interval": 0.1}]}]}]},
      {"name": "LeftDoor", "pos": [-1.3, 0, 0], "components": [{"type": "BoxCollider", "size": [2.5, 1.4]}]},
      {"name": "RightDoor", "pos": [1.3, 0, 0], "components": [{"type": "BoxCollider", "size": [2.5, 1.4]}]},
      {"name": "PlatformShelf", "components": [{"type": "BoxCollider", "size": [5, 1.4], "isTrigger": true}],
       "children": [{"name": "Surface", "pos": [0, -0.6, 0], "components": [{"type": "BoxCollider", "size": [5, 0.1]}]}]}]}]})";

// World points for a fridge at the origin, whose Model stands at y 1. The doors cover x -2.55 to
// -0.05 and 0.05 to 2.55, so x 0 falls in the narrow gap between them.
const Engine::Vec2 LEFT_DOOR{-1.3f, 1}, RIGHT_DOOR{1.3f, 1}, NOT_A_DOOR{0, 1.7f};

struct Fridge : ContainersTest::ContainerPlace {
    void SetUp() override { OpenWith(CATALOGUE, {{"Fridge", FRIDGE}}); }
    // The template has one platform, so the front one is the shelf. The list must not be empty
    // when this is called.
    static Engine::BoxCollider* Shelf(RefrigeratorItem* f) {
        return f->platforms.front()->GetComponent<Engine::BoxCollider>();
    }
    // Checks the fridge's own collider and the shelf together, because each state sets both and a
    // change to one alone would leave a half both solid and usable.
    static void ExpectColliders(RefrigeratorItem* f, State s) {
        struct Row {
            State state;
            Engine::Vec2 offset, size;
            bool shelfOn;
            Engine::Vec2 shelfOffset, shelfSize;
        };
        // The rows are picked by the state's number, so their order must stay Close, LeftOpen,
        // RightOpen. With the left side open the solid part spans x -0.245 to 2.665 (1.21 plus or
        // minus 1.455) and the shelf -2.575 to 0.335, so the two overlap slightly in the middle.
        const Row rows[] = {
            {State::Close, {0, -0.2f}, {5.34f, 1.49f}, false, {}, {}},
            {State::LeftOpen, {1.21f, -0.2f}, {2.91f, 1.49f}, true, {-1.12f, -0.2f}, {2.91f, 1.49f}},
            {State::RightOpen, {-1.12f, -0.2f}, {2.94f, 1.49f}, true, {1.21f, -0.2f}, {2.94f, 1.49f}},
        };
        const Row& r = rows[int(s)];
        EXPECT_EQ(f->coll->Offset(), r.offset) << int(s);
        EXPECT_EQ(f->coll->Size(), r.size) << int(s);
        EXPECT_EQ(Shelf(f)->Enabled(), r.shelfOn) << int(s);
        // A closed fridge has its shelf switched off, so the shape it was left with does not
        // matter and is not compared.
        if (r.shelfOn) {
            EXPECT_EQ(Shelf(f)->Offset(), r.shelfOffset) << int(s);
            EXPECT_EQ(Shelf(f)->Size(), r.shelfSize) << int(s);
        }
    }
    static bool Shown(Game::Components::FrameAnimation* a) { return a->GetNode()->ActiveSelf(); }
};

}  // namespace

TEST_F(Fridge, TheSecondDoorCannotOpenWhileTheFirstIsOpenItShutsIt) {
    auto* f = Make<RefrigeratorItem>(24201);
    ASSERT_TRUE(f && f->leftAnim && f->rightAnim);
    // The template names no layer for the door, so the fridge itself put it on the check-area
    // layer.
    EXPECT_EQ(f->leftDoor->Layer(), Game::Const::LayerConst::ITEM_CHECK_AREA);
    EXPECT_FLOAT_EQ(f->animTrans->LocalPosition().z, -0.00001f);
    ExpectColliders(f, State::Close);

    Tap(f, LEFT_DOOR);
    EXPECT_EQ(f->state, State::LeftOpen);
    // Comparing the whole list, not just looking for a name, also proves that the tap made a
    // single sound.
    EXPECT_EQ(TakeSounds(), std::vector<std::string>{"sound_refrigerator_open"});
    EXPECT_TRUE(Shown(f->leftAnim.Get()));
    EXPECT_FALSE(Shown(f->rightAnim.Get()));
    ExpectColliders(f, State::LeftOpen);  // at the tap, before the door has swung
    Tap(f, RIGHT_DOOR);                   // the door still swings: nothing
    EXPECT_EQ(f->state, State::LeftOpen);
    EXPECT_TRUE(TakeSounds().empty());

    // The swing needs 0.2 s to reach frame 2. Until it has ended the fridge ignores taps, so the
    // waits in this test are needed before each next tap.
    Frames(0.3f);
    EXPECT_EQ(f->leftAnim->curFrame, 2);
    // A tap between the doors leaves the open side open. It is silent as well, since the list read
    // after the next tap holds the closing sound alone.
    Tap(f, NOT_A_DOOR);
    EXPECT_EQ(f->state, State::LeftOpen);
    // The right door is tapped but the left one moves: its animation runs backwards, and the right
    // picture stays hidden.
    Tap(f, RIGHT_DOOR);
    EXPECT_EQ(f->state, State::Close);
    EXPECT_EQ(TakeSounds(), std::vector<std::string>{"sound_refrigerator_close"});
    EXPECT_TRUE(f->leftAnim->isPlaying);
    EXPECT_TRUE(f->leftAnim->isReversed);
    EXPECT_FALSE(Shown(f->rightAnim.Get()));
    ExpectColliders(f, State::Close);
    // Closed is the default and is left out of the saved record. An open side is written under
    // this key as its number, 2 for the right.
    EXPECT_FALSE(Pack(f).contains("33"));

    // The door has to finish shutting first. Going from one open side to the other therefore takes
    // two taps, one to shut and one to open.
    Frames(0.3f);
    Tap(f, RIGHT_DOOR);
    EXPECT_EQ(f->state, State::RightOpen);
    EXPECT_FALSE(Shown(f->leftAnim.Get()));
    EXPECT_TRUE(Shown(f->rightAnim.Get()));
    EXPECT_TRUE(f->rightAnim->isPlaying);
    ExpectColliders(f, State::RightOpen);
    EXPECT_EQ(Pack(f).value("33", -1), 2);
}

TEST_F(Fridge, ARestoredOpenSideShowsItsDoorOpenAndABadStateIsClosed) {
    for (State s : {State::LeftOpen, State::RightOpen}) {
        auto* f = Restore<RefrigeratorItem>(24201, int(s));
        ASSERT_TRUE(f);
        EXPECT_EQ(f->state, s);
        auto* open = s == State::LeftOpen ? f->leftAnim.Get() : f->rightAnim.Get();
        auto* other = s == State::LeftOpen ? f->rightAnim.Get() : f->leftAnim.Get();
        // A restored door is set straight to its last picture without playing, so nothing swings
        // when the place is loaded.
        EXPECT_EQ(open->curFrame, 2);
        EXPECT_FALSE(open->isPlaying);
        EXPECT_TRUE(Shown(open));
        EXPECT_FALSE(Shown(other));
        ExpectColliders(f, s);
        EXPECT_EQ(Pack(f).value("33", -1), int(s));
    }
    // The states run from 0 to 2, so 3 is just past the last one and must fall back to closed,
    // colliders included.
    auto* bad = Restore<RefrigeratorItem>(24201, 3);
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->state, State::Close);
    ExpectColliders(bad, State::Close);
}

TEST_F(Fridge, WhatItHoldsCanBeTouchedOnlyInTheHalfWhoseDoorIsOpen) {
    auto* f = Make<RefrigeratorItem>(24201);
    // The cups stand at x -1.5 and 1.5, one behind each door, so each follows the state of its own
    // side.
    BaseItem* left = place->CreateItem(2002, {-1.5f, 0.5f}, 0);
    BaseItem* right = place->CreateItem(2002, {1.5f, 0.5f}, 0);
    ASSERT_TRUE(f && left && right);
    ASSERT_TRUE(f->AttachItem(left, DepthType::Front, AttachType::Place, true));
    ASSERT_TRUE(f->AttachItem(right, DepthType::Front, AttachType::Place, true));
    // Both sides are shut when the cups go in, so attaching alone must switch their colliders off,
    // without waiting for a tap.
    EXPECT_FALSE(left->coll->Enabled());
    EXPECT_FALSE(right->coll->Enabled());

    Tap(f, LEFT_DOOR);
    EXPECT_TRUE(left->coll->Enabled());
    EXPECT_FALSE(right->coll->Enabled());
    // Put in while the left side is open, on the left it can be touched.
    BaseItem* more = place->CreateItem(2002, {-0.5f, 0.5f}, 0);
    // At x -0.5 the cup is inside the open shelf's span of -2.575 to 0.335. It arrives after the
    // tap, so attaching has to look at the present state too.
    ASSERT_TRUE(more && f->AttachItem(more, DepthType::Front, AttachType::Place, false));
    EXPECT_TRUE(more->coll->Enabled());

    Frames(0.3f);
    // Everything on the left goes out of reach at once, both the cup that was there before opening
    // and the one added later.
    Tap(f, RIGHT_DOOR);  // shuts the left side
    EXPECT_FALSE(left->coll->Enabled());
    EXPECT_FALSE(more->coll->Enabled());
    Frames(0.3f);
    Tap(f, RIGHT_DOOR);
    EXPECT_EQ(f->state, State::RightOpen);
    EXPECT_FALSE(left->coll->Enabled());
    EXPECT_TRUE(right->coll->Enabled());
}
