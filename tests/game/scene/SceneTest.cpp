// The play scene on the test content set with real frames: places built from their templates and
// from their saved archives, the failure messages of a build, item creation, change and removal,
// index allocation, light and sky, saving and tear-down.
#include "game/scene/Scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <tuple>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Light.h"
#include "engine/render/SpriteRenderer.h"
#include "game/data/AttributeName.h"
#include "game/data/CatalogueSource.h"
#include "game/data/SaveManager.h"
#include "game/data/SceneModel.h"
#include "game/items/BaseItem.h"
#include "game/resources/AssetBundleManagerFixture.h"
#include "game/scene/CameraManager.h"
#include "game/scene/DepthManager.h"
#include "game/scene/Map.h"
#include "game/scene/StorageBox.h"

namespace {

using Game::Items::BaseItem;
using Game::Scene::Scene;

// Every entry shares the one test model; 9008 names a model that no bundle has.
const char* CATALOGUE = R"({
  "defaults": {"scale": 1.0, "canDrag": true, "model": "TestCup"},
  "items": [
    {"id": 9001, "name": "box", "canDrag": false},
    {"id": 9002, "name": "cup", "createIds": [9005, 7777], "changeId": 9006, "effect": "efc_test",
     "dragEfc": "efc_test"},
    {"id": 9003, "name": "ball"},
    {"id": 9004, "name": "cloud"},
    {"id": 9005, "name": "made by the cup"},
    {"id": 9006, "name": "the cup changed"},
    {"id": 9007, "name": "ball and box"},
    {"id": 9008, "name": "no model", "model": "NoSuchModel"},
    {"id": 9009, "name": "star", "scriptType": 6},
    {"id": 9010, "name": "elevator", "scriptType": 73, "canDrag": false},
    {"id": 9011, "name": "red pot", "scriptType": 3},
    {"id": 9012, "name": "blue pot", "scriptType": 3},
    {"id": 9013, "name": "paint board", "scriptType": 2}
  ],
  "compose": [{"id1": 9003, "id2": 9001, "id3": 9007}]
})";

struct Controller : Game::Scene::ISceneController {
    int completions = 0;
    void OnSceneInitComplete() override { ++completions; }
};

/// What a saved item must keep across a save and a rebuild.
using ItemKey = std::tuple<int, int, float, float, int, int, int>;  // index, id, x, y, layer, parent, attach

class SceneTest : public ResourcesTesting::ResourcesTest {
protected:
    Scene& scene = Scene::Instance();
    Game::Data::SceneModel& model = Game::Data::SceneModel::Instance();
    Controller controller;
    std::vector<std::shared_ptr<Game::Data::ItemData>> savedConfig;
    std::vector<Game::Data::ComposeData> savedCompose;

    void SetUp() override {
        Game::Data::SaveManager::storePath = ":memory:";
        ResourcesTest::SetUp();
        InitManager();
        Game::Data::SaveManager::Instance().OpenStore(":memory:");
        savedConfig = model.itemConfig;
        savedCompose = model.composeConfig;
        Game::Data::Catalogue c;
        Game::Data::CatalogueSource::Add(c, nlohmann::json::parse(CATALOGUE), "scene test catalogue");
        model.itemConfig.clear();
        for (auto& d : c.items) model.itemConfig.push_back(std::make_shared<Game::Data::ItemData>(d));
        model.composeConfig = c.compose;
        model.maxItemIndex = 0;
        scene.SetController(&controller);
        Engine::Node* lightNode = world->CreateNode("Light");
        lightNode->AddComponent<Engine::Light>();
    }
    void TearDown() override {
        scene.StopGame();
        scene.ClearScene();
        scene.SetController(nullptr);
        model.itemConfig = savedConfig;
        model.composeConfig = savedCompose;
        ResourcesTest::TearDown();
    }

    /// Builds place id and runs frames until it has started.
    void Build(int id) {
        const int before = controller.completions;
        scene.InitMap(Game::Data::MapData(id, 0.5f, 0.25f));
        ASSERT_TRUE(FramesUntil([&] { return scene.isGameStart; }, 120))
            << "place " << id << " never started";
        EXPECT_EQ(controller.completions, before + 1);
    }
    void Leave() {
        scene.SaveMapArchive();
        scene.StopGame();
        scene.ClearScene();
        Frame();
    }
    std::vector<ItemKey> Dump() {
        std::vector<ItemKey> out;
        for (BaseItem* i : scene.LiveItems()) {
            Engine::Vec3 p = i->GetNode()->Position();
            out.emplace_back(i->Index(), i->ItemId(), std::round(p.x * 1000) / 1000,
                             std::round(p.y * 1000) / 1000, i->archiveData->layer,
                             i->parentItem ? i->parentItem->Index() : 0, int(i->attachType));
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    BaseItem* ById(int id) {
        for (BaseItem* i : scene.LiveItems())
            if (i->ItemId() == id) return i;
        return nullptr;
    }
};

TEST_F(SceneTest, FirstVisitBuildsFromTheTemplateAndLogsEveryBadNode) {
    Engine::LogCapture log;
    Build(2);
    // Top-level nodes from the last to the first, each followed by its subtree; then the distant layer.
    std::map<int, int> idByIndex;
    for (BaseItem* i : scene.LiveItems()) idByIndex[i->Index()] = i->ItemId();
    std::map<int, int> expected = {{20000000, 9003}, {20000001, 9001}, {20000002, 9002}, {20000003, 9003},
                                   {20000004, 9003}, {20000005, 9009}, {20000006, 9004}};
    EXPECT_EQ(idByIndex, expected);
    EXPECT_EQ(model.maxItemIndex, 20000006);
    EXPECT_TRUE(log.Contains("ID为12345的物件不存在"));
    EXPECT_TRUE(log.Contains("ID为bad的物件不存在"));
    EXPECT_TRUE(log.Contains("物件ID为7777的物件不存在"));
    // Effects every place preloads are missing from the test set: logged, the build goes on.
    EXPECT_TRUE(log.Contains("assets/effect/efc_water_wave"));

    // The template's links: 9002 on 9001 in front, placed; 9003 ahead of 9002; the "sideways" child free.
    BaseItem* cup = scene.GetItem(20000002);
    ASSERT_TRUE(cup);
    EXPECT_EQ(cup->parentItem.Get(), scene.GetItem(20000001));
    EXPECT_EQ(cup->attachType, Game::Items::AttachType::Place);
    EXPECT_EQ(scene.GetItem(20000003)->parentItem.Get(), cup);
    EXPECT_FALSE(scene.GetItem(20000004)->parentItem);
    // Layers, node parents and names.
    EXPECT_EQ(scene.GetItem(20000006)->archiveData->layer, 1);
    EXPECT_EQ(scene.GetItem(20000006)->GetNode()->Parent(), scene.map->distLayerItem.Get());
    EXPECT_EQ(scene.GetItem(20000000)->GetNode()->Name(), "20000000.9003.TestCup");
    EXPECT_EQ(scene.GetItem(20000000)->GetNode()->Parent(), scene.map->sceneLayerItem.Get());
    // The template's own item nodes are gone.
    Frame();
    for (Engine::Node* n : scene.map->sceneLayerItem->Children()) EXPECT_NE(n->Name(), "12345");
    // Recipes are filled in while collecting; the layout of the map is as laid out.
    EXPECT_TRUE(model.GetItemData(9003)->composeData.has_value());
    EXPECT_FLOAT_EQ(scene.map->sceneLayerBorder, 20.0f);
    EXPECT_FLOAT_EQ(scene.map->sceneLayer->Position().z, 0.0f);
    EXPECT_FLOAT_EQ(scene.map->distLayer->Position().z, 6.0f);
    EXPECT_FLOAT_EQ(scene.map->distLayerWidth, 10.0f);
    EXPECT_EQ(scene.map->distLayerSprites.size(), 2u);
    EXPECT_EQ(Game::Scene::DepthManager::Instance().sceneLayer, scene.sceneRoot.get());
}

TEST_F(SceneTest, SavedPlaceIsRebuiltFromItsArchiveWithTheSameItems) {
    Build(2);
    BaseItem* made = scene.CreateItem(9005, {8, 3}, 0);  // created in play, saved like the rest
    ASSERT_TRUE(made);
    EXPECT_EQ(made->Index(), 20000007);
    Frame();
    const auto before = Dump();
    Leave();
    EXPECT_TRUE(scene.items.empty());
    EXPECT_FALSE(scene.map);

    Engine::LogCapture log;
    Build(2);
    EXPECT_FALSE(model.isEmptyScene);
    EXPECT_EQ(Dump(), before);
    EXPECT_EQ(model.maxItemIndex, 20000007);
    EXPECT_FALSE(log.Contains("ID为bad的物件不存在"));  // the template's nodes were not read again
    // A third visit gives the same again.
    Leave();
    Build(2);
    EXPECT_EQ(Dump(), before);
}

TEST_F(SceneTest, EmptyPlaceOpensEmptyAndSavingDoesNothingUntilItRuns) {
    scene.InitMap(Game::Data::MapData(3, 0, 0));
    scene.SaveMapArchive();  // still building
    ASSERT_TRUE(FramesUntil([&] { return scene.isGameStart; }, 120));
    EXPECT_TRUE(scene.items.empty());
    scene.SaveMapArchive();  // no items
    EXPECT_TRUE(Game::Data::SaveManager::Instance().GetMapArchive(3).empty());
    Leave();

    scene.InitMap(Game::Data::MapData(2, 0, 0));
    scene.SaveMapArchive();  // building: nothing stored
    Frame();
    EXPECT_TRUE(Game::Data::SaveManager::Instance().GetMapArchive(2).empty());
    ASSERT_TRUE(FramesUntil([&] { return scene.isGameStart; }, 120));
    scene.StopGame();
    scene.SaveMapArchive();  // stopped: nothing stored
    EXPECT_TRUE(Game::Data::SaveManager::Instance().GetMapArchive(2).empty());
}

TEST_F(SceneTest, GenerateItemIndexFillsGapsAndRefusesAFullRange) {
    Build(2);
    // Narrow the range to the seven indices in use: the top is reached.
    scene.mapData.endIndex = 20000006;
    model.maxItemIndex = 20000006;
    Engine::LogCapture log;
    EXPECT_EQ(scene.GenerateItemIndex(), 0);
    EXPECT_TRUE(log.Contains("in use"));
    EXPECT_EQ(scene.CreateItem(9005, {1, 1}, 0), nullptr);
    EXPECT_EQ(scene.LiveItems().size(), 7u);  // nothing replaced
    // A gap below the top is handed out, lowest first, without moving the top.
    ASSERT_TRUE(scene.RemoveItem(scene.GetItem(20000004), true));
    ASSERT_TRUE(scene.RemoveItem(scene.GetItem(20000000), true));
    EXPECT_EQ(scene.GenerateItemIndex(), 20000000);
    EXPECT_EQ(model.maxItemIndex, 20000006);
    // Below the top the next index follows it.
    scene.mapData.endIndex = 29999999;
    EXPECT_EQ(scene.GenerateItemIndex(), 20000007);
    model.maxItemIndex = 5;
    EXPECT_EQ(scene.GenerateItemIndex(), 20000000);
}

TEST_F(SceneTest, CreateChangeAndRemoveItems) {
    Build(2);
    Engine::LogCapture log;
    // A model that was not preloaded, an unknown id.
    EXPECT_EQ(scene.CreateItem(9008, {1, 1}, 0), nullptr);
    EXPECT_TRUE(log.Contains("模型NoSuchModel未预加载"));
    EXPECT_EQ(scene.CreateItem(4242, {1, 1}, 0), nullptr);
    // An item with children cannot change.
    BaseItem* box = scene.GetItem(20000001);
    EXPECT_EQ(scene.ChangeItem(box, 9006), nullptr);
    EXPECT_TRUE(log.Contains("20000001含有子节点数据，无法改变物件"));
    EXPECT_EQ(box->ItemId(), 9001);
    // A free one changes in place: same record, same index, the old item gone, no duplicate message.
    BaseItem* ball = scene.GetItem(20000000);
    auto record = ball->archiveData;
    BaseItem* changed = scene.ChangeItem(ball, 9006);
    ASSERT_TRUE(changed);
    EXPECT_EQ(changed->archiveData, record);
    EXPECT_EQ(changed->Index(), 20000000);
    EXPECT_EQ(changed->ItemId(), 9006);
    EXPECT_EQ(scene.GetItem(20000000), changed);
    EXPECT_FALSE(log.Contains("收纳盒出现了重复的物件"));
    // Two records with one index: the older item goes, with the message.
    auto dup = BaseItem::CreateBasicData(model.GetItemData(9003), 0, 3, 1, false);
    dup->index = 20000004;
    BaseItem* newer = scene.InitItem(dup, false);
    EXPECT_TRUE(log.Contains("收纳盒出现了重复的物件20000004 9003"));
    EXPECT_EQ(scene.GetItem(20000004), newer);
    EXPECT_EQ(std::count_if(scene.items.begin(), scene.items.end(),
                            [](auto& h) { return h && h->Index() == 20000004; }),
              1);
    // Removing with relationships takes the children along and leaves repair links for missing creators.
    BaseItem* made = scene.CreateItem(9005, {6, 1}, 0);
    made->archiveData->createParentIndex = 20000999;
    made->archiveData->createIndexs = {20000998};
    model.redundantData.clear();
    EXPECT_TRUE(scene.RemoveItem(made, true));
    ASSERT_EQ(model.redundantData.size(), 2u);
    EXPECT_EQ(
        model.redundantData[0],
        (Game::Data::RedundantData{20000999, Game::Data::RedundantData::DataType::CreateIndex, 20000007}));
    EXPECT_EQ(model.redundantData[1],
              (Game::Data::RedundantData{20000998, Game::Data::RedundantData::DataType::CreateParentIndex,
                                         20000007}));
    EXPECT_TRUE(scene.RemoveItemByIndex(20000001, true));
    EXPECT_FALSE(scene.GetItem(20000001));
    EXPECT_FALSE(scene.GetItem(20000002));
    EXPECT_FALSE(scene.GetItem(20000003));
    EXPECT_FALSE(scene.RemoveItem(nullptr, true));
    // Missing child links are logged and dropped.
    Game::Data::NodeList links = std::vector<Game::Data::ChildNodeData>{{20000555, 1}};
    scene.AttachChildNode(scene.GetItem(20000004), links, Game::Scene::DepthType::Front);
    EXPECT_TRUE(log.Contains("9003物件的子节点丢失：20000555"));
    Frame();
}

TEST_F(SceneTest, LampsSunlightSkyAndStars) {
    Build(2);
    Engine::Light* light = scene.GetLight();
    ASSERT_TRUE(light);
    // No sun: full day.
    EXPECT_FLOAT_EQ(scene.sunPercent, 1.0f);
    EXPECT_FLOAT_EQ(light->intensity, 0.5f + 0.25f);
    auto sky = scene.map->distLayerSprites[0]->GetColor();
    EXPECT_EQ((std::tuple{sky.r, sky.g, sky.b, sky.a}),
              (std::tuple<uint8_t, uint8_t, uint8_t, uint8_t>{255, 235, 232, 255}));
    scene.OpenLamp(7, 0.2f);
    scene.OpenLamp(7, 0.2f);
    EXPECT_FLOAT_EQ(light->intensity, 0.95f);
    scene.CloseLamp(8);
    EXPECT_FLOAT_EQ(light->intensity, 0.95f);
    scene.CloseLamp(7);
    EXPECT_FLOAT_EQ(light->intensity, 0.75f);
    scene.ChangeSunLight(0);
    EXPECT_FLOAT_EQ(light->intensity, 0.5f);
    sky = scene.map->distLayerSprites[1]->GetColor();
    EXPECT_EQ((std::tuple{sky.r, sky.g, sky.b}), (std::tuple<uint8_t, uint8_t, uint8_t>{130, 115, 150}));
    // Night shows the stars; a lower light leaves them; full day hides them.
    ASSERT_TRUE(scene.star);
    scene.ChangeSunState(false);
    EXPECT_TRUE(scene.star->GetNode()->ActiveSelf());
    scene.ChangeSunLight(0.9f);
    EXPECT_TRUE(scene.star->GetNode()->ActiveSelf());
    scene.ChangeSunLight(1);
    EXPECT_FALSE(scene.star->GetNode()->ActiveSelf());
}

TEST_F(SceneTest, DrawerItemsStayInTheDrawerAndCharactersComeBackToTheirPlace) {
    Build(2);
    BaseItem* boxed = scene.CreateItem(9005, {0, 0}, 9);  // made in the drawer
    ASSERT_TRUE(boxed);
    EXPECT_EQ(boxed->GetNode()->Parent(), scene.storageBox->itemTrans.Get());
    BaseItem* moved = scene.GetItem(20000000);
    scene.AttachItemToLayer(moved, 9);  // put into the drawer from the place
    EXPECT_EQ(moved->archiveData->layer, 9);
    EXPECT_EQ(moved->archiveData->mapId, 0);
    EXPECT_EQ(moved->GetNode()->Parent(), scene.storageBox->itemTrans.Get());
    Frame();
    Leave();
    Build(2);
    ASSERT_TRUE(scene.GetItem(20000000));
    EXPECT_EQ(scene.GetItem(20000000)->archiveData->layer, 9);
    EXPECT_EQ(scene.GetItem(20000000)->GetNode()->Parent(), scene.storageBox->itemTrans.Get());
    EXPECT_EQ(model.sbItemArchiveData.size(), 2u);
    // A drawer record whose place is this one (a character left here) is built in the scene layer.
    scene.GetItem(20000000)->archiveData->mapId = 2;
    Leave();
    Build(2);
    BaseItem* back = scene.GetItem(20000000);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->archiveData->layer, 0);
    EXPECT_EQ(back->GetNode()->Parent(), scene.map->sceneLayerItem.Get());
    EXPECT_EQ(model.sbItemArchiveData.size(), 1u);
}

TEST_F(SceneTest, TemplateReadersForTheDrawerAndReferenceChildren) {
    Build(2);
    Engine::LogCapture log;
    model.sbItemArchiveData.clear();
    model.itemArchiveData.clear();
    Engine::Node* drawer = world->CreateNode("drawer template");
    Engine::Node* girl = world->CreateNode("9003,4,1.5,-2", drawer);
    world->CreateNode("9005,back,3", girl);
    world->CreateNode("9003,1,x,2", drawer);  // not a number: skipped
    scene.AddItemModelLoader(drawer, 9);
    EXPECT_TRUE(log.Contains("ID为9003,1,x,2的物件不存在"));
    ASSERT_EQ(model.sbItemArchiveData.size(), 2u);
    auto rec = model.sbItemArchiveData[0];
    EXPECT_EQ(rec->index, 9003);  // a drawer character's index is its catalogue id
    EXPECT_EQ(rec->mapId, 4);
    EXPECT_FLOAT_EQ(rec->x, 1.5f);
    EXPECT_FLOAT_EQ(rec->y, -2.0f);
    EXPECT_EQ(rec->layer, 9);
    ASSERT_TRUE(rec->backNodes);
    EXPECT_EQ((*rec->backNodes)[0], (Game::Data::ChildNodeData{model.sbItemArchiveData[1]->index, 3}));

    // A "C" child links a character defined elsewhere: no record, its own children not read.
    Engine::Node* layer = world->CreateNode("layer template");
    Engine::Node* bench = world->CreateNode("9001", layer);
    Engine::Node* ref = world->CreateNode("C9003,behind,5", bench);
    world->CreateNode("9005,front,1", ref);
    world->CreateNode("9005,front", bench);  // two fields: skipped
    scene.AddItemModelLoader(layer, 0);
    ASSERT_EQ(model.itemArchiveData.size(), 1u);
    ASSERT_TRUE(model.itemArchiveData[0]->behindNodes);
    EXPECT_EQ((*model.itemArchiveData[0]->behindNodes)[0], (Game::Data::ChildNodeData{9003, 5}));
    EXPECT_TRUE(log.Contains("ID为9005,front的物件不存在"));
    Frame();
}

TEST_F(SceneTest, UnreadableSavedPlaceOpensFromItsTemplateAndKeepsTheStoredValue) {
    auto& save = Game::Data::SaveManager::Instance();
    save.Store().SetString(std::string(Game::Data::SaveManager::KEY_MAP) + "2", "not base64 at all");
    Engine::LogCapture log;
    Build(2);
    EXPECT_TRUE(log.Contains("存档数据无法解压"));
    EXPECT_TRUE(model.isEmptyScene);
    EXPECT_EQ(scene.LiveItems().size(), 7u);
    EXPECT_EQ(save.Store().GetString(std::string(Game::Data::SaveManager::KEY_MAP) + "2"),
              "not base64 at all");
}

TEST_F(SceneTest, RidersOfAnElevatorArriveInsideItWithTheCameraOnIt) {
    auto& camera = Game::Scene::CameraManager::Instance();
    Engine::Node* cameraNode = world->CreateNode("test camera");
    auto savedTrans = camera.cameraTrans;
    camera.cameraTrans = cameraNode;
    Build(4);
    BaseItem* elevator = scene.GetItemByScriptType(Scene::SCRIPT_TYPE_ELEVATOR);
    ASSERT_TRUE(elevator);
    BaseItem* rider = scene.GetItem(40000002);
    ASSERT_TRUE(rider);
    EXPECT_EQ(rider->parentItem.Get(), elevator);
    rider->SetLocalPosition(0.25f, 0.5f);
    Leave();

    model.isElevatorTransfer = true;
    Build(4);
    elevator = scene.GetItemByScriptType(Scene::SCRIPT_TYPE_ELEVATOR);
    rider = scene.GetItem(40000002);
    ASSERT_TRUE(elevator && rider);
    EXPECT_EQ(rider->archiveData->inElevator, 1);
    EXPECT_EQ(rider->parentItem.Get(), elevator);
    EXPECT_EQ(rider->attachType, Game::Items::AttachType::Place);
    EXPECT_NEAR(rider->GetNode()->LocalPosition().x, 0.25f, 1e-4);
    EXPECT_NEAR(rider->GetNode()->LocalPosition().y, 0.5f, 1e-4);
    EXPECT_FALSE(model.isElevatorTransfer);
    EXPECT_NEAR(camera.GetPosition().x, camera.CalculateX(elevator->GetNode()->Position().x), 1e-4);
    camera.cameraTrans = savedTrans;
}

TEST_F(SceneTest, DamagedArchiveRecordsOpenWhatCanBeReadWithEveryItemInOnePlace) {
    Build(2);
    Leave();
    auto& save = Game::Data::SaveManager::Instance();
    auto doc = nlohmann::json::parse(save.GetMapArchive(2));
    ASSERT_TRUE(doc.is_array());
    namespace A = Game::Data;
    const std::string INDEX = A::AttributeName::INDEX, ID = A::AttributeName::ID;
    const std::string FRONT = A::AttributeName::FRONT_NODES;
    nlohmann::json dup, linker;
    for (auto& rec : doc) {
        if (rec[INDEX] == 20000000) dup = rec;
        if (rec[INDEX] == 20000004) linker = rec;
    }
    ASSERT_FALSE(dup.is_null());
    ASSERT_FALSE(linker.is_null());
    doc.push_back(dup);  // one index twice
    for (auto& rec : doc)
        if (rec[INDEX] == 20000004)
            rec[FRONT] = "20000777,1|20000002,1";  // a missing child, one another item holds
    nlohmann::json unknown = dup;
    unknown[INDEX] = 20000100;
    unknown[ID] = 4242;  // no such catalogue id
    doc.push_back(unknown);
    save.SetMapArchive(2, doc.dump());

    Engine::LogCapture log;
    Build(2);
    EXPECT_TRUE(log.Contains("收纳盒出现了重复的物件20000000 9003"));
    EXPECT_TRUE(log.Contains("9003物件的子节点丢失：20000777"));
    EXPECT_EQ(scene.LiveItems().size(), 7u);
    EXPECT_FALSE(scene.GetItem(20000100));
    // 20000002 is linked from two items: exactly one holds it, and that is its parent.
    BaseItem* cup = scene.GetItem(20000002);
    int holders = 0;
    for (BaseItem* i : scene.LiveItems())
        for (auto& c : i->childItems)
            if (c.Get() == cup) {
                ++holders;
                EXPECT_EQ(cup->parentItem.Get(), i);
            }
    EXPECT_EQ(holders, 1);
}

TEST_F(SceneTest, ChosenBrushColourGoesToThePaintBoard) {
    Build(2);
    BaseItem* red = scene.CreateItem(9011, {1, 1}, 0);
    BaseItem* blue = scene.CreateItem(9012, {2, 1}, 0);
    BaseItem* board = scene.CreateItem(9013, {3, 1}, 0);
    ASSERT_TRUE(red && blue && board);
    red->archiveData->paintColor = {200, 10, 10, 255};
    blue->archiveData->paintColor = {10, 10, 200, 255};
    auto rgba = [](Engine::Color32 c) { return std::tuple{c.r, c.g, c.b, c.a}; };
    scene.ChangeBrush(9012);
    EXPECT_EQ(rgba(board->archiveData->paintColor), rgba({10, 10, 200, 255}));
    scene.ChangeBrush(9011);
    EXPECT_EQ(rgba(board->archiveData->paintColor), rgba({200, 10, 10, 255}));
    scene.ChangeBrush(4242);  // no brush of that id: every channel 0
    EXPECT_EQ(rgba(board->archiveData->paintColor), rgba({0, 0, 0, 0}));
}

}  // namespace

TEST_F(SceneTest, APlaceWhoseModelCannotLoadIsNotOpenedAndItsSaveStays) {
    Build(2);
    Leave();
    auto& save = Game::Data::SaveManager::Instance();
    auto doc = nlohmann::json::parse(save.GetMapArchive(2));
    nlohmann::json modelless = doc[0];
    modelless[Game::Data::AttributeName::INDEX] = 20000101;
    modelless[Game::Data::AttributeName::ID] = 9008;  // its model is in no bundle
    doc.push_back(modelless);
    save.SetMapArchive(2, doc.dump());
    const std::string stored = save.Store().GetString("map2");

    Engine::LogCapture log;
    scene.InitMap(Game::Data::MapData(2, 0.5f, 0.25f));
    ASSERT_TRUE(FramesUntil([&] { return !scene.BuildFailure().empty(); }, 120));
    EXPECT_TRUE(
        log.Contains("place 2 cannot be built (the model 'prefabs/model/nosuchmodel' cannot be loaded)"));
    EXPECT_FALSE(scene.isGameStart);
    EXPECT_FALSE(scene.IsBuilding());
    for (int i = 0; i < 30; ++i) Frame();  // the loads still running end without starting the place
    EXPECT_FALSE(scene.isGameStart);
    // Leaving it as the controller does saves nothing: the item without a model is still stored.
    Leave();
    EXPECT_EQ(save.Store().GetString("map2"), stored);
}

TEST_F(SceneTest, AChangeIsAutosavedWithinASecondAtMostOnceASecondAndNotWhileHeld) {
    auto realtime = Engine::Time::realtimeSource;
    Engine::Time::realtimeSource = nullptr;  // real time is frame time here
    auto& save = Game::Data::SaveManager::Instance();
    Build(2);
    auto play = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            Frame();
            scene.AutoSave();
        }
    };
    play(90);
    EXPECT_FALSE(save.Store().HasKey("map2"));  // nothing changed since the build: nothing written

    BaseItem* ball = ById(9003);
    ASSERT_TRUE(ball);
    const int index = ball->Index();
    auto savedX = [&]() -> double {
        std::string text = save.GetMapArchive(2);
        if (text.empty()) return -1e9;
        for (auto& r : nlohmann::json::parse(text))
            if (r[Game::Data::AttributeName::INDEX] == index) return std::stod(r["2"].get<std::string>());
        return -1e9;
    };
    // Held in a finger: not saved however long it is held.
    scene.touchEvtDatas[0].selectItem = ball;
    ball->SetPosition(3.5f, ball->GetNode()->Position().y);
    play(120);
    EXPECT_FALSE(save.Store().HasKey("map2"));
    // Let go: saved in the first frame after, then not again until something changes.
    scene.touchEvtDatas[0].selectItem.Reset();
    play(1);
    EXPECT_NEAR(savedX(), 3.5, 1e-3);
    // Moved every frame for three seconds: at most one save a second, the last within a second.
    int saves = 0;
    std::string last = save.Store().GetString("map2");
    for (int i = 0; i < 180; ++i) {
        ball->SetPosition(4.0f + 0.01f * float(i), ball->GetNode()->Position().y);
        play(1);
        if (save.Store().GetString("map2") != last) {
            ++saves;
            last = save.Store().GetString("map2");
        }
    }
    EXPECT_GE(saves, 2);
    EXPECT_LE(saves, 3);
    play(61);
    EXPECT_NEAR(savedX(), 4.0 + 0.01 * 179, 1e-3);
    Engine::Time::realtimeSource = realtime;
}
