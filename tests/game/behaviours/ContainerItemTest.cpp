// The generic container and its two kinds with a job of their own: the door animation gates the inside
// (reachable only once fully open, unreachable once fully shut), the sounds follow the catalogue type,
// the oven heats what is inside whether open or shut, the dish washer sparkles after opening.
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/render/ParticleSystem.h"
#include "game/behaviours/ItemScriptTypeTable.h"
#include "game/behaviours/containers/CatMachineBoxItem.h"
#include "game/behaviours/containers/CatMachineItem.h"
#include "game/behaviours/containers/ClosestoolItem.h"
#include "game/behaviours/containers/ContainerItem.h"
#include "game/behaviours/containers/DishWasherItem.h"
#include "game/behaviours/containers/OvenItem.h"
#include "game/behaviours/containers/PushPullCabinetItem.h"
#include "game/behaviours/containers/RefrigeratorItem.h"
#include "game/behaviours/containers/SlidingDoorItem.h"
#include "game/behaviours/containers/SuitcaseItem.h"
#include "game/components/FrameAnimation.h"
#include "ContainerTestSupport.h"

using namespace Game::Behaviours;
using BehavioursTest::Heard;
using BehavioursTest::TakeSounds;
using ContainersTest::CountedFood;
using Game::Items::AttachType;
using Game::Items::BaseItem;
using Game::Scene::DepthType;

namespace {

// The ids in the 241xx range are 24100 plus the script type, and the last test builds them by that
// sum, so a new bare entry has to follow it. Entries 24002 to 24007 share one model and one script
// type and differ in "type", which makes the sound depend on that field alone. The bun and the
// stone differ only in "canBurn".
const char* CATALOGUE = R"({"defaults": {"scale": 1.0, "canDrag": true}, "items": [
    {"id": 24001, "name": "hair cabinet", "model": "Cupboard", "scriptType": 7, "type": 11, "canDrag": false,
     "canPlaceTypes": [1], "placeSortType": 0},
    {"id": 24002, "name": "safe", "model": "Safe", "scriptType": 7, "type": 13, "canDrag": false,
     "canPlaceTypes": [1], "placeSortType": 0},
    {"id": 24003, "name": "fridge box", "model": "Safe", "scriptType": 7, "type": 10, "canDrag": false},
    {"id": 24004, "name": "curtain box", "model": "Safe", "scriptType": 7, "type": 12, "canDrag": false},
    {"id": 24005, "name": "oven box", "model": "Safe", "scriptType": 7, "type": 14, "canDrag": false},
    {"id": 24006, "name": "washer box", "model": "Safe", "scriptType": 7, "type": 15, "canDrag": false},
    {"id": 24007, "name": "chest", "model": "Safe", "scriptType": 7, "type": 2, "canDrag": false},
    {"id": 24010, "name": "oven", "model": "Oven", "scriptType": 56, "type": 14, "canDrag": false,
     "canPlaceTypes": [1], "placeSortType": 0, "effect": "efc_test_smoke"},
    {"id": 24011, "name": "dish washer", "model": "Cupboard", "scriptType": 92, "type": 15, "canDrag": false,
     "canPlaceTypes": [1], "placeSortType": 0},
    {"id": 24020, "name": "bun", "model": "Cup", "placeType": 1, "canBurn": true},
    {"id": 24021, "name": "stone", "model": "Cup", "placeType": 1},
    {"id": 24107, "name": "bare container", "model": "Bare", "scriptType": 7, "canDrag": false, "canPlaceTypes": [1]},
    {"id": 24108, "name": "bare sliding door", "model": "Bare", "scriptType": 8, "canDrag": false},
    {"id": 24120, "name": "bare cabinet", "model": "Bare", "scriptType": 20, "canDrag": false, "canPlaceTypes": [1]},
    {"id": 24141, "name": "bare fridge", "model": "Bare", "scriptType": 41, "canDrag": false, "canPlaceTypes": [1]},
    {"id": 24155, "name": "bare toilet", "model": "Bare", "scriptType": 55, "canDrag": false},
    {"id": 24156, "name": "bare oven", "model": "Bare", "scriptType": 56, "canDrag": false, "canPlaceTypes": [1],
     "effect": "efc_test_smoke"},
    {"id": 24160, "name": "bare hatch", "model": "Bare", "scriptType": 60, "canDrag": false},
    {"id": 24162, "name": "bare suitcase", "model": "Bare", "scriptType": 62, "canDrag": false, "canPlaceTypes": [1]},
    {"id": 24181, "name": "bare cat box", "model": "Bare", "scriptType": 81, "canDrag": false, "canPlaceTypes": [1]},
    {"id": 24192, "name": "bare dish washer", "model": "Bare", "scriptType": 92, "canDrag": false,
     "canPlaceTypes": [1]}]})";

// A cupboard whose door swings in three frames of 0.1 s; open, only its left strip is solid.
const char* CUPBOARD = R"({"name": "Cupboard", "children": [{"name": "Model", "pos": [0, 1, 0],
    "components": [{"type": "SpriteRenderer", "sprite": "table"}, {"type": "BoxCollider", "size": [2, 2]}],
    "children": [
      {"name": "Front", "components": [{"type": "SpriteRenderer", "sprite": "table_front"},
        {"type": "FrameAnimation", "sprites": ["table_front", "plate", "cup"], "interval": 0.1}]},
      {"name": "Open", "components": [{"type": "BoxCollider", "offset": [-0.8, 0], "size": [0.4, 2]}]},
      {"name": "Close", "components": [{"type": "BoxCollider", "size": [2, 2]}]},
      {"name": "PlatformInside", "components": [{"type": "BoxCollider", "size": [1.6, 1.6], "isTrigger": true}],
       "children": [{"name": "Shelf", "pos": [0, -0.7, 0], "components": [{"type": "BoxCollider", "size": [1.6, 0.1]}]}]},
      {"name": "Efc"}]}]})";
// The same without a door animation: the front is a plain picture.
const char* SAFE = R"({"name": "Safe", "children": [{"name": "Model", "pos": [0, 1, 0],
    "components": [{"type": "SpriteRenderer", "sprite": "table"}, {"type": "BoxCollider", "size": [2, 2]}],
    "children": [
      {"name": "Front", "components": [{"type": "SpriteRenderer", "sprite": "table_front"}]},
      {"name": "Open", "components": [{"type": "BoxCollider", "offset": [-0.8, 0], "size": [0.4, 2]}]},
      {"name": "Close", "components": [{"type": "BoxCollider", "size": [2, 2]}]},
      {"name": "PlatformInside", "components": [{"type": "BoxCollider", "size": [1.6, 1.6], "isTrigger": true}],
       "children": [{"name": "Shelf", "pos": [0, -0.7, 0], "components": [{"type": "BoxCollider", "size": [1.6, 0.1]}]}]}]}]})";
// Art with none of the parts any behaviour here looks for.
const char* BARE = R"({"name": "Bare", "children": [{"name": "Model", "pos": [0, 0.5, 0],
    "components": [{"type": "SpriteRenderer", "sprite": "table"}, {"type": "BoxCollider", "size": [1, 1]}]}]})";

// Copies the cupboard text and renames its root, so that the oven has the same door, shelf and
// "Efc" node under the model name that entry 24010 asks for. find returns the first match, which
// is the root name at the head of the text; the 8 is the length of "Cupboard".
std::string OvenModel() {
    std::string s = CUPBOARD;
    return s.replace(s.find("Cupboard"), 8, "Oven");
}

// Opens the place with the four models above before each test. The helpers read the two things
// that tell an open container from a shut one: the collider of the inside and the shape of the
// item's own body.
struct Containers : ContainersTest::ContainerPlace {
    void SetUp() override {
        OpenWith(CATALOGUE, {{"Cupboard", CUPBOARD}, {"Safe", SAFE}, {"Oven", OvenModel()}, {"Bare", BARE}});
    }
    // The tests read this collider's enabled flag as "the inside can be reached". front() needs at
    // least one platform, so this is not for the bare models.
    static Engine::BoxCollider* Platform(BaseItem* c) {
        return c->platforms.front()->GetComponent<Engine::BoxCollider>();
    }
    // Compares exactly, without a tolerance: the body is expected to take over the numbers of the
    // "Open" or "Close" child as they stand, {-0.8, 0} with {0.4, 2} when open and {0, 0} with {2,
    // 2} when shut.
    static void ExpectShape(BaseItem* c, Engine::Vec2 offset, Engine::Vec2 size) {
        EXPECT_EQ(c->coll->Offset(), offset);
        EXPECT_EQ(c->coll->Size(), size);
    }
};

}  // namespace

TEST_F(Containers, EachScriptTypeOfTheFamilyMakesItsBehaviour) {
    // Each row pairs a script type with a check on the dynamic type of what was made. The lambdas
    // capture nothing, so they convert to plain function pointers.
    struct Case {
        int scriptType;
        bool (*is)(BaseItem*);
    };
    // The first row also rules out the oven: an OvenItem would pass the ContainerItem cast if it
    // derives from it, and the row would then not notice that the wrong class was attached.
    const Case cases[] = {
        {7, [](BaseItem* b) { return dynamic_cast<ContainerItem*>(b) && !dynamic_cast<OvenItem*>(b); }},
        {8, [](BaseItem* b) { return dynamic_cast<SlidingDoorItem*>(b) != nullptr; }},
        {20, [](BaseItem* b) { return dynamic_cast<PushPullCabinetItem*>(b) != nullptr; }},
        {41, [](BaseItem* b) { return dynamic_cast<RefrigeratorItem*>(b) != nullptr; }},
        {55, [](BaseItem* b) { return dynamic_cast<ClosestoolItem*>(b) != nullptr; }},
        {56, [](BaseItem* b) { return dynamic_cast<OvenItem*>(b) != nullptr; }},
        {60, [](BaseItem* b) { return dynamic_cast<CatMachineItem*>(b) != nullptr; }},
        {62, [](BaseItem* b) { return dynamic_cast<SuitcaseItem*>(b) != nullptr; }},
        {81, [](BaseItem* b) { return dynamic_cast<CatMachineBoxItem*>(b) != nullptr; }},
        {92, [](BaseItem* b) { return dynamic_cast<DishWasherItem*>(b) != nullptr; }},
    };
    for (const Case& c : cases) {
        Engine::Node* node = world.CreateNode("probe");
        // If nothing was attached, the cast of a null pointer gives null and the check fails
        // without a crash. The streamed script type names the row that failed.
        EXPECT_TRUE(c.is(ItemScriptTypeTable::AttachBehaviour(node, c.scriptType))) << c.scriptType;
    }
}

// Follows one full opening and shutting. The door needs two steps of 0.1 s from its first picture
// to its last, so 0.12 s stops in the middle of the swing and 0.1 s more carries it past the end.
TEST_F(Containers, ASecondTapWhileTheDoorSwingsDoesNothingAndTheInsideOpensOnlyAtTheEnd) {
    auto* cab = Make<ContainerItem>(24001);
    ASSERT_TRUE(cab);
    ASSERT_TRUE(cab->frameAnim);
    EXPECT_EQ(cab->state, ContainerItem::State::Close);
    // The platform starts disabled because a new container is shut, and the body has the full
    // closed shape.
    EXPECT_FALSE(Platform(cab)->Enabled());
    ExpectShape(cab, {0, 0}, {2, 2});

    Tap(cab);
    EXPECT_EQ(cab->anim, ContainerItem::Anim::Open);
    EXPECT_TRUE(Heard(TakeSounds(), "sound_cabinet_open"));
    // 0.12 s comes to 7 frames of 1/60 s, about 0.117 s: one interval has passed and the second
    // has not.
    Frames(0.12f);  // one frame of the door shown, one to go
    ASSERT_TRUE(cab->frameAnim->isPlaying);
    EXPECT_EQ(cab->frameAnim->curFrame, 1);
    // This tap must leave no trace: no sound, the same animation, and no reversal of the
    // flip-book. The state also still reads Close, since it changes when the animation ends and
    // not when the tap comes.
    Tap(cab);
    EXPECT_TRUE(TakeSounds().empty());
    EXPECT_EQ(cab->anim, ContainerItem::Anim::Open);
    EXPECT_FALSE(cab->frameAnim->isReversed);
    EXPECT_FALSE(Platform(cab)->Enabled());
    EXPECT_EQ(cab->state, ContainerItem::State::Close);

    // Six more frames make 13 in all, about 0.217 s, which is past the 0.2 s the swing takes.
    // State, platform and body shape have all changed by then.
    Frames(0.1f);
    EXPECT_EQ(cab->anim, ContainerItem::Anim::Static);
    EXPECT_EQ(cab->state, ContainerItem::State::Open);
    EXPECT_EQ(cab->frameAnim->curFrame, 2);
    EXPECT_TRUE(Platform(cab)->Enabled());
    ExpectShape(cab, {-0.8f, 0}, {0.4f, 2});
    // The open state is saved as 1 under key "33". The default of -1 tells a missing key from a
    // saved number.
    EXPECT_EQ(Pack(cab).value("33", -1), 1);

    // The hair cabinet makes the opening sound when it shuts too; the inside stays reachable until
    // the door is fully shut.
    Tap(cab);
    EXPECT_EQ(cab->anim, ContainerItem::Anim::Close);
    EXPECT_TRUE(Heard(TakeSounds(), "sound_cabinet_open"));
    Frames(0.12f);
    // Shutting is not the mirror image of opening: half way through the swing the platform is
    // still enabled here, while it was still disabled at the same point of the opening.
    EXPECT_TRUE(Platform(cab)->Enabled());
    Frames(0.1f);
    EXPECT_EQ(cab->state, ContainerItem::State::Close);
    // The flip-book has run backwards to its first picture, so the next opening starts from there.
    EXPECT_EQ(cab->frameAnim->curFrame, 0);
    EXPECT_FALSE(Platform(cab)->Enabled());
    // The closed state leaves the key out altogether, so a record without "33" stands for a shut
    // container.
    EXPECT_FALSE(Pack(cab).contains("33"));
}

// Every container here uses the "Safe" model, which has no FrameAnimation. One tap therefore
// completes the change at once, and the test needs no frames between the tap and its checks.
TEST_F(Containers, TheCatalogueTypeChoosesTheSoundsAndTheFrontHidesWithoutAnAnimation) {
    struct Case {
        int id;
        const char* opening;
        const char* closing;
    };
    // The curtain row has the same sound both ways, and the null pair stands for a catalogue type
    // that makes no sound at all.
    const Case cases[] = {
        {24003, "sound_refrigerator_open", "sound_refrigerator_close"},
        {24002, "sound_safe_box_open", "sound_safe_box_close"},
        {24004, "sound_cloth_curtain_open", "sound_cloth_curtain_open"},
        {24005, "sound_oven_open", "sound_oven_close"},
        {24006, "sound_oven_open", "sound_oven_close"},
        {24007, nullptr, nullptr},
    };
    for (const Case& c : cases) {
        auto* box = Make<ContainerItem>(c.id);
        ASSERT_TRUE(box) << c.id;
        EXPECT_FALSE(box->frameAnim);
        // Empties the list of sounds, so that the comparison below sees only what the tap caused.
        TakeSounds();
        Tap(box);
        // No animation: open at once, the front picture gone.
        EXPECT_EQ(box->state, ContainerItem::State::Open) << c.id;
        EXPECT_FALSE(box->frontMask->ActiveSelf());
        ExpectShape(box, {-0.8f, 0}, {0.4f, 2});
        std::vector<std::string> heard = TakeSounds();
        // The branch is needed because a std::string cannot be built from a null pointer.
        // Comparing the whole list also fails if the right sound is played twice or another one
        // comes with it.
        if (c.opening)
            EXPECT_EQ(heard, std::vector<std::string>{c.opening}) << c.id;
        else
            EXPECT_TRUE(heard.empty()) << c.id;
        // The second tap must undo all of the first: the front picture returns and the body gets
        // its full shape back.
        Tap(box);
        EXPECT_EQ(box->state, ContainerItem::State::Close);
        EXPECT_TRUE(box->frontMask->ActiveSelf());
        ExpectShape(box, {0, 0}, {2, 2});
        heard = TakeSounds();
        if (c.closing)
            EXPECT_EQ(heard, std::vector<std::string>{c.closing}) << c.id;
        else
            EXPECT_TRUE(heard.empty()) << c.id;
    }
}

// Checks the touch at a fixed world point through the physics query, then the colliders of the
// contents directly.
TEST_F(Containers, WhatIsPutInAClosedContainerCannotBeTouchedUntilItHasOpened) {
    auto* cab = Make<ContainerItem>(24001, {0, 0});
    BaseItem* cup = place->CreateItem(2002, {0, 0.5f}, 0);
    ASSERT_TRUE(cab && cup);
    const Engine::Vec2 at{0, 0.6f};
    // The cup can be touched here before it goes in. Without this check, a point that misses the
    // cup would make the later negative results pass for the wrong reason.
    ASSERT_TRUE(Touchable(cup, at));
    ASSERT_TRUE(cab->AttachItem(cup, DepthType::Front, AttachType::Place, true));
    // Attaching to a shut container turns the touch off at once, with no frame in between.
    EXPECT_FALSE(Touchable(cup, at));

    Tap(cab);
    Frames(0.12f);
    EXPECT_FALSE(Touchable(cup, at));  // the door is still swinging
    Frames(0.1f);
    EXPECT_TRUE(Touchable(cup, at));

    // Put in while open, it stays touchable; shut, neither can be touched.
    BaseItem* other = place->CreateItem(2002, {0.5f, 0.5f}, 0);
    // This one goes in after the door has opened, so it takes the path where the contents stay
    // enabled.
    ASSERT_TRUE(cab->AttachItem(other, DepthType::Front, AttachType::Place, true));
    EXPECT_TRUE(other->coll->Enabled());
    Tap(cab);
    // 0.3 s is 18 frames, well past the 0.2 s swing, so the container is fully shut when both cups
    // are checked.
    Frames(0.3f);
    EXPECT_FALSE(cup->coll->Enabled());
    EXPECT_FALSE(other->coll->Enabled());
}

// Restoring must not replay the door: no tap and no frames come before the checks, yet the last
// picture, the platform and the body shape already match the saved state.
TEST_F(Containers, ARestoredContainerIsAtRestInItsSavedStateAndABadStateIsClosed) {
    BaseItem* cup = place->CreateItem(2002, {0, 0.5f}, 0);
    auto* open = Restore<ContainerItem>(24001, 1);
    ASSERT_TRUE(open && cup);
    EXPECT_EQ(open->state, ContainerItem::State::Open);
    EXPECT_EQ(open->anim, ContainerItem::Anim::Static);
    EXPECT_EQ(open->frameAnim->curFrame, 2);
    EXPECT_TRUE(Platform(open)->Enabled());
    ExpectShape(open, {-0.8f, 0}, {0.4f, 2});
    ASSERT_TRUE(open->AttachItem(cup, DepthType::Front, AttachType::Place, true));
    // Contents attached after the restore find the container open and keep their collider, as they
    // would after a tap.
    EXPECT_TRUE(cup->coll->Enabled());

    // The values lie on both sides of the valid states, one just above, one negative and one far
    // off. Each must fall back to Close, and the saved record then carries no state key.
    for (int bad : {2, -1, 33}) {
        auto* c = Restore<ContainerItem>(24002, bad);
        ASSERT_TRUE(c);
        EXPECT_EQ(c->state, ContainerItem::State::Close) << bad;
        EXPECT_TRUE(c->frontMask->ActiveSelf());
        EXPECT_FALSE(Pack(c).contains("33"));
    }
}

// Heat depends on the contents and not on the door. CountedFood counts the StartBurn and Burn
// calls, so the test can tell one start from one call per frame.
TEST_F(Containers, TheOvenHeatsWhatCanBrownInsideItOpenOrShut) {
    // The pool's name must equal the "effect" of entry 24010, or the oven would have no smoke to
    // show.
    AddEffectPool("efc_test_smoke");
    auto* oven = Make<OvenItem>(24010, {0, 0});
    CountedFood* bun = MakeFood(24020, {0, 0.5f});
    CountedFood* stone = MakeFood(24021, {0.4f, 0.5f});
    ASSERT_TRUE(oven && bun && stone);

    // The stone lacks "canBurn", so it neither starts the oven nor gets a StartBurn call.
    ASSERT_TRUE(oven->AttachItem(stone, DepthType::Front, AttachType::Place, false));
    EXPECT_FALSE(oven->isBurn);
    EXPECT_FALSE(oven->smokeEfc);
    EXPECT_EQ(stone->starts, 0);

    // The first food that can brown switches the whole oven on: the flag, the smoke and the sound
    // come together, and the food itself is started once.
    ASSERT_TRUE(oven->AttachItem(bun, DepthType::Front, AttachType::Place, false));
    EXPECT_TRUE(oven->isBurn);
    EXPECT_EQ(bun->starts, 1);
    EXPECT_FALSE(bun->coll->Enabled());  // the oven is shut
    Engine::Node* smoke = oven->smokeEfc.Get();
    ASSERT_TRUE(smoke);
    // The smoke hangs on the "Efc" node of the model with no offset of its own, so the art decides
    // where it rises.
    EXPECT_EQ(smoke->Parent(), oven->model->FindChild("Efc"));
    EXPECT_EQ(smoke->LocalPosition(), (Engine::Vec3{0, 0, 0}));
    EXPECT_TRUE(smoke->GetComponent<Engine::ParticleSystem>()->IsLooping());
    EXPECT_TRUE(oven->audioPlayer);  // the grilling sound holds the oven's own player

    Frames(0.5f);  // shut
    // 0.5 s is 30 frames, so 30 calls of 1/60 s each, which add up to 0.5 s of heat.
    EXPECT_EQ(bun->burns, 30);
    EXPECT_NEAR(bun->burned, 0.5f, 1e-4f);
    Tap(oven);
    Frames(0.5f);  // opening, then open
    EXPECT_EQ(oven->state, ContainerItem::State::Open);
    // Another 30 frames make 60. The swing of the door lies within them, so no frame of heat is
    // lost while it opens.
    EXPECT_EQ(bun->burns, 60);
    EXPECT_EQ(stone->burns, 0);

    // Heat stays while any browning food is inside.
    CountedFood* second = MakeFood(24020, {-0.4f, 0.5f});
    ASSERT_TRUE(oven->AttachItem(second, DepthType::Front, AttachType::Place, false));
    EXPECT_EQ(second->starts, 1);
    // The order of the releases matters: first one bun leaves while another stays, then the stone,
    // which has no say in it, and only the last bun turns the heat off.
    oven->ReleaseAttachItem(bun);
    EXPECT_TRUE(oven->isBurn);
    oven->ReleaseAttachItem(stone);
    EXPECT_TRUE(oven->isBurn);
    oven->ReleaseAttachItem(second);
    EXPECT_FALSE(oven->isBurn);
    // The smoke is only told to stop looping; its node is kept, which the reuse check further down
    // relies on.
    EXPECT_FALSE(smoke->GetComponent<Engine::ParticleSystem>()->IsLooping());
    EXPECT_FALSE(oven->audioPlayer);
    // Takes the sum of both counters after the heat is off. The 12 frames that follow must not
    // raise it, although both buns are still in the scene.
    const int before = bun->burns + second->burns;
    Frames(0.2f);
    EXPECT_EQ(bun->burns + second->burns, before);

    // Heating again reuses the one smoke.
    ASSERT_TRUE(oven->AttachItem(bun, DepthType::Front, AttachType::Place, false));
    EXPECT_EQ(oven->smokeEfc.Get(), smoke);
    EXPECT_TRUE(smoke->GetComponent<Engine::ParticleSystem>()->IsLooping());
    // One instance from the pool in total, so a second heating has not spawned another beside the
    // first.
    EXPECT_EQ(Shown("efc_test_smoke"), 1u);
}

TEST_F(Containers, TheDishWasherSparklesOnceWhenItHasFinishedOpening) {
    // The sparkle is taken from the pool under this name, so the pool has to exist before the door
    // has opened.
    AddEffectPool("efc_blink_1");
    // Placed at x 2 and not at the origin, so a sparkle left at the world's zero point would fail
    // the position check.
    auto* washer = Make<DishWasherItem>(24011, {2, 0});
    ASSERT_TRUE(washer);
    Tap(washer);
    EXPECT_TRUE(Heard(TakeSounds(), "sound_oven_open"));
    Frames(0.12f);
    // Half way through the swing there is neither effect nor sound; both wait for the Open state.
    EXPECT_EQ(Shown("efc_blink_1"), 0u);
    EXPECT_FALSE(Heard(TakeSounds(), "sound_blink"));
    Frames(0.1f);
    ASSERT_EQ(washer->state, ContainerItem::State::Open);
    EXPECT_TRUE(Heard(TakeSounds(), "sound_blink"));
    // Has to be an ASSERT: front() below needs a spawned instance, and with exactly one it is
    // certain which one is read.
    ASSERT_EQ(Shown("efc_blink_1"), 1u);
    auto* pool = Game::Resources::GamePoolManager::Instance().spawnPool.Get();
    const Engine::Vec3 at = pool->SpawnedInstances().front()->Position();
    const Engine::Vec3 item = washer->GetNode()->Position();
    // The sparkle stands half a unit above the item's own position and 0.0003 lower in z. The z
    // tolerance is tighter than the others because that offset is so small.
    EXPECT_NEAR(at.x, item.x, 1e-5f);
    EXPECT_NEAR(at.y, item.y + 0.5f, 1e-5f);
    EXPECT_NEAR(at.z, item.z - 0.0003f, 1e-6f);
    // Half a second of rest in the open state must not trigger it again.
    Frames(0.5f);
    EXPECT_EQ(Shown("efc_blink_1"), 1u);
    EXPECT_FALSE(Heard(TakeSounds(), "sound_blink"));

    Tap(washer);  // shutting makes no sparkles
    Frames(0.5f);
    EXPECT_EQ(washer->state, ContainerItem::State::Close);
    EXPECT_FALSE(Heard(TakeSounds(), "sound_blink"));
}

// Runs each script type of the family on a model with only a picture and a body, so every search
// for a named part comes back empty. It passes if nothing crashes and the item can still be saved.
TEST_F(Containers, ArtWithoutTheNamedPartsLeavesTheActionsUndoneAndNothingBreaks) {
    AddEffectPool("efc_test_smoke");
    for (int scriptType : {7, 8, 20, 41, 55, 56, 60, 62, 81, 92}) {
        // The id follows from the script type, and the x position too, so that the items stand
        // apart from each other.
        BaseItem* item = place->CreateItem(24100 + scriptType, {float(scriptType), 0}, 0);
        ASSERT_TRUE(item) << scriptType;
        CountedFood* bun = MakeFood(24020, {float(scriptType), 0.5f});
        // The result is ignored on purpose: some of these entries list no "canPlaceTypes", and the
        // test asks only that the call does no harm.
        item->AttachItem(bun, DepthType::Front, AttachType::Place, false);
        // Three taps with 0.6 s after each take an item there, back and there again, with time for
        // a change to end before the next tap.
        for (int i = 0; i < 3; ++i) {
            Tap(item, {float(scriptType), 0.5f});
            Frames(0.6f);
        }
        item->ReleaseAttachItem(bun);
        item->PlayDestroyShakeAnim();
        Frames(0.3f);
        nlohmann::ordered_json obj = Pack(item);
        // Key "1" holds the catalogue id, which must survive all of the above.
        EXPECT_EQ(obj.value("1", 0), 24100 + scriptType);
    }
}
