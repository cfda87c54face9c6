// The cat hatch and the box behind it: the box takes the hatch's state at the tap, so its contents
// cannot be touched from the moment the hatch starts closing; the hatch itself slides for a second.
#include <gtest/gtest.h>

#include "game/behaviours/containers/CatMachineBoxItem.h"
#include "game/behaviours/containers/CatMachineItem.h"
#include "ContainerTestSupport.h"

using BehavioursTest::Heard;
using BehavioursTest::TakeSounds;
using Game::Behaviours::CatMachineBoxItem;
using Game::Behaviours::CatMachineItem;
using Game::Items::AttachType;
using Game::Items::BaseItem;
using Game::Scene::DepthType;

namespace {

// Both items refuse dragging, so the taps in these tests can't move them; only the hatch lists a
// tap sound, which lets a tap that slides nothing still be heard.
const char* CATALOGUE = R"({"defaults": {"scale": 1.0, "canDrag": true}, "items": [
    {"id": 24501, "name": "cat hatch", "model": "Hatch", "scriptType": 60, "canDrag": false,
     "quicklyClickSound": ["sound_tap"]},
    {"id": 24502, "name": "cat box", "model": "CatBox", "scriptType": 81, "canDrag": false,
     "canPlaceTypes": [1], "placeSortType": 2}]})";
const char* HATCH = R"({"name": "Hatch", "children": [{"name": "Model", "pos": [0, 1, 0],
    "components": [{"type": "SpriteRenderer", "sprite": "table"}, {"type": "BoxCollider", "size": [1.4, 1.2]}]}]})";
// PlatformInside is the collider that InsideOn watches. It is separate from the box's own body
// collider, so switching the inside off leaves the body as it was.
const char* BOX = R"({"name": "CatBox", "children": [{"name": "Model", "pos": [0, 1, 0],
    "components": [{"type": "BoxCollider", "size": [1.4, 1.2]}],
    "children": [{"name": "PlatformInside", "components": [{"type": "BoxCollider", "size": [1.2, 1], "isTrigger": true}]}]}]})";

struct Cat : ContainersTest::ContainerPlace {
    void SetUp() override { OpenWith(CATALOGUE, {{"Hatch", HATCH}, {"CatBox", BOX}}); }
    // Reads the model's local x, so the result is the slide alone: 0 closed and 1.42 open, even
    // for a hatch standing at x = 5.
    static float HatchX(CatMachineItem* h) { return h->model->LocalPosition().x; }
    // Takes the first platform without a check, so the box model must keep at least one platform
    // with a collider.
    static bool InsideOn(CatMachineBoxItem* b) {
        return b->platforms[0]->GetComponent<Engine::Collider>()->Enabled();
    }
};

}  // namespace

TEST_F(Cat, TheBoxFollowsTheHatchAtOnceAndItsContentsAreUntouchableWhenItCloses) {
    auto* box = Make<CatMachineBoxItem>(24502, {5, 0});
    auto* hatch = Make<CatMachineItem>(24501, {5, 0});
    BaseItem* cup = place->CreateItem(2002, {5, 0.8f}, 0);
    ASSERT_TRUE(box && hatch && cup);
    EXPECT_FALSE(InsideOn(box));
    // Attaching works while the box is closed, and the cup's collider goes off with the inside.
    // This sets up the later check that opening gives it back.
    ASSERT_TRUE(box->AttachItem(cup, DepthType::Behind, AttachType::Place, true));
    EXPECT_FALSE(cup->coll->Enabled());

    Tap(hatch);
    std::vector<std::string> heard = TakeSounds();
    EXPECT_TRUE(Heard(heard, "sound_tap"));
    EXPECT_TRUE(Heard(heard, "sound_cat_door_move_open"));
    EXPECT_EQ(hatch->state, CatMachineItem::State::Open);
    EXPECT_EQ(box->state, CatMachineBoxItem::State::Open);
    EXPECT_TRUE(InsideOn(box));
    EXPECT_TRUE(cup->coll->Enabled());
    // No frame has run since the tap: state, box and contents have already changed while the hatch
    // still stands at its closed place.
    EXPECT_EQ(HatchX(hatch), 0);
    Slide(hatch, 0.5f);
    // Half of the one-second slide covers half of 1.42, which is 0.71; the tolerance allows for
    // stepping in frames.
    EXPECT_NEAR(HatchX(hatch), 0.71f, 0.01f);
    Tap(hatch);  // moving: only the tap sound
    heard = TakeSounds();
    // Compares the whole list, so a second door sound would fail here as surely as a missing tap
    // sound.
    EXPECT_EQ(heard, std::vector<std::string>{"sound_tap"});
    EXPECT_EQ(hatch->state, CatMachineItem::State::Open);
    Slide(hatch, 0.5f);
    // An exact comparison: the slide has to finish on 1.42 itself, not on a sum of frame steps
    // that lands close to it.
    EXPECT_EQ(HatchX(hatch), 1.42f);
    // The default of -1 is no valid state, so a missing key can't pass for a saved one.
    EXPECT_EQ(Pack(hatch).value("33", -1), 1);
    EXPECT_EQ(Pack(box).value("33", -1), 1);

    Tap(hatch);
    EXPECT_TRUE(Heard(TakeSounds(), "sound_cat_door_move_close"));
    EXPECT_EQ(HatchX(hatch), 1.42f);  // not moved yet, and already
    EXPECT_FALSE(InsideOn(box));
    EXPECT_FALSE(cup->coll->Enabled());
    Slide(hatch, 1);
    EXPECT_EQ(HatchX(hatch), 0);
    // The closed box writes an explicit 0; leaving the key out would give -1 and fail.
    EXPECT_EQ(Pack(box).value("33", -1), 0);
}

TEST_F(Cat, ARestoredHatchStandsOpenAndABoxRestoredOpenIsReachable) {
    // Nothing is tapped and no frame runs in this test, so position, animation and collider must
    // all be right as soon as the item is built from its record.
    auto* hatch = Restore<CatMachineItem>(24501, 1);
    auto* box = Restore<CatMachineBoxItem>(24502, 1);
    // 9 matches no state; such a record must come back closed and in the closed place, not halfway
    // or open.
    auto* bad = Restore<CatMachineItem>(24501, 9);
    ASSERT_TRUE(hatch && box && bad);
    EXPECT_EQ(HatchX(hatch), 1.42f);
    EXPECT_EQ(hatch->anim, CatMachineItem::Anim::Static);
    EXPECT_TRUE(InsideOn(box));
    EXPECT_EQ(bad->state, CatMachineItem::State::Close);
    EXPECT_EQ(HatchX(bad), 0);
}
