// The toilet: a bin whose lid decides whether it swallows; the lid borrows the look and shape of
// "Open" and gives back the closed ones; the squash presses the art node, not the whole item.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/physics/BoxCollider.h"
#include "engine/render/SpriteRenderer.h"
#include "game/behaviours/containers/ClosestoolItem.h"
#include "game/core/GameEvent.h"
#include "ContainerTestSupport.h"

using BehavioursTest::EventRecorder;
using BehavioursTest::TakeSounds;
using Game::Behaviours::ClosestoolItem;
using Game::Items::BaseItem;

namespace {

// The toilet's scale of 0.8 matters to the height of its destroy point below, and its "sound_tap"
// is there to show that the lid's sound replaces it.
const char* CATALOGUE = R"({"defaults": {"scale": 1.0, "canDrag": true}, "items": [
    {"id": 24601, "name": "toilet", "model": "Toilet", "scriptType": 55, "canDrag": false, "scale": 0.8,
     "quicklyClickSound": ["sound_tap"]},
    {"id": 24602, "name": "duck", "model": "Cup", "placeType": 1, "canDestroy": true}]})";
// Open is inactive and only lends its sprite, position and collider; Closestool is the node that
// is drawn in both states. Each value differs between the two, so a part left unswitched shows up.
const char* TOILET = R"({"name": "Toilet", "children": [{"name": "Model", "pos": [0, 0.45, 0],
    "components": [{"type": "SpriteRenderer", "sprite": "table"}, {"type": "BoxCollider", "size": [0.7, 0.9]}],
    "children": [
      {"name": "DestroyPoint", "pos": [0, 0.2, 0]},
      {"name": "Closestool", "pos": [0, 0.5, -0.00002], "components": [{"type": "SpriteRenderer", "sprite": "plate"}]},
      {"name": "Open", "pos": [0, 0.3, 0], "active": false,
       "components": [{"type": "SpriteRenderer", "sprite": "cup"}, {"type": "BoxCollider", "offset": [0, 0.2], "size": [0.7, 1.3]}]}]}]})";

struct Toilet : ContainersTest::ContainerPlace {
    void SetUp() override { OpenWith(CATALOGUE, {{"Toilet", TOILET}}); }
    static Engine::Node* Lid(ClosestoolItem* t) { return t->model->FindChild("Closestool"); }
    static std::string LidSprite(ClosestoolItem* t) {
        return Lid(t)->GetComponent<Engine::SpriteRenderer>()->GetSprite()->Name();
    }
    // Exact comparisons: the closed values must be given back as they were, not worked out by
    // undoing the open ones.
    static void ExpectClosedLook(ClosestoolItem* t) {
        EXPECT_EQ(LidSprite(t), "plate");
        EXPECT_EQ(Lid(t)->LocalPosition(), (Engine::Vec3{0, 0.5f, -0.00002f}));
        EXPECT_EQ(t->coll->Offset(), (Engine::Vec2{0, 0}));
        EXPECT_EQ(t->coll->Size(), (Engine::Vec2{0.7f, 0.9f}));
    }
    // The lid's height is its closed 0.5 plus Open's 0.3, while its small z stays. The collider
    // takes Open's own offset of 0.2 without adding Open's position, unlike the two-state
    // changers.
    static void ExpectOpenLook(ClosestoolItem* t) {
        EXPECT_EQ(LidSprite(t), "cup");
        Engine::Vec3 p = Lid(t)->LocalPosition();
        EXPECT_NEAR(p.y, 0.8f, 1e-5f);
        EXPECT_FLOAT_EQ(p.z, -0.00002f);
        EXPECT_EQ(t->coll->Offset(), (Engine::Vec2{0, 0.2f}));
        EXPECT_EQ(t->coll->Size(), (Engine::Vec2{0.7f, 1.3f}));
    }
    /// Lets the duck go over the toilet as a finger would: it overlaps the toilet's body.
    static void DropOnto(BaseItem* duck, ClosestoolItem* t) {
        // Enters the overlap by hand, so CheckColls sees the toilet without a physics step or a
        // real drag.
        duck->itemColls.emplace_back(t->coll.Get(), t);
        duck->CheckColls();
    }
};

}  // namespace

TEST_F(Toilet, TheLidFlipsSilentlyExceptForItsOwnSoundAndGivesBackTheClosedLook) {
    auto* t = Make<ClosestoolItem>(24601, {0, 0});
    ASSERT_TRUE(t);
    ExpectClosedLook(t);
    Tap(t);
    EXPECT_EQ(TakeSounds(), std::vector<std::string>{"sound_closestool_open_close"});  // no tap sound
    EXPECT_EQ(t->state, ClosestoolItem::State::Open);
    ExpectOpenLook(t);
    EXPECT_EQ(Pack(t).value("33", -1), 1);
    Tap(t);
    EXPECT_EQ(TakeSounds(), std::vector<std::string>{"sound_closestool_open_close"});
    ExpectClosedLook(t);
    Tap(t);  // opening again starts from the remembered closed look, not from the open one
    // Adding Open's 0.3 to a lid that was already raised would give 1.1 instead of 0.8.
    ExpectOpenLook(t);
    EXPECT_EQ(Pack(t).value("33", -1), 1);

    // A toilet restored open has never been seen closed, yet its first tap must find the closed
    // look, so that look has to be remembered before the open one is applied.
    auto* restored = Restore<ClosestoolItem>(24601, 1);
    ASSERT_TRUE(restored);
    ExpectOpenLook(restored);
    Tap(restored);
    ExpectClosedLook(restored);
    EXPECT_EQ(Pack(restored).value("33", -1), 0);
}

TEST_F(Toilet, TheClosedToiletDestroysNothingTheOpenOneSwallowsAndSquashesItsArt) {
    // Listens from before the first drop, so the count at the end also covers the drop that the
    // closed lid refuses.
    EventRecorder removed({Game::Core::GameEvent::REMOVE_ITEM});
    auto* t = Make<ClosestoolItem>(24601, {0, 0});
    ASSERT_TRUE(t);
    const float rim = t->destoryPoint->Position().y;  // 0.8 * (0.45 + 0.2)
    EXPECT_NEAR(rim, 0.52f, 1e-4f);

    // The duck is above the rim, at about 0.82, so only the closed lid can be the reason for the
    // refusal.
    BaseItem* duck = place->CreateItem(24602, {0, rim + 0.3f}, 0);
    ASSERT_TRUE(duck);
    EXPECT_FALSE(t->CanDestroyItem(duck));
    DropOnto(duck, t);
    EXPECT_FALSE(duck->isDestroy);
    EXPECT_EQ(duck->parentItem.Get(), nullptr);

    Tap(t);
    EXPECT_TRUE(t->CanDestroyItem(duck));
    // At about 0.42 this one lies below the rim of 0.52 and is refused even with the lid open:
    // height counts as well as the lid.
    BaseItem* low = place->CreateItem(24602, {0, rim - 0.1f}, 0);
    EXPECT_FALSE(t->CanDestroyItem(low));

    const Engine::Vec3 itemScale = t->GetNode()->LocalScale();
    // Puts the duck back above the rim, wherever the first drop left it.
    duck->SetPosition(0, rim + 0.3f);
    DropOnto(duck, t);
    ASSERT_TRUE(duck->isDestroy);
    // Both start outside the expected range, so the first sample replaces them.
    float widest = 0, lowest = 10;
    // Each call runs exactly one frame, so every step of the squash is sampled; 40 frames give it
    // two thirds of a second to finish.
    for (int i = 0; i < 40; ++i) {
        Frames(1.0f / 60.0f);
        const Engine::Vec3 s = t->model->LocalScale();
        widest = std::max(widest, s.x);
        lowest = std::min(lowest, s.y);
        EXPECT_EQ(t->GetNode()->LocalScale(), itemScale);  // the item itself never squashes
    }
    EXPECT_EQ(removed.Count(Game::Core::GameEvent::REMOVE_ITEM), 1u);
    // The peak may fall between two frames, hence the tolerance; the return to a scale of 1 below
    // must be exact, or repeated squashes would slowly deform the art.
    EXPECT_NEAR(widest, 1.1f, 0.02f);
    EXPECT_NEAR(lowest, 0.9f, 0.02f);
    EXPECT_EQ(t->model->LocalScale(), (Engine::Vec3{1, 1, 1}));
    EXPECT_EQ(t->anim, ClosestoolItem::Anim::Static);
}
