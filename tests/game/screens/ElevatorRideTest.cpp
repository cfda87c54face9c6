// A ride in the elevator through the real controller: the tap blocks every touch, the ride ends in a
// change of place behind the loading screen, and in the place reached the rider sits inside the
// elevator where it was, the camera is on the elevator and touches are accepted again.
#include <gtest/gtest.h>

#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiComponents.h"
#include "game/behaviours/switches/ElevatorItem.h"
#include "game/data/CatalogueSource.h"
#include "game/data/SaveManager.h"
#include "game/data/SceneModel.h"
#include "game/resources/AssetBundleManagerFixture.h"
#include "game/scene/CameraManager.h"
#include "game/items/TouchEventData.h"
#include "game/screens/GameView.h"
#include "game/screens/SceneController.h"
#include "game/screens/UIManager.h"

namespace {

using Game::Screens::SceneController;
using Game::Screens::SceneType;

// Place 4 of the test content has the elevator (9010) with a ball (9003) inside; it rides to place 4
// itself, so that the same content is left and reached.
const char* CATALOGUE = R"({
  "defaults": {"scale": 1.0, "canDrag": true, "model": "TestCup"},
  "items": [
    {"id": 9001, "name": "box", "canDrag": false},
    {"id": 9002, "name": "cup"},
    {"id": 9003, "name": "ball"},
    {"id": 9004, "name": "cloud"},
    {"id": 9010, "name": "elevator", "scriptType": 73, "canDrag": false, "scriptParams": "4"}
  ]
})";

class ElevatorRide : public ResourcesTesting::ResourcesTest {
protected:
    Game::Data::SceneModel& model = Game::Data::SceneModel::Instance();
    Game::Scene::Scene& scene = Game::Scene::Scene::Instance();
    std::unique_ptr<SceneController> clr;
    std::vector<std::shared_ptr<Game::Data::ItemData>> savedConfig;

    void SetUp() override {
        Game::Data::SaveManager::storePath = ":memory:";
        Engine::RegisterUiComponents();
        ResourcesTest::SetUp();
        InitManager();
        Game::Data::SaveManager::Instance().OpenStore(":memory:");
        savedConfig = model.itemConfig;
        UseCatalogue();
        model.maxItemIndex = 0;
        model.itemArchiveData.clear();
        Engine::Node* camNode = world->CreateNode("Main Camera");
        camNode->SetLocalPosition({0, 5.12f, -6});
        auto* cam = camNode->AddComponent<Engine::Camera>();
        cam->screenSizeOverride = {1280, 720};
        auto& cm = Game::Scene::CameraManager::Instance();
        cm.camera = cam;
        cm.cameraTrans = camNode;
        world->CreateNode("Light")->AddComponent<Engine::Light>();
        Engine::Node* canvas = world->CreateNode("Canvas");
        canvas->SetLayer(5);
        canvas->AddComponent<Engine::Canvas>()->screenSizeOverride = {1280, 720};
        world->CreateNode("UICamera", canvas);
        world->CreateNode("UILayer", canvas)->SetLayer(5);
        world->CreateNode("EventSystem")->AddComponent<Engine::EventSystem>();
        auto& ui = Game::Screens::UIManager::Instance();
        ui.uiLayer.Reset();
        ui.views.clear();
    }
    void TearDown() override {
        clr.reset();
        scene.StopGame();
        scene.ClearScene();
        scene.SetController(nullptr);
        model.itemConfig = savedConfig;
        model.itemArchiveData.clear();
        model.isElevatorTransfer = false;
        ResourcesTest::TearDown();
    }
    /// This test's catalogue in place of the model's.
    void UseCatalogue() {
        Game::Data::Catalogue c;
        Game::Data::CatalogueSource::Add(c, nlohmann::json::parse(CATALOGUE), "elevator ride catalogue");
        model.itemConfig.clear();
        for (auto& d : c.items) model.itemConfig.push_back(std::make_shared<Game::Data::ItemData>(d));
    }
    /// A frame with the elevator's late step, where its ride runs. (The world's passes are left out:
    /// they would start the entry object, whose start-up reads the content's own catalogue.)
    void PlayFrame(Game::Items::BaseItem* elevator) {
        Engine::Time::deltaTime = 1.0f / 60.0f;
        elevator->LateUpdate();
        Frame();
    }
    Game::Behaviours::ElevatorItem* Elevator() {
        return dynamic_cast<Game::Behaviours::ElevatorItem*>(scene.GetItemByScriptType(73));
    }
};

}  // namespace

TEST_F(ElevatorRide, TheRiderArrivesInsideTheElevatorAndTouchesComeBack) {
    clr = std::make_unique<SceneController>(SceneType::SCENE_4);
    ASSERT_TRUE(FramesUntil([&] { return clr->IsReady(); }, 600));
    auto* elevator = Elevator();
    ASSERT_TRUE(elevator);
    ASSERT_EQ(elevator->changeSceneId, 4);
    ASSERT_EQ(elevator->childItems.size(), 1u);
    Game::Items::BaseItem* rider = elevator->childItems[0].Get();
    const int riderIndex = rider->Index();
    rider->SetLocalPosition(0.25f, 0.5f);

    Game::Scene::TouchEventData touch(0);
    touch.curPos = {15, 1};
    elevator->TouchDown(touch);
    elevator->TouchUp(touch);
    EXPECT_FALSE(scene.canTouch);
    EXPECT_FALSE(clr->gameView->AcceptsTouches());
    int frames = 0;
    while (!clr->IsLoading() && frames < 200) {
        PlayFrame(elevator);
        ++frames;
    }
    ASSERT_TRUE(clr->IsLoading()) << "the ride never ended";

    EXPECT_NEAR(frames / 60.0f, 1.6f, 0.05f);
    EXPECT_EQ(clr->sceneType, SceneType::SCENE_4);

    ASSERT_TRUE(FramesUntil([&] { return clr->IsReady(); }, 600)) << "the place reached never took touches";
    EXPECT_TRUE(scene.canTouch);
    EXPECT_TRUE(clr->gameView->AcceptsTouches());
    EXPECT_FALSE(model.isElevatorTransfer);
    elevator = Elevator();
    ASSERT_TRUE(elevator);
    rider = scene.GetItem(riderIndex);
    ASSERT_TRUE(rider);
    EXPECT_EQ(rider->parentItem.Get(), elevator);
    EXPECT_NEAR(rider->GetNode()->LocalPosition().x, 0.25f, 1e-4);
    EXPECT_NEAR(rider->GetNode()->LocalPosition().y, 0.5f, 1e-4);
    auto& camera = Game::Scene::CameraManager::Instance();
    EXPECT_NEAR(camera.GetPosition().x, camera.CalculateX(elevator->GetNode()->Position().x), 1e-4);
}
