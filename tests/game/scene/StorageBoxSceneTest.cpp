// The drawer inside real place builds on the test content: characters of other places wait in it,
// a saved drawer record naming a place that does not exist stays in the drawer, a character whose
// bed is gone stands on the ground, and nothing is lost or doubled across saves.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <fstream>

#include "engine/render/Light.h"
#include "game/characters/CharacterItem.h"
#include "game/data/AttributeName.h"
#include "game/data/CatalogueSource.h"
#include "game/data/SaveManager.h"
#include "game/data/SceneModel.h"
#include "game/resources/AssetBundleManagerFixture.h"
#include "game/scene/Scene.h"
#include "game/scene/StorageBox.h"

namespace {

using Game::Characters::CharacterItem;
using Game::Data::AttributeName;
using Game::Items::BaseItem;
using Game::Scene::Scene;

struct Controller : Game::Scene::ISceneController {
    void OnSceneInitComplete() override {}
};

class StorageBoxSceneTest : public ResourcesTesting::ResourcesTest {
protected:
    Scene& scene = Scene::Instance();
    Game::Data::SceneModel& model = Game::Data::SceneModel::Instance();
    Controller controller;
    std::vector<std::shared_ptr<Game::Data::ItemData>> savedConfig;

    void SetUp() override {
        Game::Data::SaveManager::storePath = ":memory:";
        ResourcesTest::SetUp();
        InitManager();
        Game::Data::SaveManager::Instance().OpenStore(":memory:");
        savedConfig = model.itemConfig;
        Game::Data::Catalogue c;
        const std::string path = std::string(ZORVO_TEST_DATA_DIR) + "/../content/catalogue/characters.json";
        std::ifstream in(path);
        Game::Data::CatalogueSource::Add(c, nlohmann::json::parse(in), "characters catalogue");
        model.itemConfig.clear();
        for (auto& d : c.items) model.itemConfig.push_back(std::make_shared<Game::Data::ItemData>(d));
        model.maxItemIndex = 0;
        scene.SetController(&controller);
        world->CreateNode("Light")->AddComponent<Engine::Light>();
    }
    void TearDown() override {
        scene.StopGame();
        scene.ClearScene();
        scene.SetController(nullptr);
        model.itemConfig = savedConfig;
        ResourcesTest::TearDown();
    }
    void Build(int id) {
        scene.InitMap(Game::Data::MapData(id, 0.5f, 0.25f));
        ASSERT_TRUE(FramesUntil([&] { return scene.isGameStart; }, 240))
            << "place " << id << " never started";
    }
    void Leave() {
        scene.SaveMapArchive();
        scene.StopGame();
        scene.ClearScene();
        Frame();
    }
    int Count(int index) {
        int n = 0;
        for (BaseItem* i : scene.LiveItems())
            if (i->Index() == index) ++n;
        return n;
    }
    bool Listed(BaseItem* item) {
        for (auto& h : scene.storageBox->items)
            if (h.Get() == item) return true;
        return false;
    }
};

}  // namespace

TEST_F(StorageBoxSceneTest, CharactersOfAPlaceThatDoesNotExistWaitInTheDrawerAndNoneIsLost) {
    Build(6);
    BaseItem* girl = scene.GetItem(60000004);
    ASSERT_TRUE(girl);
    ASSERT_TRUE(dynamic_cast<CharacterItem*>(girl));
    scene.AttachItemToLayer(girl, 9);
    EXPECT_TRUE(Listed(girl));
    Leave();

    // The saved drawer: the girl now names place 99; a copy of her names this place and stands
    // in the air where a bed that is gone held her.
    auto& save = Game::Data::SaveManager::Instance();
    auto doc = nlohmann::json::parse(save.GetStorageBoxArchive());
    ASSERT_EQ(doc.size(), 1u);
    doc[0][AttributeName::MAP_ID] = 99;
    nlohmann::json lying = doc[0];
    lying[AttributeName::INDEX] = 60000050;
    lying[AttributeName::MAP_ID] = 6;
    lying[AttributeName::LAYER] = 0;
    lying[AttributeName::MAP_X] = "7.00000";
    lying[AttributeName::MAP_Y] = "2.70000";
    doc.push_back(lying);
    save.SetStorageBoxArchive(doc.dump());

    Build(6);
    BaseItem* away = scene.GetItem(60000004);
    ASSERT_TRUE(away);
    EXPECT_EQ(Count(60000004), 1);
    EXPECT_EQ(away->archiveData->layer, 9);
    EXPECT_EQ(away->GetNode()->Parent(), scene.storageBox->itemTrans.Get());
    EXPECT_TRUE(Listed(away));
    BaseItem* fallen = scene.GetItem(60000050);
    ASSERT_TRUE(fallen);
    EXPECT_EQ(fallen->archiveData->layer, 0);
    EXPECT_FALSE(fallen->parentItem);
    EXPECT_NEAR(fallen->GetNode()->Position().x, 7, 1e-3);
    EXPECT_NEAR(fallen->GetNode()->Position().y, 1, 1e-3);  // the floor of place 6
    EXPECT_FALSE(Listed(fallen));
    Leave();

    // Saved and built once more: both are still there, once each.
    Build(6);
    EXPECT_EQ(Count(60000004), 1);
    EXPECT_EQ(Count(60000050), 1);
    EXPECT_EQ(scene.GetItem(60000004)->archiveData->layer, 9);
    EXPECT_NEAR(scene.GetItem(60000050)->GetNode()->Position().y, 1, 1e-3);
}
