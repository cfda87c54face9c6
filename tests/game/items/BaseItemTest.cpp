/*
 * Checks the life of a single item and of a whole place: set-up from a model, facing and layer,
 * packing into an archive, destruction, and the table from script types to classes. Tests that
 * need a free hand build an empty place and create items one by one; the others load place.json,
 * where a cup stands on a plate on a table, and look items up by id. Several rules run through the
 * tree of carried items, so a change to a carrier is checked on what it carries. Wrong data is
 * expected to be logged and survived, not to stop the build.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstring>
#include <set>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "game/behaviours/ItemScriptTypeConst.h"
#include "game/behaviours/ItemScriptTypeTable.h"
#include "game/core/Constants.h"
#include "game/data/ArchiveCodec.h"
#include "game/resources/AudioManager.h"
#include "game/items/TestPlace.h"

using Game::Items::AttachType;
using Game::Items::BaseItem;
using Game::Items::DepthType;
using ItemsTest::TestPlace;

namespace {
const char* PLACE =
    R"({"name": "Map1", "children": [{"name": "SceneLayer", "children": [{"name": "Item"}]}]})";

// This scene already holds the nested items and also two entries whose ids cannot be found.
std::string PlaceFile() {
    return ItemsTest::ReadFile(ItemsTest::DataPath("place.json"));
}

// SetUp leaves out the Build call, so each test must build a place, from PLACE or from the file,
// before it makes or looks up items.
struct Fixture : ::testing::Test {
    Engine::World world;
    std::unique_ptr<TestPlace> place;
    void SetUp() override { place = std::make_unique<TestPlace>(world); }
    void TearDown() override {
        world.Clear();  // the items leave the place's depth trees before the place goes
        place.reset();
    }
    BaseItem* Make(int id, float x = 0, float y = 0) { return place->CreateItem(id, {x, y}, 0); }
};
using BaseItemTest = Fixture;
}  // namespace

TEST_F(BaseItemTest, InitFollowsTheNodeAndLayerConventions) {
    place->Build(PLACE);
    BaseItem* table = Make(2001, 0, 1);
    // The record is kept only when Init found its catalogue entry, so a set archiveData means that
    // the set-up ran through.
    ASSERT_TRUE(table && table->archiveData);
    Engine::Node* m = table->model.Get();
    ASSERT_TRUE(m);
    EXPECT_EQ(Game::Const::LayerConst::ITEM, m->Layer());
    ASSERT_TRUE(table->coll);
    EXPECT_FALSE(table->coll->IsTrigger());
    // Without attachments the masks lie just in front of and just behind the item, 0.00001 each
    // way; smaller z is nearer the viewer.
    EXPECT_FLOAT_EQ(-0.00001f, table->frontMask->LocalPosition().z);
    EXPECT_FLOAT_EQ(0.3f, table->frontMask->LocalPosition().y);
    EXPECT_FLOAT_EQ(0.00001f, table->backMask->LocalPosition().z);
    ASSERT_EQ(1u, table->platforms.size());
    EXPECT_EQ("PlatformTop", table->platforms[0]->Name());
    // A platform needs two layers: the area that detects a dropped item, and below it the surface
    // on which the item comes to rest.
    EXPECT_EQ(Game::Const::LayerConst::PLATFORM_CHECK_AREA, table->platforms[0]->Layer());
    EXPECT_EQ(Game::Const::LayerConst::PLATFORM, table->platforms[0]->FindChild("Surface")->Layer());
    EXPECT_EQ(0, m->FindChild("Decoration")->Layer());  // other children keep their layer
    // Original, current and target offset start out equal, so a new item has no slide to play.
    EXPECT_FLOAT_EQ(0.6f, table->originalModelOffsetY);
    EXPECT_FLOAT_EQ(0.6f, table->curModelOffsetY);
    EXPECT_FLOAT_EQ(0.6f, table->targetModelOffsetY);
    EXPECT_EQ(3u, table->sprites.size());
    ASSERT_TRUE(table->depthSystem);
    EXPECT_EQ(table, table->depthSystem->item);

    // A trigger in the art becomes solid; an item without canPlaceTypes gathers no platforms.
    BaseItem* ball = Make(2004);
    EXPECT_FALSE(ball->coll->IsTrigger());
    EXPECT_TRUE(ball->platforms.empty());
    // A point-placing owner keeps its platform's children off the surface layer.
    BaseItem* hook = Make(2007);
    // The area itself is gathered all the same; only the layer of its children differs from the
    // table's case.
    ASSERT_EQ(1u, hook->platforms.size());
    EXPECT_EQ(0, hook->platforms[0]->FindChild("Point")->Layer());
}

TEST_F(BaseItemTest, BadModelsAreBuiltWithWhatExists) {
    place->Build(PLACE);
    Engine::LogCapture log;
    // No "Model": no collider, and the collider elsewhere in its art takes part in nothing.
    BaseItem* ghost = Make(2005, 5, 5);
    ASSERT_TRUE(ghost && ghost->archiveData);
    EXPECT_FALSE(ghost->model);
    EXPECT_FALSE(ghost->coll);
    EXPECT_EQ(1u, ghost->sprites.size());
    // Neither call may fail without a collider, and enabling all of them must not wake the one in
    // "Art", which Init has switched off.
    ghost->SetCollilderTriggerEnabled(true);
    ghost->SetAllCollidersEnabled(true);
    auto* art = ghost->GetNode()->Find("Art")->GetComponent<Engine::BoxCollider>();
    ASSERT_TRUE(art);
    EXPECT_FALSE(art->Enabled());
    EXPECT_TRUE(Engine::Physics2D::OverlapPointAll({5, 5.5f}).empty());
    // The control shows that the query does find items: the ball at (8, 8) is hit at (8, 8.4), so
    // the empty result at the ghost is no accident of the query.
    BaseItem* control = Make(2004, 8, 8);
    auto hits = Engine::Physics2D::OverlapPointAll({8, 8.4f});
    ASSERT_EQ(1u, hits.size());
    EXPECT_EQ(control->coll.Get(), hits[0].collider.Get());
    // With no model to fall back on, the item's own node serves as the point, so the caller still
    // gets a node.
    EXPECT_EQ(ghost->GetNode(), ghost->GetPlacePoint());
    EXPECT_TRUE(log.Contains("物件2005 未配置Model"));

    // A "Model" without collider, with unknown children and no platform area though it carries items.
    BaseItem* boxless = Make(2006);
    EXPECT_TRUE(boxless->model);
    EXPECT_FALSE(boxless->coll);
    EXPECT_TRUE(boxless->platforms.empty());
    EXPECT_TRUE(log.Contains("物件2006未配置平台检测区域"));
    EXPECT_EQ(boxless->model.Get(), boxless->GetPlatformPoint());
    // Clearing first makes sure that the warning comes from the getter called next and not from
    // the set-up.
    log.Clear();
    EXPECT_EQ(boxless->model.Get(), boxless->GetSitPoint());
    EXPECT_TRUE(log.Contains("物件2006 未配置SitPoint"));
    // The sideways offset is worked out from the collider. Without one, both calls must return
    // quietly and leave the target at 0.
    boxless->PlayDragRotateAnim(false);
    boxless->CalculateModelOffset(true);
    EXPECT_FLOAT_EQ(0, boxless->targetModelOffsetX);

    // A record whose catalogue entry is missing: logged, nothing set up, inert.
    log.Clear();
    Engine::Node* n = place->MakeModelNode("Cup");
    auto* orphan = n->AddComponent<BaseItem>();
    // The record has an index but no itemData, so the message can name only the index, 42.
    auto rec = std::make_shared<Game::Data::ItemArchiveData>();
    rec->index = 42;
    orphan->Init(rec);
    EXPECT_TRUE(log.Contains("ID：42的物件不存在！"));
    EXPECT_FALSE(orphan->archiveData);
    EXPECT_FALSE(orphan->depthSystem);
    // An item whose Init gave up still sits on its node and gets the usual calls. Updating,
    // packing, destroying and a null record must all be harmless, and packing must add no keys.
    orphan->LateUpdate();
    nlohmann::ordered_json obj = nlohmann::ordered_json::object();
    orphan->PackData(obj);
    EXPECT_TRUE(obj.empty());
    orphan->DestroySelf();
    orphan->Init(nullptr);
}

TEST_F(BaseItemTest, SetLocalScaleKeepsTheFacingUnderMirroredParents) {
    place->Build(PLACE);
    // The wanted world sign is always that of dirX. SetLocalScale has to cancel a mirrored parent:
    // with parentX -1 and dirX 1 the local x becomes -1.5, and -1 * -1.5 = 1.5 faces right. With
    // both at -1 it stays 1.5 locally and -1.5 in the world.
    struct Case {
        float parentX;  // parent's local x-scale
        float localX;   // item's local x-scale before
        int dirX;
        float wantWorldSign;
    };
    const Case cases[] = {
        {1, 1, 1, 1},     {1, 1, -1, -1}, {-1, 1, 1, 1}, {-1, 1, -1, -1},
        {-1, -1, -1, -1}, {1, -1, 1, 1},  {-2, 1, 1, 1},
    };
    for (const Case& c : cases) {
        Engine::Node* parent = world.CreateNode("Mirror");
        parent->SetLocalScale({c.parentX, 1, 1});
        BaseItem* ball = Make(2004);
        ball->GetNode()->SetParent(parent, false);
        // The sign left over from before must have no influence, so some cases start with a
        // mirrored item.
        ball->GetNode()->SetLocalScale({c.localX, 1, 1});
        ball->archiveData->dirX = c.dirX;
        ball->SetLocalScale({1.5f, 0.5f, 1});
        Engine::Vec3 world = ball->GetNode()->LossyScale();
        SCOPED_TRACE(testing::Message() << c.parentX << " " << c.localX << " " << c.dirX);
        EXPECT_EQ(c.wantWorldSign, world.x < 0 ? -1.0f : 1.0f);
        // The size given is a local one: under the parent with -2 the local x is still 1.5 in
        // amount, although the world scale is 3.
        EXPECT_FLOAT_EQ(1.5f, std::fabs(ball->GetLocalScale().x));
        EXPECT_FLOAT_EQ(0.5f, ball->GetLocalScale().y);
    }

    // Flipping a parent keeps what hangs on it facing its own way; a flip that changes nothing does not
    // touch the scale.
    BaseItem* plate = Make(2003, 0, 1);
    BaseItem* cup = Make(2002, 0, 1.2f);
    ASSERT_TRUE(plate->AttachItem(cup, DepthType::Front, AttachType::Place, true));
    // An odd scale works as a marker: had the flip rewritten the children's scale, 0.7 would be
    // gone.
    cup->GetNode()->SetLocalScale({0.7f, 0.7f, 1});
    plate->FlipHorizontal(true);
    EXPECT_EQ(1, plate->archiveData->dirX);
    EXPECT_FLOAT_EQ(0.7f, cup->GetLocalScale().x);
    plate->FlipHorizontal(false);
    EXPECT_EQ(-1, plate->archiveData->dirX);
    EXPECT_LT(plate->GetNode()->LossyScale().x, 0);
    // The plate is now mirrored, and the cup inherits that through the node tree, so its own x
    // scale must have been negated for it to keep facing right.
    EXPECT_GT(cup->GetNode()->LossyScale().x, 0);
    cup->GetNode()->SetLocalScale({3, 3, 1});
    plate->FlipHorizontal(false);
    EXPECT_FLOAT_EQ(3, cup->GetLocalScale().x);
}

TEST_F(BaseItemTest, SetLayerReachesEveryDescendant) {
    place->Build(PlaceFile());
    BaseItem* table = place->ItemById(2001);
    BaseItem* plate = place->ItemById(2003);
    BaseItem* cup = place->ItemById(2002);
    ASSERT_TRUE(table && plate && cup);
    ASSERT_EQ(table, plate->parentItem.Get());
    ASSERT_EQ(plate, cup->parentItem.Get());
    // Layer and map id go together through the plate to the cup, two levels down, while the ball,
    // which is not on the table, keeps its layer.
    table->SetLayer(9, 0);
    for (BaseItem* i : {table, plate, cup}) {
        EXPECT_EQ(9, i->archiveData->layer);
        EXPECT_EQ(0, i->archiveData->mapId);
    }
    EXPECT_EQ(0, place->ItemById(2004)->archiveData->layer);
    EXPECT_TRUE(table->ContainsChild(cup));
    EXPECT_FALSE(cup->ContainsChild(table));
    // Attaching a carrier to what it carries would make a loop: refused.
    EXPECT_FALSE(plate->AttachItem(table, DepthType::Front, AttachType::Place, true));
    // Attaching again to the same carrier is refused too, so a child cannot be listed twice.
    EXPECT_FALSE(plate->AttachItem(cup, DepthType::Front, AttachType::Place, true));  // already attached
    EXPECT_EQ(table, plate->parentItem.Get());
}

TEST_F(BaseItemTest, PackingRoundTrip) {
    place->Build(PlaceFile());
    BaseItem* table = place->ItemById(2001);
    BaseItem* plate = place->ItemById(2003);
    BaseItem* cup = place->ItemById(2002);
    BaseItem* ball = place->ItemById(2004);
    // These values differ from the defaults, so that a field dropped in packing would show up in
    // the comparison.
    ball->archiveData->dirX = -1;
    ball->forceStand = true;
    ball->AddCreateItem(cup);
    // The second call must change nothing: the list holds each index once, and the created item
    // points back through createParentIndex.
    ball->AddCreateItem(cup);
    ASSERT_EQ(1u, ball->archiveData->createIndexs.size());
    EXPECT_EQ(ball->Index(), cup->archiveData->createParentIndex);

    for (BaseItem* item : place->items) {
        nlohmann::ordered_json obj;
        item->PackData(obj);
        // The object goes through text and back, so that number formats and rounding are covered
        // too; hence the tolerance of 1e-5 for positions.
        auto back = Game::Data::ArchiveCodec::UnpackData(nlohmann::json::parse(obj.dump()),
                                                         item->archiveData->itemData);
        SCOPED_TRACE(obj.dump());
        EXPECT_EQ(item->Index(), back.index);
        EXPECT_EQ(item->archiveData->mapId, back.mapId);
        EXPECT_NEAR(item->GetNode()->Position().x, back.x, 1e-5);
        EXPECT_NEAR(item->GetNode()->Position().y, back.y, 1e-5);
        EXPECT_EQ(item->archiveData->dirX, back.dirX);
        EXPECT_EQ(item->forceStand, back.forceStand);
        EXPECT_EQ(item->archiveData->createIndexs, back.createIndexs);
        // The place flag is derived from the attachment: an item of type Place comes back with
        // resetPlace set, any other without it.
        EXPECT_EQ(item->attachType == AttachType::Place, back.resetPlace);
    }
    nlohmann::ordered_json t;
    table->PackData(t);
    // Attached items are stored as "index,type" pairs. The plate is the sixth item of the scene,
    // with index 10000005, so the text is "10000005,1".
    EXPECT_EQ(std::to_string(plate->Index()) + ",1", t["10"]);
    // Lists and flags with nothing to say are left out instead of being written with a default, so
    // a reader must cope with missing keys.
    EXPECT_FALSE(t.contains("9"));
    EXPECT_FALSE(t.contains("61"));
    nlohmann::ordered_json c;
    cup->PackData(c);
    EXPECT_EQ(1, c["61"]);
    std::vector<std::string> keys;
    for (auto& [k, v] : c.items()) keys.push_back(k);
    // The ordered JSON type keeps the keys as inserted, and their sequence is checked as part of
    // the format, so a new field must not be slipped in just anywhere.
    EXPECT_EQ((std::vector<std::string>{"0", "54", "1", "2", "3", "61", "62", "63", "4", "5", "6"}), keys);
    // The placed local position is the cup's on the plate's platform area.
    EXPECT_EQ(
        Game::Data::ArchiveCodec::UnpackData(nlohmann::json::parse(c.dump()), cup->archiveData->itemData)
            .placeY,
        std::stof(c["63"].get<std::string>()));
    nlohmann::ordered_json b;
    ball->PackData(b);
    EXPECT_EQ(std::to_string(cup->Index()), b["7"]);
    EXPECT_EQ(true, b["8"]);
    EXPECT_EQ("", ball->PackIntList({}));
    EXPECT_EQ("3,-4", ball->PackIntList({3, -4}));
    // Commas join the parts of a pair and bars separate the pairs, so neither sign may occur
    // inside a part.
    EXPECT_EQ("12,1|15,3", BaseItem::PackNodeData({{12, 1}, {15, 3}}));
}

TEST_F(BaseItemTest, RecordsQuestionsAndCreatedItems) {
    place->Build(PlaceFile());
    BaseItem* cup = place->ItemById(2002);
    BaseItem* table = place->ItemById(2001);
    BaseItem* ball = place->ItemById(2004);
    EXPECT_TRUE(ball->IsParentInGround());
    // The cup's chain leads over the plate to the table, which does not count as ground, while the
    // ball has no parent at all.
    EXPECT_FALSE(cup->IsParentInGround());
    BaseItem* bench = Make(2008, 6, 1);
    ASSERT_TRUE(bench->AttachItem(ball, DepthType::Ahead, AttachType::Place, false));
    // Being carried does not rule out ground: on the bench the ball still counts as grounded, and
    // its parent counts as a character.
    EXPECT_TRUE(ball->IsParentInGround());
    EXPECT_TRUE(ball->ParentIsCharacter());
    EXPECT_FALSE(cup->ParentIsCharacter());
    EXPECT_TRUE(table->CanPlaceItem(cup));
    EXPECT_FALSE(table->CanPlaceItem(bench));
    // The question concerns only the kind of item, so the bench even passes against itself. Loops
    // are refused later, by AttachItem.
    EXPECT_TRUE(bench->CanPlaceItem(bench));  // 1024 takes characters

    // Floating values come back only when the record floats.
    auto rec = BaseItem::CreateBasicData(place->Find(2004), 0, 0, 0, false);
    rec->floatValue = 2;
    rec->floatRange = 0.3f;
    BaseItem* dry = place->InitItem(rec);
    EXPECT_EQ(0, dry->floatValue);
    EXPECT_EQ(0, dry->floatRange);
    auto wet = BaseItem::CreateBasicData(place->Find(2004), 0, 0, 0, false);
    wet->floatY = -1;
    wet->floatValue = 2;
    wet->waterY = 0.5f;
    BaseItem* floating = place->InitItem(wet);
    EXPECT_EQ(2, floating->floatValue);
    EXPECT_EQ(-1, floating->floatY);
    EXPECT_EQ(0.5f, floating->waterY);

    // Taking out an item that is not in the list has no effect, and neither has adding null, so
    // one entry remains after these three calls.
    ball->RemoveCreateItem(cup);
    ball->AddCreateItem(cup);
    ball->AddCreateItem(nullptr);
    EXPECT_EQ(std::vector<int32_t>{cup->Index()}, ball->archiveData->createIndexs);
    ball->RemoveCreateItem(cup);
    EXPECT_TRUE(ball->archiveData->createIndexs.empty());
    // An index of 0 stands for an item that was not created by another.
    EXPECT_EQ(0, cup->archiveData->createParentIndex);
}

TEST_F(BaseItemTest, DestroySelfLeavesParentAndDepthTreeAndGivesTheSoundBack) {
    place->Build(PlaceFile());
    BaseItem* plate = place->ItemById(2003);
    BaseItem* cup = place->ItemById(2002);
    Game::Items::DepthSystem* plateDepth = plate->depthSystem.get();
    ASSERT_EQ(1u, plateDepth->frontNodes.size());
    const float before = plateDepth->frontThickness;
    auto& audio = Game::Resources::AudioManager::Instance();
    // True makes a player if there is none; the later call with false returns the same one without
    // making another.
    auto player = cup->GetAudioPlayer(true);
    ASSERT_TRUE(player);
    EXPECT_EQ(player, cup->GetAudioPlayer(false));
    EXPECT_TRUE(player->inUse);
    // The links go at once: the plate loses its child and its depth node, and its front gets
    // thinner. The sound player is returned only when the world works off its pending
    // destructions.
    cup->DestroySelf();
    EXPECT_TRUE(plate->childItems.empty());
    EXPECT_TRUE(plateDepth->frontNodes.empty());
    EXPECT_LT(plateDepth->frontThickness, before);
    world.ProcessDestroys();
    EXPECT_FALSE(player->inUse);
    (void)audio;

    // A place torn down in any order leaves no depth node pointing at a destroyed one.
    BaseItem* table = place->ItemById(2001);
    Game::Items::DepthSystem* tableDepth = table->depthSystem.get();
    // This destroys the node directly, without DestroySelf, so the depth node has to leave its
    // tree by itself. The sort afterwards walks the tree and would meet any pointer left behind.
    world.DestroyImmediate(plate->GetNode());
    EXPECT_TRUE(tableDepth->aheadNodes.empty());
    place->sceneRoot->SortSelf(true);
}

TEST(ItemScriptTypeTable, EveryTypeHasItsClassAndUnknownTypesGetThePlainItem) {
    using Game::Behaviours::ItemScriptTypeConst;
    using Game::Behaviours::ItemScriptTypeTable;
    const auto& all = ItemScriptTypeTable::Entries();
    ASSERT_EQ(94u, all.size());
    // A set drops duplicates, so an equal count of 94 proves that each type value occurs once and
    // a lookup has a single answer. 39 is a gap in the numbering.
    std::set<int> values;
    for (const auto& e : all) values.insert(e.value);
    EXPECT_EQ(94u, values.size());
    EXPECT_EQ(0u, values.count(39));
    // Constant and class name are stored separately because they do not follow from each other, as
    // CAR_SPARY and CarSprayItem show. The base is null for BaseItem itself and need not be
    // BaseItem for the rest: ClosestoolItem builds on TrashcanItem.
    struct Named {
        int value;
        const char* constant;
        const char* cls;
        const char* base;
    };
    for (Named n : {Named{ItemScriptTypeConst::DEAULT, "DEAULT", "BaseItem", nullptr},
                    Named{ItemScriptTypeConst::CAR_SPARY, "CAR_SPARY", "CarSprayItem", "BaseItem"},
                    Named{ItemScriptTypeConst::BREAD_MAKER, "BREAD_MAKER", "BreakMakerItem", "BaseItem"},
                    Named{ItemScriptTypeConst::UMBRELLA, "UMBRELLA", "UmberllaItem", "BaseItem"},
                    Named{55, "CLOSESTOOL", "ClosestoolItem", "TrashcanItem"},
                    Named{82, "GAS_STOVE", "GasStoveItem", "ClickShowItem"},
                    Named{94, "LIPSTICK", "LipstickItem", "BaseItem"}}) {
        const auto* e = ItemScriptTypeTable::Find(n.value);
        ASSERT_TRUE(e) << n.value;
        EXPECT_STREQ(n.constant, e->constant);
        EXPECT_STREQ(n.cls, e->className);
        if (n.base)
            EXPECT_STREQ(n.base, e->baseClassName);
        else
            EXPECT_EQ(nullptr, e->baseClassName);
    }
    Engine::World world;
    // Each value must yield an item, even the gap 39 and the negative one, so a wrong type in the
    // data never leaves a node without behaviour.
    for (int type : {0, 39, 95, 120, -1, 73}) {
        Engine::Node* node = world.CreateNode("Item");
        BaseItem* item = ItemScriptTypeTable::AttachBehaviour(node, type);
        ASSERT_TRUE(item) << type;
        EXPECT_EQ(item, node->GetComponent<BaseItem>());
    }
    EXPECT_EQ(nullptr, ItemScriptTypeTable::AttachBehaviour(nullptr, 1));
    world.Clear();
}

TEST_F(BaseItemTest, BuiltPlaceIsOrderedByItsDepthTree) {
    // The capture comes before Build, since the two warnings appear while the scene is read.
    // Entries with unknown ids are skipped and the seven others are still built.
    Engine::LogCapture log;
    place->Build(PlaceFile());
    EXPECT_TRUE(log.Contains("ID为9999的物件不存在"));
    EXPECT_TRUE(log.Contains("ID为2002,front的物件不存在"));
    // Indices in the scene's order: top-level nodes from the last, each followed by its subtree.
    ASSERT_EQ(7u, place->items.size());
    std::vector<int> ids;
    for (BaseItem* i : place->items) ids.push_back(i->ItemId());
    EXPECT_EQ((std::vector<int>{2006, 2005, 2004, 2004, 2001, 2003, 2002}), ids);
    // Indices count on from 10000000 in this order: the table is at position 4 and the cup, two
    // levels below it, at position 6.
    EXPECT_EQ(10000004, place->ItemById(2001)->Index());
    EXPECT_EQ(10000006, place->ItemById(2002)->Index());

    BaseItem* table = place->ItemById(2001);
    BaseItem* plate = place->ItemById(2003);
    BaseItem* cup = place->ItemById(2002);
    const float tz = table->GetNode()->Position().z;
    const float pz = plate->GetNode()->Position().z;
    const float cz = cup->GetNode()->Position().z;
    EXPECT_LT(pz, tz);
    EXPECT_LT(cz, pz);
    // The front mask lies in front of everything attached in front of the table, the back mask behind it.
    EXPECT_LT(table->frontMask->Position().z, cz);
    EXPECT_GT(table->backMask->Position().z, tz);
    EXPECT_EQ(AttachType::Place, cup->attachType);
    EXPECT_EQ(plate->GetPlatformPoint(), cup->GetNode()->Parent());
    // Ground items: the lower one on screen is in front.
    BaseItem* high = nullptr;
    BaseItem* low = nullptr;
    // The two balls share an id and are told apart by height, with 1.5 as the dividing line. If
    // both lay on one side, a pointer would stay null and the assertion below would stop the test.
    for (BaseItem* i : place->items)
        if (i->ItemId() == 2004) (i->archiveData->y > 1.5f ? high : low) = i;
    ASSERT_TRUE(high && low);
    EXPECT_LT(low->GetNode()->Position().z, high->GetNode()->Position().z);
}

TEST_F(BaseItemTest, ResetStateRestoresAngleOffsetAndPlace) {
    place->Build(PLACE);
    BaseItem* ball = Make(2004, 0, 0);
    // The stored place is used only with this flag set. The node is then turned by 90 degrees, so
    // that both the rotation and the local position have something to restore.
    ball->archiveData->resetPlace = true;
    ball->archiveData->placeX = 0.25f;
    ball->archiveData->placeY = -0.5f;
    ball->GetNode()->SetLocalEulerZ(90);
    ball->ResetState();
    EXPECT_NEAR(0, ball->GetLocalRotation().z, 1e-4);
    EXPECT_FLOAT_EQ(0.25f, ball->GetNode()->LocalPosition().x);
    EXPECT_FLOAT_EQ(-0.5f, ball->GetNode()->LocalPosition().y);
}
