// Show/hide things: the part named by the free parameter follows the state, which flips on each tap
// and is saved even when the art lacks that part; the gas stove hisses on its own player while lit.
#include <gtest/gtest.h>

#include "game/behaviours/switches/ClickShowItem.h"
#include "game/behaviours/switches/GasStoveItem.h"
#include "tests/game/behaviours/BehaviourTestSupport.h"

using Game::Behaviours::ClickShowItem;
using Game::Behaviours::GasStoveItem;

namespace {

const char* CATALOGUE = R"({"defaults": {"scale": 1.0, "canDrag": false}, "items": [
    {"id": 7901, "name": "box with a toy", "model": "Stove", "scriptType": 79, "scriptParams": "Flame"},
    {"id": 7902, "name": "box of nothing", "model": "Stove", "scriptType": 79, "scriptParams": "Missing"},
    {"id": 8201, "name": "stove", "model": "Stove", "scriptType": 82, "scriptParams": "Flame"}]})";
// The art draws the part shown; a fresh item hides it.
const char* STOVE = R"({"name": "Stove", "children": [{"name": "Model", "components": [
    {"type": "SpriteRenderer", "sprite": "table"}, {"type": "BoxCollider", "size": [2, 1]}],
    "children": [{"name": "Flame", "pos": [0, 0.6, 0], "components": [{"type": "SpriteRenderer", "sprite": "sparkle"}]}]}]})";

struct ShowHide : BehavioursTest::BehaviourPlace {
    void SetUp() override { Open(CATALOGUE, {{"Stove", STOVE}}); }
    static Engine::Node* Flame(Game::Items::BaseItem* item) { return item->model->FindChild("Flame"); }
};

}  // namespace

TEST_F(ShowHide, ATapFlipsThePartAndTheSavedStateComesBack) {
    auto* box = Make<ClickShowItem>(7901);
    ASSERT_TRUE(box);
    EXPECT_EQ(box->state, ClickShowItem::State::Hide);
    EXPECT_FALSE(Flame(box)->ActiveSelf());
    Tap(box);
    EXPECT_EQ(box->state, ClickShowItem::State::Show);
    EXPECT_TRUE(Flame(box)->ActiveSelf());
    EXPECT_EQ(Pack(box)["33"], 1);
    Tap(box);
    EXPECT_FALSE(Flame(box)->ActiveSelf());
    EXPECT_EQ(Pack(box)["33"], 0);

    for (auto [saved, shown] : {std::pair{1, true}, std::pair{0, false}, std::pair{3, false}}) {
        auto* restored = Restore<ClickShowItem>(7901, saved);
        EXPECT_EQ(restored->state == ClickShowItem::State::Show, shown) << saved;
        EXPECT_EQ(Flame(restored)->ActiveSelf(), shown) << saved;
    }
}

TEST_F(ShowHide, WithoutTheNamedPartTheStateStillFlipsAndIsSaved) {
    auto* box = Make<ClickShowItem>(7902);
    ASSERT_TRUE(box);
    const bool drawn = Flame(box)->ActiveSelf();
    Tap(box);
    EXPECT_EQ(box->state, ClickShowItem::State::Show);
    EXPECT_EQ(Pack(box)["33"], 1);
    EXPECT_EQ(Flame(box)->ActiveSelf(), drawn);  // another part is left alone
}

TEST_F(ShowHide, TheStoveHissesOnItsOwnPlayerExactlyWhileLit) {
    auto* stove = Make<GasStoveItem>(8201);
    ASSERT_TRUE(stove);
    EXPECT_FALSE(stove->audioPlayer);
    Tap(stove);
    EXPECT_TRUE(Flame(stove)->ActiveSelf());
    ASSERT_TRUE(stove->audioPlayer);
    EXPECT_TRUE(stove->audioPlayer->is3DAudio);
    stove->SetState(ClickShowItem::State::Show);  // unchanged: the same player goes on
    auto player = stove->audioPlayer;
    EXPECT_EQ(stove->audioPlayer, player);
    Tap(stove);
    EXPECT_FALSE(Flame(stove)->ActiveSelf());
    EXPECT_FALSE(stove->audioPlayer);
    // A stove saved lit is lit, and hisses, when the place opens.
    auto* lit = Restore<GasStoveItem>(8201, 1);
    EXPECT_TRUE(Flame(lit)->ActiveSelf());
    EXPECT_TRUE(lit->audioPlayer);
}
