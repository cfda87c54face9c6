// Attaching items to one another: where each attach type puts the child (node parent, local
// position), the links and the depth tree it leaves, the acceptance tests of seats, beds and points,
// release, and the depths of the masks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/core/Constants.h"
#include "game/items/ICharacterItem.h"
#include "game/items/TestPlace.h"

using Game::Items::AttachType;
using Game::Items::BaseItem;
using Game::Items::DepthType;

namespace {

// Two layers, each with an "Item" node for items to hang on. The second stands at z 6, so an item
// made with layer 1 starts under another parent and at another depth than one made with layer 0.
const char* PLACE = R"({"name": "Map1", "children": [{"name": "SceneLayer", "children": [{"name": "Item"}]},
    {"name": "DistLayer", "pos": [0, 0, 6], "children": [{"name": "Item"}]}]})";

// Seats, beds and a person of our own; the table, cup and hook come from the shared item catalogue.
const char* CATALOGUE = R"({"defaults": {"scale": 1.0, "canDrag": true}, "items": [
    {"id": 2101, "name": "chair", "model": "Chair", "canDrag": false, "canSit": true, "sitType": 1},
    {"id": 2102, "name": "bench", "model": "Chair", "canDrag": false, "canSit": true, "sitType": 2},
    {"id": 2103, "name": "bed", "model": "Bed", "canDrag": false, "lieType": 1},
    {"id": 2104, "name": "mat", "model": "Bed", "canDrag": false, "lieType": 0},
    {"id": 2105, "name": "person", "model": "Ball", "scriptType": 1},
    {"id": 2106, "name": "shelf with a point", "model": "Hook", "type": 0, "canPlaceTypes": [3],
     "placeAttachType": 1}
]})";

// The sit point hangs on the model, so the offsets add up: 0.5 for the model and 0.4 for the point
// put it at (0.1, 0.9) from the chair's own origin.
const char* CHAIR = R"({"name": "Chair", "children": [{"name": "Model", "pos": [0, 0.5, 0],
    "components": [{"type": "SpriteRenderer", "sprite": "table"}, {"type": "BoxCollider", "size": [1, 1]}],
    "children": [{"name": "SitPoint", "pos": [0.1, 0.4, 0]}]}]})";
// By the same sum the lie point is at (-0.2, 0.4 + 0.3) = (-0.2, 0.7) from the bed's origin.
const char* BED = R"({"name": "Bed", "children": [{"name": "Model", "pos": [0, 0.4, 0],
    "components": [{"type": "SpriteRenderer", "sprite": "table"}, {"type": "BoxCollider", "size": [2.5, 0.8]}],
    "children": [{"name": "LiePoint", "pos": [-0.2, 0.3, 0]}]}]})";

/// A person that takes every pose it is asked for, unless told to refuse.
struct Person : BaseItem, Game::Items::ICharacterItem {
    // When set, the pose request returns false, and the seat must then give up the whole
    // attachment.
    bool refusePose = false;
    AttachType pose = AttachType::None;
    bool asleep = false;
    bool ChangePoseFor(AttachType type) override {
        if (refusePose) return false;
        pose = type;
        return true;
    }
    void FallAsleep() override { asleep = true; }
};

/// Records the order in which it is let go.
struct Released : BaseItem {
    // While this is null the callback records nothing. The list belongs to the test and must
    // outlive each release that reports to it.
    std::vector<int>* order = nullptr;
    void OnReleaseAttachItem() override {
        if (order) order->push_back(Index());
    }
};

// Builds items by hand instead of through the place's own factory, so that a test can pick the
// component class (Person, Released) whatever script type the catalogue gives the id.
struct Attachment : ::testing::Test {
    Engine::World world;
    std::unique_ptr<ItemsTest::TestPlace> place;
    // Each item takes the next number from 100 up. GoogleTest makes a new fixture for each test,
    // so the count starts again every time.
    int nextIndex = 100;

    void SetUp() override {
        place = std::make_unique<ItemsTest::TestPlace>(world);
        place->LoadCatalogue(CATALOGUE);
        // The models take the route of a stored asset: the root is wrapped with a format number,
        // dumped to text and parsed again. A template that fails to load is null, and its error
        // text ends the set-up.
        for (auto [name, text] : {std::pair{"Chair", CHAIR}, std::pair{"Bed", BED}}) {
            nlohmann::json stored = {{"format", 1}, {"root", nlohmann::json::parse(text)}};
            std::string error;
            place->models[name] = Engine::TemplateAsset::FromJson(name, stored.dump(), {}, &error);
            ASSERT_TRUE(place->models[name]) << error;
        }
        place->Build(PLACE);
    }
    void TearDown() override {
        // The items' depth nodes are linked into trees held by the place, so the items must go
        // first; the other way round they would unlink from trees already gone.
        world.Clear();
        place.reset();
    }

    // Puts a T on a new model node. Index and map id are in the record before Init sees it, and
    // the position comes after the parent, so that it applies to the node in its final layer.
    template <class T = BaseItem>
    T* Make(int id, float x, float y, int layer = 0) {
        auto rec = BaseItem::CreateBasicData(place->Find(id), layer, x, y, false);
        rec->index = nextIndex++;
        rec->mapId = place->mapId;
        Engine::Node* n = place->MakeModelNode(rec->itemData->model);
        auto* item = n->AddComponent<T>();
        item->Init(rec);
        place->SetItemParent(item);
        item->SetPosition(x, y);
        place->items.push_back(item);
        return item;
    }
    // Attachments that move the child to a point are checked through Local, those that leave it
    // where it is through World.
    static Engine::Vec3 Local(BaseItem* i) { return i->GetNode()->LocalPosition(); }
    static Engine::Vec3 World(BaseItem* i) { return i->GetNode()->Position(); }
};

}  // namespace

TEST_F(Attachment, PlaceKeepsTheWorldPositionUnderTheFirstPlatformArea) {
    BaseItem* table = Make(2001, 2, 0);
    BaseItem* cup = Make(2002, 2.3f, 1.2f);
    // The cup really stands in layer 0, like the table. The false 1 in its record makes sure that
    // the equality checked below comes from a copy made while attaching.
    cup->archiveData->layer = 1;
    const Engine::Vec3 before = World(cup);
    // The last argument decides the position: false changes the parent but keeps the world
    // position, true moves the child to the place its attach type prescribes.
    ASSERT_TRUE(table->AttachItem(cup, DepthType::Front, AttachType::Place, false));
    EXPECT_EQ(cup->GetNode()->Parent()->Name(), "PlatformTop");
    EXPECT_NEAR(World(cup).x, before.x, 1e-5f);
    EXPECT_NEAR(World(cup).y, before.y, 1e-5f);
    EXPECT_EQ(cup->parentItem.Get(), table);
    ASSERT_EQ(table->childItems.size(), 1u);
    EXPECT_EQ(cup->attachType, AttachType::Place);
    // The depth tree mirrors the item tree: beside the item links, the child's depth node points
    // at the carrier's.
    EXPECT_EQ(cup->depthSystem->parentNode, table->depthSystem.get());
    EXPECT_EQ(cup->depthSystem->depthType, DepthType::Front);
    EXPECT_FALSE(cup->depthSystem->isForceFront);
    EXPECT_EQ(cup->archiveData->layer, table->archiveData->layer);  // the carrier's layer and map

    // An item is let go before it goes elsewhere: a second carrier is refused and nothing changes.
    BaseItem* other = Make(2001, 6, 0);
    EXPECT_FALSE(other->AttachItem(cup, DepthType::Front, AttachType::Place, false));
    EXPECT_EQ(cup->parentItem.Get(), table);
    EXPECT_TRUE(other->childItems.empty());
    // Nor may a carrier be put on what it carries.
    EXPECT_FALSE(cup->AttachItem(table, DepthType::Front, AttachType::Place, false));
}

TEST_F(Attachment, PointsHoldOneItemAndHangersHangItLower) {
    struct Case {
        int owner;
        float localY;
    };
    // One owner hangs its item at COAT_HANGER_Y below its point, the other holds it exactly on the
    // point. A point has room for one item, so CanPlacePoint turns false after the attachment.
    for (Case c : {Case{2007, BaseItem::COAT_HANGER_Y}, Case{2106, 0.0f}}) {
        SCOPED_TRACE(c.owner);
        BaseItem* owner = Make(c.owner, 0, 0);
        BaseItem* coat = Make(2002, 3, 3);
        EXPECT_TRUE(owner->CanPlacePoint());
        // With true the coat leaves (3, 3) altogether: its local x becomes 0 and its local y the
        // value of the case.
        ASSERT_TRUE(owner->AttachItem(coat, DepthType::Front, AttachType::PlacePoint, true));
        EXPECT_EQ(coat->GetNode()->Parent(), owner->GetPlacePoint());
        EXPECT_EQ(coat->GetNode()->Parent()->Name(), "Point");
        EXPECT_FLOAT_EQ(Local(coat).x, 0);
        EXPECT_FLOAT_EQ(Local(coat).y, c.localY);
        EXPECT_FALSE(owner->CanPlacePoint());
    }
    // After a drop (no position update) the child stays where it is, under the point.
    BaseItem* hook = Make(2007, 5, 0);
    BaseItem* cup = Make(2002, 5.5f, 2);
    const Engine::Vec3 before = World(cup);
    ASSERT_TRUE(hook->AttachItem(cup, DepthType::Front, AttachType::PlacePoint, false));
    EXPECT_NEAR(World(cup).x, before.x, 1e-5f);
    EXPECT_NEAR(World(cup).y, before.y, 1e-5f);
}

TEST_F(Attachment, HandsAreForcedToTheFrontOfTheirCarrier) {
    // A plain BaseItem is enough as the carrier; hands and head ask nothing of its class, unlike
    // seats, which need a person as the child.
    BaseItem* person = Make(2105, 0, 0);
    BaseItem* plate = Make(2003, 0, 0);
    BaseItem* cup = Make(2002, 0, 0);
    ASSERT_TRUE(person->AttachItem(cup, DepthType::Front, AttachType::RightHandTake, false));
    ASSERT_TRUE(person->AttachItem(plate, DepthType::Front, AttachType::Place, false));
    EXPECT_TRUE(cup->depthSystem->isForceFront);
    EXPECT_FALSE(plate->depthSystem->isForceFront);
    // The held cup stays last (drawn in front) although the plate came later.
    ASSERT_EQ(person->depthSystem->frontNodes.size(), 2u);
    EXPECT_EQ(person->depthSystem->frontNodes.back(), cup->depthSystem.get());
    // Types the base realises nowhere leave the node where it was.
    BaseItem* hat = Make(2002, 1, 1);
    Engine::Node* before = hat->GetNode()->Parent();
    // The attachment still succeeds and records its type, so the parent node alone does not tell
    // who carries an item; parentItem does.
    ASSERT_TRUE(person->AttachItem(hat, DepthType::Ahead, AttachType::PutHead, false));
    EXPECT_EQ(hat->GetNode()->Parent(), before);
    EXPECT_EQ(hat->attachType, AttachType::PutHead);
}

TEST_F(Attachment, SeatsTakePeopleOnlyAndChairsOnlyOne) {
    BaseItem* chair = Make(2101, 0, 0);
    BaseItem* cup = Make(2002, 0, 2);
    // The cup is a plain BaseItem without ICharacterItem, so there is nobody to ask for a sitting
    // pose.
    EXPECT_FALSE(chair->AttachItem(cup, DepthType::Front, AttachType::Sit, true));
    EXPECT_FALSE(cup->parentItem);

    auto* shy = Make<Person>(2105, 0, 2);
    shy->refusePose = true;
    // A refused pose must leave nothing half done: no parent link, and the chair still free for
    // the next person.
    EXPECT_FALSE(chair->AttachItem(shy, DepthType::Front, AttachType::Sit, true));
    EXPECT_FALSE(shy->parentItem);
    EXPECT_TRUE(chair->CanSit());

    auto* sitter = Make<Person>(2105, 0, 2);
    ASSERT_TRUE(chair->AttachItem(sitter, DepthType::Front, AttachType::Sit, true));
    EXPECT_EQ(sitter->pose, AttachType::Sit);
    EXPECT_EQ(sitter->GetNode()->Parent(), chair->GetSitPoint());
    EXPECT_FLOAT_EQ(Local(sitter).x, 0);
    // The sitter's origin goes below the point, not onto it. With the point at 0.9 and a scale of
    // 1, it ends at 0.9 - 0.852 = 0.048 above the chair's origin.
    EXPECT_FLOAT_EQ(Local(sitter).y, -0.852f);
    EXPECT_FALSE(chair->CanSit());

    BaseItem* bench = Make(2102, 5, 0);
    // Three people sit at x 5, 5.5 and 6 and keep these places, since they hang on the bench's
    // model and not on a single sit point. The bench has sitType 2 and still has room after the
    // third; the chair, with sitType 1, is full after one.
    for (int k = 0; k < 3; ++k) {
        auto* p = Make<Person>(2105, 5.0f + 0.5f * float(k), 1);
        ASSERT_TRUE(bench->CanSit());
        const Engine::Vec3 before = World(p);
        ASSERT_TRUE(bench->AttachItem(p, DepthType::Front, AttachType::Sit, false));
        EXPECT_EQ(p->GetNode()->Parent(), bench->model.Get());
        EXPECT_NEAR(World(p).x, before.x, 1e-5f);
    }
    EXPECT_TRUE(bench->CanSit());
    BaseItem* stool = Make(2001, 9, 0);  // no canSit
    EXPECT_FALSE(stool->CanSit());
}

TEST_F(Attachment, BedsLayPeopleDownAtTheirLiePoint) {
    BaseItem* bed = Make(2103, 0, 0);
    EXPECT_TRUE(bed->CanLie());
    auto* centre = Make<Person>(2105, 0, 2);
    // Lying down does two things beyond the links: the person falls asleep and is moved exactly
    // onto the lie point, without the offset that sitting has.
    ASSERT_TRUE(bed->AttachItem(centre, DepthType::Ahead, AttachType::LieCenter, true));
    EXPECT_TRUE(centre->asleep);
    EXPECT_EQ(centre->GetNode()->Parent(), bed->GetLiePoint());
    EXPECT_EQ(centre->GetNode()->Parent()->Name(), "LiePoint");
    EXPECT_FLOAT_EQ(Local(centre).x, 0);
    EXPECT_FLOAT_EQ(Local(centre).y, 0);
    EXPECT_TRUE(bed->CanLie());  // one lying in the middle still leaves room

    auto* left = Make<Person>(2105, 1, 2);
    // The second person fills the bed: one in the middle and one on the left leave no room for a
    // third.
    ASSERT_TRUE(bed->AttachItem(left, DepthType::Ahead, AttachType::LieLeft, true));
    EXPECT_EQ(left->pose, AttachType::LieLeft);
    EXPECT_FALSE(bed->CanLie());

    BaseItem* ball = Make(2004, 0, 3);
    EXPECT_FALSE(bed->AttachItem(ball, DepthType::Ahead, AttachType::LieRight, true));
    // The mat uses the same model as the bed, so lieType alone makes the difference.
    EXPECT_FALSE(Make(2104, 8, 0)->CanLie());  // lieType 0
}

TEST_F(Attachment, MissingPointsWarnAndFallBackToTheModel) {
    BaseItem* table = Make(2001, 0, 0);
    // The capture has to exist before the lookups, because each getter logs its warning at the
    // moment it is called. The result is the model and not null, so a child can still be hung on
    // it.
    Engine::LogCapture log;
    EXPECT_EQ(table->GetSitPoint(), table->model.Get());
    EXPECT_EQ(table->GetLiePoint(), table->model.Get());
    EXPECT_EQ(table->GetStackPoint(), table->model.Get());
    EXPECT_EQ(table->GetDestroyPoint(), table->model.Get());
    EXPECT_EQ(table->GetPlacePoint(), table->model.Get());
    for (const char* w : {"物件2001 未配置SitPoint", "物件2001 未配置LiePoint", "物件2001 未配置StackPoint",
                          "物件2001 未配置DestroyPoint", "物件2001 未配置PlacePoint"})
        EXPECT_TRUE(log.Contains(w)) << w;
}

TEST_F(Attachment, ChildrenOfAFloatingCarrierFloatToo) {
    BaseItem* plate = Make(2003, 0, 1);
    // The two fields are set directly, without InWater, so the cup can only have got them from the
    // attachment.
    plate->inWater = true;
    plate->waterHeight = 1.25f;
    BaseItem* cup = Make(2002, 0, 1.5f);
    ASSERT_TRUE(plate->AttachItem(cup, DepthType::Front, AttachType::Place, false));
    EXPECT_TRUE(cup->inWater);
    EXPECT_FLOAT_EQ(cup->waterHeight, 1.25f);
}

TEST_F(Attachment, ReleaseLeavesTheChildFreeInTheMainLayerWithItsOwnChildren) {
    BaseItem* table = Make(2001, 2, 0, 1);  // in the distant layer
    table->archiveData->mapId = 3;
    // Both start in layer 0. Attaching the plate first gives it layer 1 and map 3, and the cup
    // then takes these from the plate, two levels below the table.
    BaseItem* plate = Make(2003, 2, 1.2f);
    BaseItem* cup = Make(2002, 2, 1.4f);
    ASSERT_TRUE(table->AttachItem(plate, DepthType::Front, AttachType::Place, false));
    ASSERT_TRUE(plate->AttachItem(cup, DepthType::Front, AttachType::Place, false));
    EXPECT_EQ(cup->archiveData->layer, 1);
    EXPECT_EQ(cup->archiveData->mapId, 3);

    const Engine::Vec3 before = World(plate);
    // Release undoes the link on the table's side and the child's side, then puts the whole
    // subtree back into layer 0 and the place's own map. The cup changes layer too although only
    // the plate was released.
    table->ReleaseAttachItem(plate);
    EXPECT_FALSE(plate->parentItem);
    EXPECT_TRUE(table->childItems.empty());
    EXPECT_EQ(plate->attachType, AttachType::None);
    EXPECT_EQ(plate->archiveData->layer, 0);
    EXPECT_EQ(cup->archiveData->layer, 0);
    EXPECT_EQ(plate->archiveData->mapId, place->mapId);
    EXPECT_EQ(plate->GetNode()->Parent(), place->sceneLayerItem);
    EXPECT_NEAR(World(plate).x, before.x, 1e-5f);
    EXPECT_NEAR(World(plate).y, before.y, 1e-5f);
    EXPECT_EQ(cup->parentItem.Get(), plate);  // its own child stays on it

    // Release-all lets go from the last child to the first.
    std::vector<int> order;
    BaseItem* shelf = Make(2001, 8, 0);
    std::vector<int> expected;
    // Inserting at the front turns the order round: the shelf is the fourth item made here, with
    // index 103, so the three children are 104, 105 and 106 and are expected as 106, 105, 104.
    for (int k = 0; k < 3; ++k) {
        auto* r = Make<Released>(2002, 8.0f + 0.3f * float(k), 1.2f);
        r->order = &order;
        ASSERT_TRUE(shelf->AttachItem(r, DepthType::Front, AttachType::Place, false));
        expected.insert(expected.begin(), r->Index());
    }
    shelf->ReleaseAllAttachItems();
    EXPECT_EQ(order, expected);
    EXPECT_TRUE(shelf->childItems.empty());
}

TEST_F(Attachment, MasksSitInFrontOfAndBehindEverythingAttached) {
    BaseItem* table = Make(2001, 0, 0);
    // The thicknesses are written by hand so that the mask depths have known parts. Smaller z is
    // nearer the viewer.
    table->depthSystem->frontThickness = 0.003f;
    table->depthSystem->backThickness = 0.002f;
    table->UpdateFrontDepth();
    // The local depth is -(0.0002 + 0.003) = -0.0032, so the mask moves forward as the front of
    // the item's depth tree grows thicker.
    EXPECT_FLOAT_EQ(table->frontMask->LocalPosition().z, -0.0002f - 0.003f);
    table->UpdateBackDepth();
    EXPECT_NEAR(table->backMask->Position().z, World(table).z + 0.002f + 0.00011f, 1e-6f);

    // Worn on the head or body, a back mask goes behind the whole wearer.
    BaseItem* wearer = Make(2001, 4, 0);
    wearer->depthSystem->backThickness = 0.004f;
    BaseItem* worn = Make(2001, 4, 1);
    // The two back thicknesses differ so that the two rules give clearly different depths: 0.004 +
    // 0.0001 = 0.0041 behind the wearer, or 0.001 + 0.00011 = 0.00111 behind the worn item itself.
    worn->depthSystem->backThickness = 0.001f;
    ASSERT_TRUE(wearer->AttachItem(worn, DepthType::Ahead, AttachType::PutHead, false));
    worn->UpdateBackDepth();
    EXPECT_NEAR(worn->backMask->Position().z, World(wearer).z + 0.004f + 0.0001f, 1e-6f);
    // It must be let go first, because an item that still has a carrier is refused, even by the
    // same carrier.
    wearer->ReleaseAttachItem(worn);
    ASSERT_TRUE(wearer->AttachItem(worn, DepthType::Ahead, AttachType::Place, false));
    worn->UpdateBackDepth();
    EXPECT_NEAR(worn->backMask->Position().z, World(worn).z + 0.001f + 0.00011f, 1e-6f);
}
