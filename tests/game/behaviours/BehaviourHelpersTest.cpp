// The patterns shared by behaviours, each on a small machine: its buttons found under the finger only
// when they are its own, the limit of the items it hands out, the removal request, the readings of
// its free parameter, the saved state, the celebration and a looping effect under its anchor.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/ParticleSystem.h"
#include "game/behaviours/common/BehaviourEffects.h"
#include "game/behaviours/common/BehaviourLog.h"
#include "game/behaviours/common/CreatedItems.h"
#include "game/behaviours/common/MachineButtons.h"
#include "game/behaviours/common/SavedState.h"
#include "game/behaviours/common/ScriptParams.h"
#include "game/core/ClientConfig.h"
#include "game/core/Constants.h"
#include "game/core/GameEvent.h"
#include "game/resources/GamePoolManager.h"
#include "tests/game/behaviours/BehaviourTestSupport.h"

using namespace Game::Behaviours;
using Game::Items::BaseItem;

namespace {

// Item 23001 may hand out two items, chosen from 2002 and 2003, and names an effect and the child
// "Lamp". Item 23002 uses the same model but has no ids, amount or effect, and its parameter names
// no child of the model, so it serves as the counterexample throughout.
const char* CATALOGUE = R"({"defaults": {"scale": 1.0, "canDrag": true}, "items": [
    {"id": 23001, "name": "machine", "model": "Machine", "canDrag": false, "createIds": [2002, 2003],
     "createAmount": 2, "effect": "efc_test_smoke", "scriptParams": "Lamp"},
    {"id": 23002, "name": "empty machine", "model": "Machine", "canDrag": false, "scriptParams": "Nothing"}]})";
// The button positions matter to the probes below. Model is raised by 0.5, so with the machine at
// the origin BtnA is centred on (-0.5, 0.5) and BtnB on (0.5, 0.5), each reaching 0.2 to every
// side. BtnA is a direct child of Model, while BtnB sits one level deeper under Panel and has no
// "Up" node.
const char* MACHINE = R"({"name": "Machine", "children": [{"name": "Model", "pos": [0, 0.5, 0],
    "components": [{"type": "SpriteRenderer", "sprite": "table"}, {"type": "BoxCollider", "size": [2, 1]}],
    "children": [
      {"name": "BtnA", "pos": [-0.5, 0, 0], "components": [{"type": "BoxCollider", "size": [0.4, 0.4]}],
       "children": [{"name": "Down", "active": false}, {"name": "Up"}]},
      {"name": "Panel", "children": [{"name": "BtnB", "pos": [0.5, 0, 0],
       "components": [{"type": "BoxCollider", "size": [0.4, 0.4]}], "children": [{"name": "Down"}]}]},
      {"name": "Lamp"}, {"name": "Efc"}]}]})";

// Opens a place with the small catalogue and the machine prefab for each test. The pool manager is
// a single shared instance, so what a test registers there has to be cleared again at the end.
struct Helpers : BehavioursTest::BehaviourPlace {
    void SetUp() override {
        world.CreateNode(Game::Resources::GamePoolManager::CANVAS_NAME);
        Open(CATALOGUE, {{"Machine", MACHINE}});
    }
    void TearDown() override {
        // Empties the pools before the base fixture is torn down, so no effect registered by one
        // test is left over for the next.
        Game::Resources::GamePoolManager::Instance().ClearPerfabPool();
        BehaviourPlace::TearDown();
    }
    // Registers a one-node particle effect under the effect path plus its name. The prefab is
    // switched off before it is handed to the pool. A test has to call this before it spawns the
    // effect.
    void AddEffectPool(const std::string& name) {
        Engine::Node* prefab = world.CreateNode(name);
        prefab->AddComponent<Engine::ParticleSystem>();
        prefab->SetActive(false);
        Game::Resources::GamePoolManager::Instance().InitPrefabPool(
            std::string(Game::Const::PathConst::EFFECT) + name, prefab, 1);
    }
    // Puts both buttons on the layer that HitButton probes. It has to run for each machine after
    // it is created, because a new machine's buttons are not found there.
    static void Arm(BaseItem* m) {
        MachineButtons::MoveToCheckArea(m->model->Find("BtnA"));
        MachineButtons::MoveToCheckArea(m->model->Find("Panel/BtnB"));
    }
};

}  // namespace

TEST_F(Helpers, AButtonCountsOnlyWhenItIsThisMachinesAtTheGivenDepth) {
    BaseItem* a = place->CreateItem(23001, {0, 0}, 0);
    ASSERT_TRUE(a);
    Engine::Node* btnA = a->model->Find("BtnA");
    Engine::Node* btnB = a->model->Find("Panel/BtnB");
    // Not yet on the check-area layer: the probe does not see them.
    EXPECT_EQ(MachineButtons::HitButton(*a, {-0.5f, 0.5f}, 1), nullptr);
    Arm(a);
    // The last argument is how many levels the button lies below the model: 1 for BtnA and 2 for
    // BtnB under Panel. The right point with the wrong depth finds nothing.
    EXPECT_EQ(MachineButtons::HitButton(*a, {-0.5f, 0.5f}, 1), btnA);
    EXPECT_EQ(MachineButtons::HitButton(*a, {-0.5f, 0.5f}, 2), nullptr);
    EXPECT_EQ(MachineButtons::HitButton(*a, {0.5f, 0.5f}, 2), btnB);
    EXPECT_EQ(MachineButtons::HitButton(*a, {0.0f, 0.5f}, 1), nullptr);  // the body is not a button

    // A second machine whose first button lies in front of this one's second button.
    BaseItem* b = place->CreateItem(23002, {1, 0}, 0);
    Arm(b);
    // With b at x = 1 its BtnA is centred on 1 - 0.5 = 0.5, exactly over a's BtnB, and z = -1
    // brings it to the front. The probe at that point then meets b's button, so a gets nothing
    // even though its own button lies behind.
    b->GetNode()->SetPosition({1, 0, -1});
    EXPECT_EQ(MachineButtons::HitButton(*a, {0.5f, 0.5f}, 2), nullptr);
    EXPECT_EQ(MachineButtons::HitButton(*b, {0.5f, 0.5f}, 1), b->model->Find("BtnA"));

    MachineButtons::ShowPressed(btnA, true);
    EXPECT_TRUE(btnA->FindChild("Down")->ActiveSelf());
    EXPECT_FALSE(btnA->FindChild("Up")->ActiveSelf());
    MachineButtons::ShowPressed(btnB, true);  // a button without "Up" is pressed all the same
    // Releasing hides "Down" and shows "Up" where there is one. The null entry is passed over, so
    // a caller may list buttons that were not found.
    MachineButtons::ReleaseAll({btnA, btnB, nullptr});
    EXPECT_FALSE(btnA->FindChild("Down")->ActiveSelf());
    EXPECT_TRUE(btnA->FindChild("Up")->ActiveSelf());
    EXPECT_FALSE(btnB->FindChild("Down")->ActiveSelf());
}

TEST_F(Helpers, AMachineHandsOutItemsUpToItsAmountAndAgainWhenOneIsRemoved) {
    BaseItem* empty = place->CreateItem(23002, {4, 0}, 0);
    // Without ids to choose from, all three calls decline quietly: false, no value and a null
    // item.
    EXPECT_FALSE(CreatedItems::CanCreate(*empty));
    EXPECT_FALSE(CreatedItems::ChooseId(*empty, CreatedItems::IdChoice::First));
    EXPECT_EQ(CreatedItems::CreateDropped(*empty, {4, 1, 0}, CreatedItems::IdChoice::First, false), nullptr);

    BaseItem* m = place->CreateItem(23001, {0, 0}, 0);
    EXPECT_EQ(CreatedItems::ChooseId(*m, CreatedItems::IdChoice::First), 2002);
    // Fixed seeds make the random choice repeatable. Each draw has to be one of the two configured
    // ids, but the loop does not demand that both turn up.
    for (int seed = 0; seed < 20; ++seed) {
        Engine::Random::Seed(uint64_t(seed));
        const int id = *CreatedItems::ChooseId(*m, CreatedItems::IdChoice::Random);
        EXPECT_TRUE(id == 2002 || id == 2003) << id;
    }
    BaseItem* first =
        CreatedItems::CreateAttached(*m, {0, 1}, CreatedItems::IdChoice::First, Game::Scene::DepthType::Front,
                                     Game::Items::AttachType::Place);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->ItemId(), 2002);
    EXPECT_EQ(first->parentItem.Get(), m);
    EXPECT_NEAR(first->GetNode()->Position().y, 1.0f, 1e-4f);  // left where it was made
    BaseItem* second = CreatedItems::CreateDropped(*m, {2, 1, 0}, CreatedItems::IdChoice::First, false);
    ASSERT_TRUE(second);
    // The machine records the indexes of the items it made, in order of creation, and not their
    // catalogue ids. Attached and dropped items count alike, so these two use up the createAmount
    // of 2.
    EXPECT_EQ(m->archiveData->createIndexs, (std::vector<int32_t>{first->Index(), second->Index()}));
    // At the limit exactly: nothing more until one of them is gone.
    EXPECT_EQ(CreatedItems::CreateDropped(*m, {2, 1, 0}, CreatedItems::IdChoice::First, false), nullptr);
    // Taking the first item off the machine's record leaves one of two places in use, so the next
    // creation succeeds.
    m->RemoveCreateItem(first);
    EXPECT_TRUE(CreatedItems::CreateDropped(*m, {2, 1, 0}, CreatedItems::IdChoice::First, false));

    // The recorder has to exist before the calls, as it can only see events sent while it listens.
    // RemoveItem sends a request that carries the item's index, and a null item sends none, hence
    // one event for two calls.
    BehavioursTest::EventRecorder events({Game::Core::GameEvent::REMOVE_ITEM});
    CreatedItems::RemoveItem(second);
    CreatedItems::RemoveItem(nullptr);
    ASSERT_EQ(events.seen.size(), 1u);
    EXPECT_EQ(events.seen[0].payload.AsInt(), second->Index());
}

TEST_F(Helpers, TheFreeParameterReadsAsWrittenOrNotAtAll) {
    // Spaces around the number are accepted, but the rest has to be a number as a whole: "12a"
    // does not read as 12, nor "4.5" as 4.
    EXPECT_EQ(ScriptParams::ParseInt(" 42 "), 42);
    EXPECT_EQ(ScriptParams::ParseInt("-3"), -3);
    EXPECT_FALSE(ScriptParams::ParseInt("4.5"));
    EXPECT_FALSE(ScriptParams::ParseInt(""));
    EXPECT_FALSE(ScriptParams::ParseInt("12a"));
    EXPECT_FLOAT_EQ(*ScriptParams::ParseFloat("0.35"), 0.35f);
    EXPECT_FALSE(ScriptParams::ParseFloat("0,35"));
    EXPECT_EQ(ScriptParams::ParseRange("101,108"), std::make_pair(101, 108));
    EXPECT_FALSE(ScriptParams::ParseRange("101"));
    EXPECT_FALSE(ScriptParams::ParseRange("101,x"));
    for (const char* ok : {"0", "1", "6", "20"}) EXPECT_TRUE(ScriptParams::ParseSceneType(ok)) << ok;
    // 7 and 19 lie between the accepted 6 and 20, so the check has to know the gaps; a plain range
    // from 0 to 20 would let them through.
    for (const char* bad : {"7", "-1", "19", "x", ""}) EXPECT_FALSE(ScriptParams::ParseSceneType(bad)) << bad;

    BaseItem* m = place->CreateItem(23001, {0, 0}, 0);
    BaseItem* other = place->CreateItem(23002, {3, 0}, 0);
    // The parameter is taken as the name of a child of the model. "Lamp" exists, while "Nothing"
    // does not and gives null.
    EXPECT_EQ(ScriptParams::ModelChild(*m), m->model->FindChild("Lamp"));
    EXPECT_EQ(ScriptParams::ModelChild(*other), nullptr);
}

TEST_F(Helpers, SavedStatesComeBackInRangeAndAreWrittenAsAsked) {
    BaseItem* m = place->CreateItem(23001, {0, 0}, 0);
    // The second argument of Read is the number of states, so 0 and 1 are valid for 2. Both 2, one
    // past the end, and -1 fall back to state 0.
    for (auto [saved, back] : {std::pair{1, 1}, std::pair{0, 0}, std::pair{2, 0}, std::pair{-1, 0}}) {
        m->archiveData->state = saved;
        EXPECT_EQ(SavedState::Read(*m, 2), back) << saved;
    }
    nlohmann::ordered_json obj;
    // With the flag set, a state of 0 is left out. This has to come first, while the object is
    // still empty, because the next call writes the key.
    SavedState::Write(obj, 0, true);
    EXPECT_FALSE(obj.contains("33"));
    SavedState::Write(obj, 0);
    EXPECT_EQ(obj["33"], 0);
    SavedState::WriteModelY(obj, -1.5f);
    // The height is stored as text with three decimals and not as a number.
    EXPECT_EQ(obj["39"], "-1.500");
}

TEST_F(Helpers, TheReportedConfigurationMistakesReadExactly) {
    // These compare the whole text, so the place of the id and the full-width colon in the
    // scissors message count as well.
    EXPECT_EQ(BehaviourLog::CapsuleWithoutCreateIds(3401), "物件3401未配置创建物件对象");
    EXPECT_EQ(BehaviourLog::VendingWithoutCreatePoint(6501), "6501未配置创建点");
    EXPECT_EQ(BehaviourLog::PackerWithoutBox(3101), "打包机未配置包装盒物件3101");
    EXPECT_EQ(BehaviourLog::ScissorWithoutHair(4601), "剪刀未配置可剪发型：4601");
    EXPECT_EQ(BehaviourLog::WaterWithoutPlaceArea(4001), "水面未配置放置区域4001");
    Engine::LogCapture log;
    // showLog is shared by the whole program. It is on only for the warning and is switched off
    // again before the error, which must then leave no trace in the capture.
    Game::Core::ClientConfig::showLog = true;
    BehaviourLog::Warning(BehaviourLog::ScissorWithoutHair(4601));
    Game::Core::ClientConfig::showLog = false;
    BehaviourLog::Error(BehaviourLog::PackerWithoutBox(3101));  // silent in the shipped build
    EXPECT_TRUE(log.Contains("剪刀未配置可剪发型：4601"));
    EXPECT_FALSE(log.Contains("打包机"));
}

TEST_F(Helpers, ACelebrationBurstsInFrontOfTheItemAndALoopingEffectSitsOnItsAnchor) {
    // The celebration draws on the first two pools and the item's own effect on the third, so all
    // are registered before anything is spawned.
    AddEffectPool(BehaviourEffects::EXPLODE);
    AddEffectPool(BehaviourEffects::BLINK);
    AddEffectPool("efc_test_smoke");
    BaseItem* m = place->CreateItem(23001, {2, 1}, 0);
    const Engine::Vec3 p = m->GetNode()->Position();
    // Taking the sounds also empties the list. This call drops whatever creating the item played,
    // so the later checks see only the sounds of the effects.
    BehavioursTest::TakeSounds();
    BehaviourEffects::Shown shown = BehaviourEffects::Celebrate(*m, {0, 1.5f});
    ASSERT_TRUE(shown.burst && shown.sparkles);
    for (Engine::Node* e : {shown.burst, shown.sparkles}) {
        EXPECT_NEAR(e->Position().x, p.x, 1e-5f);
        EXPECT_NEAR(e->Position().y, p.y + 1.5f, 1e-5f);
        // The effects sit 0.0003 nearer to the viewer than the item. The tolerance is far smaller
        // than that step, so a missing offset would fail.
        EXPECT_NEAR(e->Position().z, p.z - 3e-4f, 1e-6f);
    }
    auto sounds = BehavioursTest::TakeSounds();
    // The celebration shows sparkles too but plays only the explosion sound; the blink sound
    // belongs to Sparkle called by itself.
    EXPECT_EQ(sounds, std::vector<std::string>{"sound_explode"});
    EXPECT_TRUE(BehaviourEffects::Sparkle(*m, {0, 0}));
    EXPECT_EQ(BehavioursTest::TakeSounds(), std::vector<std::string>{"sound_blink"});

    // The effect name comes from the catalogue entry and the anchor is the model's "Efc" child.
    // The effect becomes a child of that anchor at local zero, so it moves with the machine.
    Engine::Node* smoke = BehaviourEffects::SpawnItemEffect(*m);
    ASSERT_TRUE(smoke);
    EXPECT_EQ(smoke->Parent(), m->model->FindChild("Efc"));
    EXPECT_EQ(smoke->LocalPosition(), (Engine::Vec3{0, 0, 0}));
    auto* ps = smoke->GetComponent<Engine::ParticleSystem>();
    // Switching the loop on also has to leave the system playing. After switching it off only the
    // looping flag is checked, and a null effect is accepted.
    BehaviourEffects::SetLoop(smoke, true);
    EXPECT_TRUE(ps->IsLooping() && ps->IsPlaying());
    BehaviourEffects::SetLoop(smoke, false);
    EXPECT_FALSE(ps->IsLooping());
    BehaviourEffects::SetLoop(nullptr, true);
    // No effect name, no anchor: nothing is spawned.
    EXPECT_EQ(BehaviourEffects::SpawnItemEffect(*place->CreateItem(23002, {5, 0}, 0)), nullptr);
    EXPECT_EQ(BehaviourEffects::SpawnLoop("efc_test_smoke", nullptr), nullptr);
}
