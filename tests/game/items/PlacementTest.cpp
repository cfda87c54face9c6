// Placement on platforms, points and water, the drop of items that come out of machines, the snap of
// a freshly laid-out place, and the release cases of a drag that run no drop at all.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "game/core/Constants.h"
#include "game/items/TestPlace.h"
#include "game/items/TouchEventData.h"

using Game::Items::AttachType;
using Game::Items::BaseItem;
using Game::Items::DepthType;
using Game::Items::MoveAnimType;

namespace {

const char* PLACE =
    R"({"name": "Map1", "children": [{"name": "SceneLayer", "children": [{"name": "Item"}]}]})";

const char* CATALOGUE = R"({
  "defaults": {"scale": 1.0, "canDrag": true},
  "items": [
    {"id": 21201, "name": "small table", "model": "Table", "canDrag": false, "canPlaceTypes": [1],
     "placeAmount": 2, "placeSortType": 1},
    {"id": 21202, "name": "pond", "model": "Table", "canDrag": false, "scriptType": 40,
     "canPlaceTypes": [1], "placeSortType": 0},
    {"id": 21203, "name": "diver", "model": "Cup", "placeType": 1, "floatType": 1},
    {"id": 21204, "name": "duck", "model": "Cup", "placeType": 1, "floatType": 0},
    {"id": 21205, "name": "coat", "model": "Ball", "placeType": 3}
  ]
})";

struct Counting : BaseItem {
    int quick = 0;
    void QuicklyTouch(TouchEventData& data) override {
        ++quick;
        BaseItem::QuicklyTouch(data);
    }
};

struct Placement : ::testing::Test {
    Engine::World world;
    std::unique_ptr<ItemsTest::TestPlace> place;

    void SetUp() override {
        place = std::make_unique<ItemsTest::TestPlace>(world);
        place->LoadCatalogue(CATALOGUE);
        place->Build(PLACE);
        Engine::Time::deltaTime = 1.0f / 60.0f;
    }
    void TearDown() override {
        world.Clear();
        place.reset();
    }
    template <class T = Counting>
    T* Make(int id, float x, float y) {
        auto rec = BaseItem::CreateBasicData(place->Find(id), 0, x, y, false);
        rec->index = place->nextIndex++;
        Engine::Node* n = place->MakeModelNode(rec->itemData->model);
        auto* item = n->AddComponent<T>();
        item->Init(rec);
        place->SetItemParent(item);
        item->SetPosition(x, y);
        place->items.push_back(item);
        return item;
    }
    static void Over(BaseItem* item, BaseItem* platform) {
        item->platformColls.emplace_back(platform->platforms[0]->GetComponent<Engine::Collider>(), platform);
    }
    Engine::Node* Floor() {
        Engine::Node* floor = world.CreateNode("Floor");
        floor->SetLayer(Game::Const::LayerConst::GROUND);
        floor->SetPosition({0, -0.5f, 0});
        floor->AddComponent<Engine::BoxCollider>()->SetSize({40, 1});
        return floor;
    }
};

}  // namespace

TEST_F(Placement, PlatformsRefuseWhenFullWaterOrCarriedByTheItem) {
    Floor();
    BaseItem* table = place->CreateItem(21201, {0, 0}, 0);
    // Two cups fit on a table that takes two; the third falls to the floor.
    for (int i = 0; i < 3; ++i) {
        BaseItem* cup = Make(2002, -0.5f + 0.5f * float(i), 2);
        Over(cup, table);
        cup->CheckColls();
        if (i < 2)
            EXPECT_EQ(table, cup->parentItem.Get()) << i;
        else
            EXPECT_FALSE(cup->parentItem) << "a third cup on a table for two";
    }
    // A table without a limit takes any number.
    BaseItem* big = place->CreateItem(2001, {6, 0}, 0);
    for (int i = 0; i < 4; ++i) {
        BaseItem* cup = Make(2002, 5.4f + 0.4f * float(i), 2);
        Over(cup, big);
        cup->CheckColls();
        EXPECT_EQ(big, cup->parentItem.Get()) << i;
    }
    // A plate never goes onto a cup it carries; nothing goes onto water as a platform.
    BaseItem* plate = Make(2003, 12, 2);
    BaseItem* carried = Make(2002, 12, 2.2f);
    ASSERT_TRUE(plate->AttachItem(carried, DepthType::Front, AttachType::Place, false));
    EXPECT_FALSE(carried->CanPlaceOnPlatform(plate) && plate->CanPlaceOnPlatform(carried));
    EXPECT_FALSE(plate->CanPlaceOnPlatform(carried));
    BaseItem* pond = place->CreateItem(21202, {16, 0}, 0);
    EXPECT_FALSE(Make(2002, 16, 2)->CanPlaceOnPlatform(pond));
}

TEST_F(Placement, PointsHangItemsBelowAHangerAndWaterFloatsByKind) {
    BaseItem* hook = place->CreateItem(2007, {0, 3}, 0);
    hook->platforms[0]->AddComponent<Engine::BoxCollider>()->SetSize({1, 1});  // its area
    BaseItem* coat = Make(21205, 0.2f, 3);
    Over(coat, hook);
    coat->CheckColls();
    ASSERT_EQ(hook, coat->parentItem.Get());
    EXPECT_EQ(AttachType::PlacePoint, coat->attachType);
    const Engine::Vec3 point = hook->GetPlacePoint()->Position();
    EXPECT_NEAR(point.x, coat->moveEndPoint.x, 1e-4f);
    EXPECT_NEAR(point.y + BaseItem::COAT_HANGER_Y, coat->moveEndPoint.y, 1e-4f);

    // Under water by 1.1 heights, on the water by 0.4; bobbing a tenth of the height.
    BaseItem* pond = place->CreateItem(21202, {8, 0}, 0);
    const float surface = pond->platforms[0]->FindChild("Surface")->Position().y + 0.05f;
    struct Case {
        int id;
        float depth;
    };
    for (Case c : {Case{21203, 1.1f}, Case{21204, 0.4f}}) {
        BaseItem* floater = Make(c.id, 8, 3);
        Over(floater, pond);
        floater->CheckColls();
        const float h = floater->coll->Size().y;
        EXPECT_EQ(pond, floater->parentItem.Get()) << c.id;
        EXPECT_NEAR(surface, floater->waterY, 1e-4f) << c.id;
        EXPECT_NEAR(surface - h * c.depth, floater->floatY, 1e-4f) << c.id;
        EXPECT_NEAR(0.1f * h, floater->floatRange, 1e-5f) << c.id;
        EXPECT_FLOAT_EQ(3.1415927f, floater->floatValue);
        EXPECT_EQ(MoveAnimType::FreeFall, floater->moveAnimType);
        EXPECT_FALSE(floater->needRebound);
    }
}

TEST_F(Placement, DropDownFindsAPlatformTheGroundOrNothing) {
    BaseItem* table = place->CreateItem(2001, {0, 0}, 0);
    // Out of a machine above the table: onto the table.
    BaseItem* cup = Make(2002, 0.2f, 1.3f);
    cup->DropDown({0.2f, 1.3f, 0}, true);
    EXPECT_EQ(table, cup->parentItem.Get());
    // No ground anywhere: it stays where it was put, not falling.
    BaseItem* lost = Make(2002, 10, 5);
    lost->DropDown({10, 5, 0}, false);
    EXPECT_EQ(MoveAnimType::Static, lost->moveAnimType);
    EXPECT_FLOAT_EQ(5, lost->GetNode()->Position().y);
    // With a floor: it falls onto it, free in the main layer.
    Floor();
    BaseItem* fallen = Make(2002, 10, 5);
    fallen->archiveData->layer = Game::Const::GameConst::LAYER_DIST;
    fallen->DropDown({10, 5, 0}, true);
    EXPECT_EQ(MoveAnimType::FreeFall, fallen->moveAnimType);
    EXPECT_FLOAT_EQ(0, fallen->archiveData->y);
    EXPECT_EQ(Game::Const::GameConst::LAYER_SCENE, fallen->archiveData->layer);
}

TEST_F(Placement, PutBackPlatformSnapsItemsOfANewPlaceWithoutMovingThem) {
    BaseItem* table = place->CreateItem(2001, {0, 0}, 0);
    const float top = table->platforms[0]->FindChild("Surface")->Position().y;
    BaseItem* cup = Make(2002, 0.4f, top);
    cup->PutBackPlatform();
    EXPECT_EQ(table, cup->parentItem.Get());
    EXPECT_EQ(AttachType::Place, cup->attachType);
    EXPECT_NEAR(0.4f, cup->GetNode()->Position().x, 1e-5f);
    EXPECT_EQ(MoveAnimType::Static, cup->moveAnimType);
    // Nothing under it: it stays free.
    BaseItem* free = Make(2002, 9, 4);
    free->PutBackPlatform();
    EXPECT_FALSE(free->parentItem);
}

TEST_F(Placement, ReleaseOverTheDrawerRunsNoDropAndQuickTapsAreTold) {
    Floor();
    Counting* cup = Make(2002, 0, 3);
    Game::Items::TouchEventData touch(0);
    touch.curPos = {0, 3.2f};
    touch.inSBArea = true;
    cup->TouchDown(touch);
    ASSERT_TRUE(cup->isDrag);
    cup->TouchMove(touch);
    cup->TouchUp(touch);  // at once: a quick tap, but over the drawer: no drop, no fall
    EXPECT_EQ(1, cup->quick);
    EXPECT_FALSE(cup->isDrag);
    EXPECT_EQ(MoveAnimType::Static, cup->moveAnimType);
    EXPECT_FALSE(cup->coll->IsTrigger());

    // Taken in the drawer and let go just after the finger left it: the drop runs from where it is.
    cup->TouchDown(touch);
    touch.inSBArea = false;
    cup->TouchUp(touch);
    EXPECT_EQ(MoveAnimType::FreeFall, cup->moveAnimType);
    EXPECT_EQ(2, cup->quick);
    cup->moveAnimType = MoveAnimType::Static;

    // Held longer than a tap outside the drawer: no quick tap, and the drop lets it fall.
    touch.inSBArea = false;
    cup->TouchDown(touch);
    cup->touchDownTime -= 1.0f;
    cup->TouchUp(touch);
    EXPECT_EQ(2, cup->quick);
    EXPECT_EQ(MoveAnimType::FreeFall, cup->moveAnimType);
    // A touch before the item has its record only notes the time.
    Counting* bare = place->MakeModelNode("Cup")->AddComponent<Counting>();
    bare->TouchDown(touch);
    EXPECT_FALSE(bare->isDrag);
    EXPECT_FALSE(bare->coll);
}
