// The order of a drop's attempts (parts of characters, eating, recipes, platforms, water, swallowing,
// the ground), the ordering of the overlap lists, and the surface search from inside a floor band.
// Characters and their part areas are stood in for by small doubles of the items' interfaces.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/tween/Tweens.h"
#include "game/core/Constants.h"
#include "game/core/EventObject.h"
#include "game/core/EventObjectHandler.h"
#include "game/core/GameEvent.h"
#include "game/items/ICharacterItem.h"
#include "game/items/IPartTrigger.h"
#include "game/items/TestPlace.h"

using Game::Items::AttachType;
using Game::Items::BaseItem;
using Game::Items::ColliderData;
using Game::Items::DepthType;
using Game::Items::MoveAnimType;
using Game::Items::PartTriggerType;

namespace {

const char* PLACE =
    R"({"name": "Map1", "children": [{"name": "SceneLayer", "children": [{"name": "Item"}]}]})";

// Entries of this file only; the models are the items test models.
const char* CATALOGUE = R"({
  "defaults": {"scale": 1.0, "canDrag": true},
  "items": [
    {"id": 21001, "name": "toy", "model": "Cup", "placeType": 1, "canHold": true, "holdX": 0.1,
     "holdY": 0.2, "canPutHead": true, "putHeadX": 0.3, "putHeadY": 0.4},
    {"id": 21002, "name": "apple", "model": "Cup", "placeType": 1, "canEat": true, "canHold": true,
     "canDestroy": true},
    {"id": 21003, "name": "character", "model": "Ball", "scriptType": 1, "type": 1},
    {"id": 21004, "name": "bin", "model": "Ball", "canDrag": false},
    {"id": 21005, "name": "pet", "model": "Ball", "scriptType": 1, "type": 1, "canDestroy": true},
    {"id": 21006, "name": "front box", "model": "Ball", "collForceFront": true}
  ]
})";

/// A part area of an owner item: records what it is asked and answers a node, or refuses.
struct FakeTrigger : Engine::Component, Game::Items::IPartTrigger {
    PartTriggerType type = PartTriggerType::Default;
    Engine::Handle<BaseItem> owner;
    bool hasCallback = true;
    // A refusal makes AttachItem return null, which sends the drop on to its next attempt, such as
    // the table under a refusing hand.
    bool refuses = false;
    std::vector<std::string> log;
    void ItemEnter(BaseItem*) override { log.push_back("enter"); }
    void ItemExit(BaseItem*) override { log.push_back("exit"); }
    PartTriggerType TriggerType() const override { return type; }
    BaseItem* Owner() const override { return owner.Get(); }
    bool HasAttachCallback() const override { return hasCallback; }
    // The request is logged before the refusal check, so a refused attempt still leaves "attach"
    // in the log. Every type other than Head attaches as RightHandTake, left hand and mouth
    // included. The returned node is the one the item then moves to, which the Hand outcome checks
    // through moveToTrans.
    Engine::Node* AttachItem(BaseItem* item) override {
        log.push_back("attach");
        if (refuses || !owner) return nullptr;
        AttachType how = type == PartTriggerType::Head ? AttachType::PutHead : AttachType::RightHandTake;
        owner->AttachItem(item, DepthType::Front, how, false);
        return GetNode();
    }
};

/// A character double: can wear things on its head, sleeps or eats.
struct FakeCharacter : BaseItem, Game::Items::ICharacterItem {
    bool sleeping = false;
    // Answers CanPutHead. When false, an item over the head has to fall through to the hand.
    bool headFree = true;
    int eaten = 0;
    bool CanPutHead() override { return headFree; }
    bool ChangePoseFor(AttachType) override { return true; }
    void FallAsleep() override { sleeping = true; }
    bool IsFaceSleeping() const override { return sleeping; }
    void EatThings() override { ++eaten; }
};

/// An item that takes in whatever is dropped on it.
struct FakeBin : BaseItem {
    // The bin accepts every item, so whether a drop is swallowed depends on the dropped item
    // alone: the apple has canDestroy set, the toy does not.
    int shakes = 0;
    bool CanDestroyItem(BaseItem*) override { return true; }
    void PlayDestroyShakeAnim() override { ++shakes; }
};

// Collects the item index carried by each REMOVE_ITEM event, in order of arrival. An event without
// a usable index would show up as -1 and fail the comparisons.
struct Removed {
    std::vector<int> indices;
    void On(Game::Core::BaseEvent& e) { indices.push_back(e.Parameters().AsInt(-1)); }
};

// Overlaps are written straight into the items' lists by the helpers below, so a test chooses
// exactly what a drop sees without moving anything through the physics.
struct DropDecision : ::testing::Test {
    Engine::World world;
    std::unique_ptr<ItemsTest::TestPlace> place;
    Removed removed;
    Game::Core::EventObjectHandler handler = Game::Core::EventObjectHandler::Make(&removed, &Removed::On);

    void SetUp() override {
        place = std::make_unique<ItemsTest::TestPlace>(world);
        place->LoadCatalogue(CATALOGUE);
        place->Build(PLACE);
        // A fixed frame length makes tween time countable in frames: 21 frames cover 0.35 s.
        Engine::Time::deltaTime = 1.0f / 60.0f;
        Game::Core::GlobalEventSystem::Bind(Game::Core::GameEvent::REMOVE_ITEM, handler);
    }
    // The event system is global and the handler points at this fixture's member, so it must be
    // unbound before the fixture goes away.
    void TearDown() override {
        Game::Core::GlobalEventSystem::UnBind(Game::Core::GameEvent::REMOVE_ITEM, handler);
        world.Clear();
        place.reset();
    }
    // Builds an item whose component is T, which lets the doubles take the place of the regular
    // item class. The index is set on the record before Init and comes from the place's own
    // counter, so each item has its own and a removal event can be matched to it. The item is
    // given its parent before its position.
    template <class T = BaseItem>
    T* Make(int id, float x, float y, float z = 0) {
        auto rec = BaseItem::CreateBasicData(place->Find(id), 0, x, y, false);
        rec->index = place->nextIndex++;
        Engine::Node* n = place->MakeModelNode(rec->itemData->model);
        auto* item = n->AddComponent<T>();
        item->Init(rec);
        place->SetItemParent(item);
        item->SetPosition(x, y, z);
        place->items.push_back(item);
        return item;
    }
    // The part is a child node of the owner with a 1 by 1 trigger box on the component layer. The
    // node is also what AttachItem returns, so it doubles as the target of the move.
    FakeTrigger* Trigger(BaseItem* owner, PartTriggerType type) {
        Engine::Node* n = world.CreateNode("part", owner->GetNode());
        n->SetLayer(Game::Const::LayerConst::ITEM_COMPONENT);
        auto* c = n->AddComponent<Engine::BoxCollider>();
        c->SetSize({1, 1});
        c->SetIsTrigger(true);
        auto* t = n->AddComponent<FakeTrigger>();
        t->type = type;
        t->owner = owner;
        return t;
    }
    static void Overlap(BaseItem* item, FakeTrigger* t) {
        // The trigger is passed as a plain component, so the entry has no owning item.
        // SortCollList treats such entries differently from those made by the overload below.
        item->itemCompColls.emplace_back(t->GetNode()->GetComponent<Engine::Collider>(),
                                         static_cast<Engine::Component*>(t));
    }
    static void Overlap(BaseItem* item, BaseItem* other) {
        item->itemColls.emplace_back(other->coll.Get(), other);
    }
    // The table must have at least one platform, because the first one's collider is used without
    // a check.
    static void OverlapPlatform(BaseItem* item, BaseItem* table) {
        item->platformColls.emplace_back(table->platforms[0]->GetComponent<Engine::Collider>(), table);
    }
    // The box is centred on y, so its top lies at y + h / 2: a floor at -0.5 with height 1 has its
    // top at 0. The width of 40 covers x from -20 to 20.
    Engine::Node* Floor(const std::string& name, float y, float h) {
        Engine::Node* floor = world.CreateNode(name);
        floor->SetLayer(Game::Const::LayerConst::GROUND);
        floor->SetPosition({0, y, 0});
        floor->AddComponent<Engine::BoxCollider>()->SetSize({40, h});
        return floor;
    }
};

}  // namespace

// Each row overlaps several possible takers at once, or disables the preferred one, and names the
// taker that must win. Together the rows fix the order head, hand, mouth, platform, swallowing,
// ground.
TEST_F(DropDecision, AttemptsRunInTheirFixedOrder) {
    Floor("Floor", -0.5f, 1);
    enum class Outcome { Head, Hand, Eaten, Table, Swallowed, Ground };
    struct Case {
        const char* what;
        int item;
        // handRefuses and handOfOwnChild are read only when hand is set. headFree and sleeping are
        // passed to the character in every row, but they matter only with a head or a mouth
        // overlapped.
        bool head, headFree, hand, handRefuses, handOfOwnChild, mouth, sleeping, table, bin;
        Outcome expected;
    };
    // clang-format off
    const Case cases[] = {
        {"hand and table: the hand",          21001, false, true,  true,  false, false, false, false, true,  false, Outcome::Hand},
        {"head before hand",                  21001, true,  true,  true,  false, false, false, false, true,  false, Outcome::Head},
        {"a taken head: the hand",            21001, true,  false, true,  false, false, false, false, false, false, Outcome::Hand},
        {"a refusing hand: the table",        21001, false, true,  true,  true,  false, false, false, true,  false, Outcome::Table},
        {"its own child's hand: the ground",  21001, false, true,  true,  false, true,  false, false, false, false, Outcome::Ground},
        {"the apple cannot be worn: hand",    21002, true,  true,  true,  false, false, true,  false, false, false, Outcome::Hand},
        {"an awake mouth eats",               21002, false, true,  false, false, false, true,  false, true,  true,  Outcome::Eaten},
        {"a sleeping mouth: the table",       21002, false, true,  false, false, false, true,  true,  true,  true,  Outcome::Table},
        {"table before the bin",              21002, false, true,  false, false, false, false, false, true,  true,  Outcome::Table},
        {"only the bin: swallowed",           21002, false, true,  false, false, false, true,  true,  false, true,  Outcome::Swallowed},
        {"the toy cannot be swallowed",       21001, false, true,  false, false, false, false, false, false, true,  Outcome::Ground},
    };
    // clang-format on
    float x = -15;
    // Items of earlier rows stay in the world, so each row gets its own column: x runs from -12.5
    // to 12.5 in steps of 2.5, which keeps all eleven on the floor.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        removed.indices.clear();
        x += 2.5f;
        BaseItem* item = Make(c.item, x, 3);
        auto* character = Make<FakeCharacter>(21003, x, 1);
        character->headFree = c.headFree;
        character->sleeping = c.sleeping;
        FakeTrigger* hand = nullptr;
        if (c.head) Overlap(item, Trigger(character, PartTriggerType::Head));
        // The mouth is listed before the hand, yet the apple row with both overlapped expects the
        // hand. The winner therefore follows the kind of part and not the position in the list.
        if (c.mouth) Overlap(item, Trigger(character, PartTriggerType::Mouth));
        if (c.hand) {
            // Here the hand belongs to a character already attached to the dropped item. Accepting
            // it would make the item a child of its own child, so the drop must pass it over and
            // reach the ground.
            BaseItem* handOwner = character;
            if (c.handOfOwnChild) {
                handOwner = Make<FakeCharacter>(21003, x, 3.5f);
                ASSERT_TRUE(item->AttachItem(handOwner, DepthType::Front, AttachType::Place, false));
            }
            hand = Trigger(handOwner, PartTriggerType::RightHand);
            hand->refuses = c.handRefuses;
            Overlap(item, hand);
        }
        // Item 2001 is not among this file's entries; it has to provide the platform that
        // OverlapPlatform reads.
        BaseItem* table = c.table ? place->CreateItem(2001, {x, 0}, 0) : nullptr;
        if (table) OverlapPlatform(item, table);
        auto* bin = c.bin ? Make<FakeBin>(21004, x + 0.5f, 0.4f) : nullptr;
        if (bin) Overlap(item, bin);

        item->CheckColls();

        // Being taken by a part starts a move towards the part's node, while the attachment itself
        // is already made. The Head and Hand outcomes check both.
        const bool moved = item->moveAnimType == MoveAnimType::MoveToLocalPoint;
        switch (c.expected) {
            case Outcome::Head:
                EXPECT_TRUE(moved);
                EXPECT_EQ(AttachType::PutHead, item->attachType);
                // The end point is the toy's putHeadX and putHeadY from the catalogue.
                EXPECT_EQ((Engine::Vec2{0.3f, 0.4f}), item->moveEndPoint);
                break;
            case Outcome::Hand:
                EXPECT_TRUE(moved);
                EXPECT_EQ(AttachType::RightHandTake, item->attachType);
                EXPECT_EQ(hand->GetNode(), item->moveToTrans.Get());
                // Compared with the item's own entry and not with a number, because the apple also
                // ends up in a hand and its entry sets no holdX.
                EXPECT_EQ(item->itemData()->holdX, item->moveEndPoint.x);
                break;
            case Outcome::Eaten:
                EXPECT_EQ(1, character->eaten);
                // An eaten item is reported for removal at once, with no frame run, and is never
                // attached to the character.
                EXPECT_EQ(std::vector<int>{item->Index()}, removed.indices);
                EXPECT_FALSE(item->parentItem);
                break;
            case Outcome::Table:
                EXPECT_EQ(table, item->parentItem.Get());
                EXPECT_EQ(AttachType::Place, item->attachType);
                break;
            case Outcome::Swallowed:
                EXPECT_TRUE(item->isDestroy);
                EXPECT_EQ(bin, item->parentItem.Get());
                break;
            case Outcome::Ground:
                EXPECT_FALSE(item->parentItem);
                EXPECT_EQ(MoveAnimType::FreeFall, item->moveAnimType);
                // The archive already holds the landing height, the floor's top at 0, although the
                // item was released at 3 and the fall has only begun.
                EXPECT_NEAR(0, item->archiveData->y, 1e-4f);
                break;
        }
        // No other outcome may feed the character or report a removal. A swallowed item is exempt
        // from the second check, since removal is how its swallowing ends.
        if (c.expected != Outcome::Eaten) {
            EXPECT_EQ(0, character->eaten);
            EXPECT_TRUE(c.expected == Outcome::Swallowed || removed.indices.empty());
        }
    }
}

// The swallow is followed in three steps: its state right after the drop, a point in the middle of
// the tween, and the state after its end.
TEST_F(DropDecision, SwallowShrinksJumpsIntoTheBinAndRemovesTheItem) {
    auto* bin = Make<FakeBin>(21004, 2, 0);
    BaseItem* apple = Make(21002, 0, 2);
    Overlap(apple, bin);
    apple->CheckColls();
    ASSERT_TRUE(apple->isDestroy);
    EXPECT_TRUE(apple->coll->Enabled());
    EXPECT_EQ(DepthType::Front, apple->depthSystem->depthType);
    // The tweens run in the update pass: 0.35 s of frames.
    for (int i = 0; i < 10; ++i) world.RunStage(Engine::FrameStage::UpdateEnd);
    // Ten frames are about 0.17 s, less than half of the tween, so neither the removal nor the
    // bin's shake may have happened yet.
    EXPECT_TRUE(removed.indices.empty());
    EXPECT_EQ(0, bin->shakes);
    // Thirty frames in all make 0.5 s, well past 0.35 s. The shake count of exactly 1 also shows
    // that the extra frames do not repeat the ending.
    for (int i = 0; i < 20; ++i) world.RunStage(Engine::FrameStage::UpdateEnd);
    EXPECT_EQ(1, bin->shakes);
    EXPECT_EQ(std::vector<int>{apple->Index()}, removed.indices);
    Engine::Vec3 s = apple->GetNode()->LocalScale();
    // Only the size of x is compared, so a mirrored item with a negative x scale passes as well.
    EXPECT_NEAR(0.2f, std::fabs(s.x), 1e-5f);
    EXPECT_NEAR(0.2f, s.y, 1e-5f);
    Engine::Vec3 p = apple->GetNode()->Position();
    Engine::Vec3 target = bin->model->Position();  // no "DestroyPoint": the model stands in
    EXPECT_NEAR(target.x, p.x, 1e-4f);
    EXPECT_NEAR(target.y, p.y, 1e-4f);
    // The item ends 0.001 nearer the viewer than the bin's model, so the two do not share a depth.
    EXPECT_NEAR(target.z - 0.001f, p.z, 1e-5f);

    // Characters are never swallowed, even when their entry says they can be.
    auto* pet = Make<FakeCharacter>(21005, 0, 2);
    Overlap(pet, bin);
    pet->CheckColls();
    EXPECT_FALSE(pet->isDestroy);
}

TEST_F(DropDecision, PartTriggersAreToldOfOverlapsAndOfTheirEnd) {
    BaseItem* toy = Make(21001, 0, 2);
    auto* character = Make<FakeCharacter>(21003, 0, 0);
    FakeTrigger* hand = Trigger(character, PartTriggerType::LeftHand);
    FakeTrigger* mouth = Trigger(character, PartTriggerType::Mouth);
    Engine::Collider* handColl = hand->GetNode()->GetComponent<Engine::Collider>();
    // Not dragged: nothing is recorded.
    toy->OnTriggerEnter(handColl);
    EXPECT_TRUE(toy->itemCompColls.empty());
    // The flag is set directly, without a touch, because recording an overlap depends on it.
    toy->isDrag = true;
    toy->OnTriggerEnter(handColl);
    toy->OnTriggerEnter(handColl);  // once per trigger
    toy->OnTriggerEnter(mouth->GetNode()->GetComponent<Engine::Collider>());
    ASSERT_EQ(2u, toy->itemCompColls.size());
    toy->OnTriggerExit(handColl);
    // A single "enter" in the log shows that the repeated overlap was neither stored nor announced
    // again. The mouth is still overlapped at this point, which leaves it for ClearColls to
    // notify.
    EXPECT_EQ((std::vector<std::string>{"enter", "exit"}), hand->log);
    // Clearing tells every trigger still overlapped.
    toy->ClearColls();
    EXPECT_EQ((std::vector<std::string>{"enter", "exit"}), mouth->log);
    EXPECT_TRUE(toy->itemCompColls.empty());
    // A trigger without an attach callback is recorded but never asked to take the item.
    hand->hasCallback = false;
    hand->log.clear();
    toy->OnTriggerEnter(handColl);
    // Ending the drag by hand leaves the recorded overlap in place, so CheckColls does see the
    // trigger and has to skip it because of hasCallback.
    toy->isDrag = false;
    toy->CheckColls();
    // The missing "attach" shows that the trigger was not asked. There is no "exit" either:
    // CheckColls alone does not announce the end of an overlap.
    EXPECT_EQ(std::vector<std::string>{"enter"}, hand->log);
    EXPECT_FALSE(toy->parentItem);
}

// The heights are all equal, so only z and collForceFront decide. The forced item at z 2 comes
// before the nearest at 0.5, and the two items at z 1 stay in the order they were listed.
TEST_F(DropDecision, SortingPutsForcedFrontFirstThenNearestAndKeepsTies) {
    BaseItem* far = Make(2004, 0, 0, 3);
    BaseItem* nearA = Make(2004, 0, 0, 1);
    BaseItem* forced = Make(21006, 0, 0, 2);
    BaseItem* nearB = Make(2004, 0, 0, 1);
    BaseItem* nearest = Make(2004, 0, 0, 0.5f);
    BaseItem* dragged = Make(2002, 0, 0);
    std::vector<ColliderData> list;
    for (BaseItem* i : {far, nearA, forced, nearB, nearest}) list.emplace_back(i->coll.Get(), i);
    // The dragged item only runs the sort; it is not in the list itself.
    dragged->SortCollList(list);
    std::vector<BaseItem*> order;
    for (auto& d : list) order.push_back(d.item.Get());
    EXPECT_EQ((std::vector<BaseItem*>{forced, nearest, nearA, nearB, far}), order);

    // An entry without an owning item stops the exchange across it.
    auto* character = Make<FakeCharacter>(21003, 0, 0);
    FakeTrigger* t = Trigger(character, PartTriggerType::Head);
    std::vector<ColliderData> mixed;
    mixed.emplace_back(far->coll.Get(), far);
    mixed.emplace_back(t->GetNode()->GetComponent<Engine::Collider>(), static_cast<Engine::Component*>(t));
    // The nearest item, at z 0.5, would go before the far one at z 3 if the two were neighbours.
    // With the trigger's entry between them, both keep their places.
    mixed.emplace_back(nearest->coll.Get(), nearest);
    dragged->SortCollList(mixed);
    EXPECT_EQ(far, mixed[0].item.Get());
    EXPECT_EQ(nearest, mixed[2].item.Get());
}

TEST_F(DropDecision, GroundSearchFromInsideAFloorBandRestsAtTheReleaseHeight) {
    Floor("Band", -1, 2);  // from y -2 to 0
    BaseItem* ball = Make(2004, 1, -0.7f);
    ball->CheckColls();
    EXPECT_EQ(MoveAnimType::FreeFall, ball->moveAnimType);
    EXPECT_NEAR(1, ball->archiveData->x, 1e-5f);
    EXPECT_NEAR(-0.7f, ball->archiveData->y, 1e-5f);
    // From above it lands on the band's top.
    BaseItem* ball2 = Make(2004, 3, 4);
    // Released at 4, above the same band, the ball comes down to the top edge at -1 + 2 / 2 = 0.
    ball2->CheckColls();
    EXPECT_NEAR(0, ball2->archiveData->y, 1e-4f);
}
