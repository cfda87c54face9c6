// The roller curtain and its pull rope: each pull rolls the next design down over four seconds
// (after the last, the first again), a pull while the curtain rolls or without a curtain does
// nothing; the saved design comes back, an unknown one as the first. The blind follows the finger
// between its two marks and never past them.
#include <gtest/gtest.h>

#include "engine/render/SpriteRenderer.h"
#include "game/behaviours/switches/CurtainBItem.h"
#include "game/behaviours/switches/CurtainItem.h"
#include "game/behaviours/switches/CurtainRopeItem.h"
#include "tests/game/behaviours/BehaviourTestSupport.h"

using BehavioursTest::Heard;
using BehavioursTest::TakeSounds;
using Game::Behaviours::CurtainBItem;
using Game::Behaviours::CurtainItem;
using Game::Behaviours::CurtainRopeItem;

namespace {

// Entry 7402 gives the blind's script the roller's model, which has no "MinY" and "MaxY" nodes;
// that is how the test gets a blind without marks.
const char* CATALOGUE = R"({"defaults": {"scale": 1.0, "canDrag": false}, "items": [
    {"id": 4701, "name": "roller curtain", "model": "Roller", "scriptType": 47},
    {"id": 4801, "name": "pull rope", "model": "Rope", "scriptType": 48},
    {"id": 7401, "name": "blind", "model": "Blind", "scriptType": 74},
    {"id": 7402, "name": "blind without marks", "model": "Roller", "scriptType": 74}]})";
// The children D0 to D2 are inactive and only carry the designs, in the order table, cup, ball.
// The y of 8.7 is where the rolling part rests between two rolls.
const char* ROLLER = R"({"name": "Roller", "children": [{"name": "Model", "components": [
    {"type": "SpriteRenderer", "sprite": "table"}, {"type": "BoxCollider", "size": [3, 4]}],
    "children": [{"name": "Curtain", "pos": [0, 8.7, 0], "components": [{"type": "SpriteRenderer", "sprite": "ghost"}], "children": [
      {"name": "D0", "components": [{"type": "SpriteRenderer", "sprite": "table"}], "active": false}, {"name": "D1", "components": [{"type": "SpriteRenderer", "sprite": "cup"}], "active": false},
      {"name": "D2", "components": [{"type": "SpriteRenderer", "sprite": "ball"}], "active": false}]}]}]})";
const char* ROPE = R"({"name": "Rope", "children": [{"name": "Model", "components": [
    {"type": "BoxCollider", "size": [0.2, 1]}],
    "children": [{"name": "Rope", "components": [{"type": "SpriteRenderer", "sprite": "hook"}]}, {"name": "Curtain", "components": [{"type": "SpriteRenderer", "sprite": "ghost"}]}]}]})";
// The marks are siblings of "Model" and not its children, so they stay put while the model moves
// between y -1 and 2.
const char* BLIND = R"({"name": "Blind", "children": [
    {"name": "Model", "components": [{"type": "SpriteRenderer", "sprite": "table"},
      {"type": "BoxCollider", "size": [2, 3]}]},
    {"name": "MinY", "pos": [0, -1, 0]}, {"name": "MaxY", "pos": [0, 2, 0]},
    {"name": "Mask", "pos": [0, 0, 0.5], "components": [{"type": "SpriteRenderer", "sprite": "ghost"}]}]})";

// Opens the place with the three models. ArtSprite tells which design hangs now, and Move sends a
// single finger step to the blind.
struct Curtains : BehavioursTest::BehaviourPlace {
    void SetUp() override { Open(CATALOGUE, {{"Roller", ROLLER}, {"Rope", ROPE}, {"Blind", BLIND}}); }
    // Reads the picture on the model itself. The "Curtain" part has its own renderer, which
    // already shows the next design while this one still shows the old.
    static std::string ArtSprite(Game::Items::BaseItem* item) {
        return item->model->GetComponent<Engine::SpriteRenderer>()->GetSprite()->Name();
    }
    static void Move(CurtainBItem* blind, float y) {
        Game::Scene::TouchEventData touch(0);
        touch.curPos = {0, y};
        blind->TouchMove(touch);
    }
};

}  // namespace

TEST_F(Curtains, EachPullRollsTheNextDesignDownAndAfterTheLastComesTheFirst) {
    // The rope is made before there is a curtain, so the first pull has nothing to act on, and a
    // curtain added later must still answer to the same rope.
    auto* rope = Make<CurtainRopeItem>(4801, {4, 0});
    ASSERT_TRUE(rope);
    Tap(rope);  // no curtain in the place yet: nothing
    EXPECT_EQ(rope->anim, CurtainRopeItem::Anim::Static);
    EXPECT_FALSE(Heard(TakeSounds(), "sound_curtain"));

    auto* curtain = Make<CurtainItem>(4701);
    ASSERT_TRUE(curtain && curtain->curtain);
    // The amount is the number of design children, three in this model.
    EXPECT_EQ(curtain->curtainAmount, 3);
    // The art leaves both parts at z 0, so these small offsets of opposite sign come from the
    // behaviours.
    EXPECT_FLOAT_EQ(curtain->curtain->LocalPosition().z, -1e-5f);
    EXPECT_FLOAT_EQ(rope->curtain->LocalPosition().z, 1e-5f);
    EXPECT_EQ(ArtSprite(curtain), "table");

    Tap(rope);
    EXPECT_TRUE(Heard(TakeSounds(), "sound_curtain"));
    Frames(0.1f);
    // The rope part goes down first; the curtain is not touched until the tug reaches its lowest
    // point, 0.2 s after the tap.
    EXPECT_NEAR(rope->rope->LocalPosition().y, -0.15f, 0.01f);
    Frames(0.1f);  // the tug's bottom: the curtain starts rolling
    EXPECT_EQ(rope->anim, CurtainRopeItem::Anim::Up);
    EXPECT_TRUE(curtain->IsRolling());
    // The index moves on as soon as the roll starts, and the rolling part takes the new design's
    // picture, while the model keeps the old one until the roll has ended.
    EXPECT_EQ(curtain->curIndex, 1);
    EXPECT_EQ(curtain->curtain->GetComponent<Engine::SpriteRenderer>()->GetSprite()->Name(), "cup");
    Frames(0.5f);
    EXPECT_EQ(rope->anim, CurtainRopeItem::Anim::Static);
    EXPECT_FLOAT_EQ(rope->rope->LocalPosition().y, 0.0f);

    // The rope is back at rest, so it is the rolling curtain alone that refuses this pull.
    Tap(rope);  // the curtain still rolls: this pull does nothing
    EXPECT_EQ(rope->anim, CurtainRopeItem::Anim::Static);
    EXPECT_FALSE(Heard(TakeSounds(), "sound_curtain"));
    // The roll began at the bottom of the tug: 0.5 s and 1.5 s make two of its four seconds, and
    // half of 8.7 is 4.35.
    Frames(1.5f);  // two seconds into the roll: half way down
    EXPECT_NEAR(curtain->curtain->LocalPosition().y, 4.35f, 0.1f);
    EXPECT_EQ(ArtSprite(curtain), "table");
    // 3.9 s into the roll it still runs; 0.15 s more makes 4.05 s and it has ended. The two checks
    // fix the length of the roll from both sides.
    Frames(1.9f);
    EXPECT_TRUE(curtain->IsRolling());
    Frames(0.15f);
    EXPECT_FALSE(curtain->IsRolling());
    EXPECT_EQ(ArtSprite(curtain), "cup");
    // The rolling part jumps back up to its resting height once the model has taken over the
    // design, ready for the next pull.
    EXPECT_FLOAT_EQ(curtain->curtain->LocalPosition().y, 8.7f);
    EXPECT_EQ(Pack(curtain)["33"], 1);

    // 4.5 s covers the 0.2 s of the tug and the four seconds of the roll. From index 1 the pulls
    // lead to 2 and then round to 0.
    for (const char* next : {"ball", "table"}) {
        Tap(rope);
        Frames(4.5f);
        EXPECT_EQ(ArtSprite(curtain), next);
    }
    EXPECT_EQ(curtain->curIndex, 0);
    // The first design is left out of the saved record, so a missing key means index 0.
    EXPECT_FALSE(Pack(curtain).contains("33"));
}

TEST_F(Curtains, TheSavedDesignComesBackAndAnUnknownOneAsTheFirst) {
    EXPECT_EQ(ArtSprite(Restore<CurtainItem>(4701, 2)), "ball");
    // With three designs the valid indices are 0 to 2, so 7 falls back to 0.
    auto* unknown = Restore<CurtainItem>(4701, 7);
    EXPECT_EQ(unknown->curIndex, 0);
    EXPECT_EQ(ArtSprite(unknown), "table");
    // A curtain without its "Curtain" part neither rolls nor breaks.
    auto* bare = Restore<CurtainItem>(4701, 1);
    // Removed at once and after the restore, so the curtain has already found its part and then
    // has to notice that it is gone.
    world.DestroyImmediate(bare->curtain.Get());
    bare->ChangeNextCurtain();
    Frames(0.1f);
    EXPECT_FALSE(bare->IsRolling());
}

// The blind moves its model inside a node that stays where it is, by the distance the finger
// travels from one step to the next.
TEST_F(Curtains, TheBlindFollowsTheFingerBetweenItsMarksOnly) {
    auto* blind = Make<CurtainBItem>(7401, {2, 1});
    ASSERT_TRUE(blind);
    EXPECT_FLOAT_EQ(blind->GetNode()->FindChild("Mask")->LocalPosition().z, -1e-5f);
    const Engine::Vec3 where = blind->GetNode()->Position();
    Game::Scene::TouchEventData touch(0);
    touch.curPos = {2, 0};
    blind->TouchDown(touch);
    // Touching the blind must not start the ordinary drag, which would carry the whole item along.
    EXPECT_FALSE(blind->isDrag);
    // The finger went from 0 to 1.5 and the model started at 0, so it stands at 1.5.
    Move(blind, 1.5f);
    EXPECT_FLOAT_EQ(blind->model->LocalPosition().y, 1.5f);
    Move(blind, 40);
    EXPECT_FLOAT_EQ(blind->model->LocalPosition().y, 2.0f);
    // The step from 40 to 39 is -1 and is applied to the stopped height: 2 - 1 = 1. Using the
    // finger's height itself would give 39 and leave the blind held at 2.
    Move(blind, 39);  // back down from where the finger is, not from where it stopped
    EXPECT_FLOAT_EQ(blind->model->LocalPosition().y, 1.0f);
    Move(blind, -60);
    EXPECT_FLOAT_EQ(blind->model->LocalPosition().y, -1.0f);
    // Only the model's local height has changed; the item's own position is the one it was made
    // at.
    EXPECT_EQ(blind->GetNode()->Position(), where);
    // The height is saved under "39" as text with three decimals.
    EXPECT_EQ(Pack(blind)["39"], "-1.000");

    // Restores a blind with the given height written into its record. The limits hold here as
    // well: 9 comes back as 2, while 0.5 and 0 lie between the marks and stay.
    auto restore = [&](float y) {
        return Restore<CurtainBItem>(7401, [y](Game::Data::ItemArchiveData& r) { r.modelY = y; });
    };
    EXPECT_FLOAT_EQ(restore(0.5f)->model->LocalPosition().y, 0.5f);
    EXPECT_FLOAT_EQ(restore(9)->model->LocalPosition().y, 2.0f);
    EXPECT_FLOAT_EQ(restore(0)->model->LocalPosition().y, 0.0f);

    // Without its marks the blind stays where the art put it.
    auto* unmarked = Make<CurtainBItem>(7402, {6, 0});
    // Reuses the touch from above, whose y is still 0, so the step that follows is one unit up and
    // would show if the blind moved.
    unmarked->TouchDown(touch);
    Move(unmarked, 1.0f);
    EXPECT_FLOAT_EQ(unmarked->model->LocalPosition().y, 0.0f);
}
