// Two-state things: a shutter that switches at once and silently, a home curtain whose animation
// runs before the state changes (with its sounds), and the frame-animated changer that is silent and
// unchanged when tapped mid-animation. Saved states come back at rest; unknown ones as the first.
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "game/behaviours/switches/ClickAnimChangerItem.h"
#include "game/behaviours/switches/ClickChangerItem.h"
#include "game/components/MotionComponents.h"
#include "tests/game/behaviours/BehaviourTestSupport.h"

using BehavioursTest::TakeSounds;
using Game::Behaviours::ClickAnimChangerItem;
using Game::Behaviours::ClickChangerItem;

namespace {

// 7702 and 7703 share model and script type; the "type" of 16 is what sets the sounding curtain
// apart from the silent cover. 8502 takes the Shutter model, which has no frame animation, to test
// the changer without one.
const char* CATALOGUE = R"({"defaults": {"scale": 1.0, "canDrag": false}, "items": [
    {"id": 7701, "name": "shutter", "model": "Shutter", "scriptType": 77},
    {"id": 7702, "name": "home curtain", "model": "Drape", "scriptType": 77, "type": 16},
    {"id": 7703, "name": "animated cover", "model": "Drape", "scriptType": 77},
    {"id": 8501, "name": "cupboard", "model": "Drape", "scriptType": 85, "quicklyClickSound": ["sound_cabinet_open"]},
    {"id": 8502, "name": "still cupboard", "model": "Shutter", "scriptType": 85, "quicklyClickSound": ["sound_cabinet_open"]}]})";
// The two parts carry different boxes, so the item's collider shows which state it is in.
const char* PARTS = R"("children": [
      {"name": "Open", "pos": [0.5, 0.2, 0], "components": [{"type": "SpriteRenderer", "sprite": "cup"},
       {"type": "BoxCollider", "size": [1, 3], "offset": [0.1, 0]}]},
      {"name": "Close", "pos": [-0.5, 0, 0], "components": [{"type": "SpriteRenderer", "sprite": "ball"},
       {"type": "BoxCollider", "size": [2, 1]}]}])";

// PARTS begins with the "children" key and closes its own array, so the tail only closes Model,
// the outer array and the root. Model's own 4 by 4 box matches neither part, so a collider left
// unswitched would fail ExpectBox.
std::string Shutter() {
    return std::string(R"({"name": "Shutter", "children": [{"name": "Model", "components": [
      {"type": "SpriteRenderer", "sprite": "table"}, {"type": "BoxCollider", "size": [4, 4]}], )") +
           PARTS + "}]}";
}
// Same parts as the shutter plus four frames of 0.1 s. Frame indices run from 0 to 3, so 0 is rest
// when closed and 3 is rest when open.
std::string Drape() {
    return std::string(R"({"name": "Drape", "children": [{"name": "Model", "components": [
      {"type": "SpriteRenderer", "sprite": "table"}, {"type": "BoxCollider", "size": [4, 4]},
      {"type": "FrameAnimation", "sprites": ["table", "cup", "ball", "ghost"], "interval": 0.1}], )") +
           PARTS + "}]}";
}

struct TwoState : BehavioursTest::BehaviourPlace {
    void SetUp() override {
        // Registration goes before Open because Open parses the models straight away, and Drape's
        // tree uses the FrameAnimation component.
        Game::Components::RegisterMotionComponents();
        Open(CATALOGUE, {{"Shutter", Shutter()}, {"Drape", Drape()}});
    }
    // The expected offset is the part's position plus its collider's own offset: for Open 0.5 +
    // 0.1 = 0.6 and 0.2 + 0 = 0.2, for Close -0.5 and 0. Sizes are copied figures and compare
    // exactly; the sums get a small tolerance.
    static void ExpectBox(ClickChangerItem* item, Engine::Vec2 size, Engine::Vec2 offset) {
        EXPECT_EQ(item->coll->Size(), size);
        EXPECT_NEAR(item->coll->Offset().x, offset.x, 1e-5f);
        EXPECT_NEAR(item->coll->Offset().y, offset.y, 1e-5f);
    }
};

}  // namespace

TEST_F(TwoState, AShutterWithoutAnimationSwitchesAtOnceSilentlyAndSavesOnlyWhenOpen) {
    auto* shutter = Make<ClickChangerItem>(7701);
    ASSERT_TRUE(shutter);
    EXPECT_EQ(shutter->state, ClickChangerItem::State::Close);
    EXPECT_FALSE(shutter->open->ActiveSelf());
    EXPECT_TRUE(shutter->close->ActiveSelf());
    ExpectBox(shutter, {2, 1}, {-0.5f, 0});
    // A closed shutter leaves "33" out altogether, unlike the frame changer below, which writes 0.
    EXPECT_FALSE(Pack(shutter).contains("33"));

    // No frames are run in this test, so the whole switch has to happen inside the tap.
    Tap(shutter);
    EXPECT_EQ(shutter->state, ClickChangerItem::State::Open);
    EXPECT_TRUE(shutter->open->ActiveSelf());
    EXPECT_FALSE(shutter->close->ActiveSelf());
    ExpectBox(shutter, {1, 3}, {0.6f, 0.2f});
    EXPECT_EQ(Pack(shutter)["33"], 1);
    EXPECT_TRUE(TakeSounds().empty());
    Tap(shutter);
    EXPECT_EQ(shutter->state, ClickChangerItem::State::Close);

    // Pairs of saved state and whether it should be open; 4 is unknown and must fall back to
    // closed. The streamed value names the failing case.
    for (auto [saved, open] : {std::pair{1, true}, std::pair{0, false}, std::pair{4, false}}) {
        auto* restored = Restore<ClickChangerItem>(7701, saved);
        EXPECT_EQ(restored->state == ClickChangerItem::State::Open, open) << saved;
        EXPECT_EQ(restored->open->ActiveSelf(), open) << saved;
    }
}

TEST_F(TwoState, AnAnimatedCurtainChangesWhenItsAnimationEndsWithItsSoundsAndIgnoresTapsMeanwhile) {
    auto* curtain = Make<ClickChangerItem>(7702);
    ASSERT_TRUE(curtain && curtain->frameAnim);
    EXPECT_EQ(curtain->frameAnim->curFrame, 0);
    Tap(curtain);
    EXPECT_EQ(curtain->anim, ClickChangerItem::Anim::Open);
    EXPECT_EQ(curtain->state, ClickChangerItem::State::Close);  // not before the animation ends
    EXPECT_EQ(TakeSounds(), std::vector<std::string>{"sound_curtain_open"});
    // Nine frames, 0.15 s: past the first 0.1 s frame but well short of the last, so the next tap
    // lands in the middle of the animation.
    Frames(0.15f);
    const int midway = curtain->frameAnim->curFrame;
    EXPECT_GT(midway, 0);
    Tap(curtain);  // mid-change: nothing starts again
    EXPECT_TRUE(TakeSounds().empty());
    EXPECT_EQ(curtain->anim, ClickChangerItem::Anim::Open);
    // With the earlier 0.15 s this makes 0.65 s, more than the 0.4 s that four frames last, so the
    // change has surely ended.
    Frames(0.5f);
    EXPECT_EQ(curtain->anim, ClickChangerItem::Anim::Static);
    EXPECT_EQ(curtain->state, ClickChangerItem::State::Open);
    EXPECT_EQ(curtain->frameAnim->curFrame, 3);
    ExpectBox(curtain, {1, 3}, {0.6f, 0.2f});

    Tap(curtain);
    EXPECT_EQ(curtain->anim, ClickChangerItem::Anim::Close);
    EXPECT_EQ(TakeSounds(), std::vector<std::string>{"sound_curtain_close"});
    Frames(0.6f);
    EXPECT_EQ(curtain->state, ClickChangerItem::State::Close);
    // Closing ends on the first frame again, so the next opening starts from the same picture as a
    // fresh curtain.
    EXPECT_EQ(curtain->frameAnim->curFrame, 0);
    ExpectBox(curtain, {2, 1}, {-0.5f, 0});

    // The same art that is not a home curtain animates without a sound; saved open, it rests open.
    auto* cover = Make<ClickChangerItem>(7703, {6, 0});
    Tap(cover);
    EXPECT_EQ(cover->anim, ClickChangerItem::Anim::Open);
    EXPECT_TRUE(TakeSounds().empty());
    // Checked without running a frame: the restored curtain must jump to its last frame rather
    // than play its opening.
    auto* restored = Restore<ClickChangerItem>(7702, 1);
    EXPECT_EQ(restored->anim, ClickChangerItem::Anim::Static);
    EXPECT_EQ(restored->frameAnim->curFrame, 3);
}

TEST_F(TwoState, TheFrameChangerFlipsWithItsOwnSoundAndATapMidAnimationIsSilent) {
    auto* cupboard = Make<ClickAnimChangerItem>(8501);
    ASSERT_TRUE(cupboard && cupboard->frameAnim);
    Tap(cupboard);
    // Here the state flips at the tap while the animation has only started; the curtain above
    // waits for its animation to end.
    EXPECT_EQ(cupboard->state, ClickAnimChangerItem::State::B);
    EXPECT_TRUE(cupboard->frameAnim->isPlaying);
    EXPECT_EQ(TakeSounds(), std::vector<std::string>{"sound_cabinet_open"});
    Frames(0.15f);
    Tap(cupboard);
    EXPECT_TRUE(TakeSounds().empty());
    EXPECT_EQ(cupboard->state, ClickAnimChangerItem::State::B);
    Frames(0.5f);
    EXPECT_EQ(cupboard->frameAnim->curFrame, 3);
    EXPECT_EQ(Pack(cupboard)["33"], 1);
    // The sound of this tap is not taken here; it would stay in the record, which is why
    // TakeSounds is called again before the still cupboard is tapped.
    Tap(cupboard);
    EXPECT_EQ(cupboard->state, ClickAnimChangerItem::State::A);
    // Going back plays the same frames in reverse, so it ends on frame 0.
    EXPECT_TRUE(cupboard->frameAnim->isReversed);
    Frames(0.5f);
    EXPECT_EQ(cupboard->frameAnim->curFrame, 0);
    // State A is saved as a real 0; a missing key would read as null here, which does not equal 0.
    EXPECT_EQ(Pack(cupboard)["33"], 0);

    // Saved state 1 rests on the last frame at once, and the unknown 2 on the next line falls back
    // to A.
    EXPECT_EQ(Restore<ClickAnimChangerItem>(8501, 1)->frameAnim->curFrame, 3);
    EXPECT_EQ(Restore<ClickAnimChangerItem>(8501, 2)->state, ClickAnimChangerItem::State::A);
    // Without an animation a tap does nothing at all, not even its sound.
    TakeSounds();
    auto* still = Make<ClickAnimChangerItem>(8502, {6, 0});
    Tap(still);
    EXPECT_EQ(still->state, ClickAnimChangerItem::State::A);
    EXPECT_TRUE(TakeSounds().empty());
}
