// The screen framework on the test content with real loads and routines: views loaded once and
// announced, the controller's switches behind the loading screen (saving and rebuilding places), its
// global handlers, the start, loading and in-game screens, and templates that fail to load.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiComponents.h"
#include "game/core/GameEvent.h"
#include "game/data/CatalogueSource.h"
#include "game/data/SaveManager.h"
#include "game/data/SceneModel.h"
#include "game/items/BaseItem.h"
#include "game/resources/AssetBundleManagerFixture.h"
#include "game/scene/CameraManager.h"
#include "game/screens/GameView.h"
#include "game/screens/LoadingView.h"
#include "game/screens/MainView.h"
#include "game/screens/SceneController.h"
#include "game/screens/UIManager.h"

namespace {

using Game::Core::BaseEvent;
using Game::Core::EventObjectHandler;
using Game::Core::GameEvent;
using Game::Core::GlobalEventSystem;
using Game::Data::SaveManager;
using Game::Screens::BaseView;
using Game::Screens::SceneController;
using Game::Screens::SceneType;
using Game::Screens::UIManager;

// The ball, 9003, is the item the place tests move, light up and remove, so it has to stay both
// here and in the template of place 2.
const char* CATALOGUE = R"({
  "defaults": {"scale": 1.0, "canDrag": true, "model": "TestCup"},
  "items": [
    {"id": 9001, "name": "box", "canDrag": false},
    {"id": 9002, "name": "cup"},
    {"id": 9003, "name": "ball"},
    {"id": 9004, "name": "cloud"},
    {"id": 9009, "name": "star", "scriptType": 6}
  ]
})";

/// Counts "view.open" on one view.
struct OpenCounter {
    int opens = 0;
    void OnOpen(BaseEvent&) { ++opens; }
};

// Each test gets a small main scene, a catalogue of five items and an emptied list of views. The
// model, the scene and the managers are shared by the whole process, so whatever a test changes in
// them has to be set again in SetUp or undone in TearDown, or it reaches the next test.
class ScreensTest : public ResourcesTesting::ResourcesTest {
protected:
    Game::Data::SceneModel& model = Game::Data::SceneModel::Instance();
    Game::Scene::Scene& scene = Game::Scene::Scene::Instance();
    // Null until Start or the test itself makes one. Some tests reset it midway to see what a
    // controller that has gone leaves behind.
    std::unique_ptr<SceneController> clr;
    // The item configuration as it was before the test, put back in TearDown because the model
    // outlives the fixture.
    std::vector<std::shared_ptr<Game::Data::ItemData>> savedConfig;

    // The store path is set before the base set-up and InitManager run, so that code reached from
    // them already sees it. The catalogue is replaced only after InitManager, which keeps the test
    // items from being mixed with an earlier configuration.
    void SetUp() override {
        SaveManager::storePath = ":memory:";
        Engine::RegisterUiComponents();
        ResourcesTest::SetUp();
        InitManager();
        SaveManager::Instance().OpenStore(":memory:");
        savedConfig = model.itemConfig;
        Game::Data::Catalogue c;
        Game::Data::CatalogueSource::Add(c, nlohmann::json::parse(CATALOGUE), "screens test catalogue");
        model.itemConfig.clear();
        for (auto& d : c.items) model.itemConfig.push_back(std::make_shared<Game::Data::ItemData>(d));
        // With the counter at zero and no archives in memory, a place is built from its template
        // on the first visit, whichever test ran before.
        model.maxItemIndex = 0;
        model.itemArchiveData.clear();
        // The main scene's nodes the managers look for.
        Engine::Node* camNode = world->CreateNode("Main Camera");
        camNode->SetLocalPosition({0, 5.12f, -6});
        auto* cam = camNode->AddComponent<Engine::Camera>();
        // The camera and the canvas get the same fixed size, so a screen position worked out from
        // a node's rectangle does not depend on a real window.
        cam->screenSizeOverride = {1280, 720};
        // The manager is shared between tests while the camera node belongs to this test's world,
        // so both pointers are set anew each time.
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
        UIManager& ui = UIManager::Instance();
        ui.uiLayer.Reset();  // found again in this test's world
        // The list refers to views it does not own, some of them locals of a test. An entry left
        // from an earlier test would point to a view that no longer exists.
        ui.views.clear();
    }
    // The controller goes first, while the scene and the world it works on still exist. The scene
    // is then stopped, emptied and parted from its controller, and the world goes last with the
    // base class.
    void TearDown() override {
        clr.reset();
        scene.StopGame();
        scene.ClearScene();
        scene.SetController(nullptr);
        model.itemConfig = savedConfig;
        model.itemArchiveData.clear();
        model.isElevatorTransfer = false;
        // The factory is static: left in place, the broken map of one test would be opened by
        // every later test that switches to the map.
        SceneController::mapViewFactory = nullptr;
        ResourcesTest::TearDown();
    }

    // Returns once the first screen or place is ready, not just constructed. A failed ASSERT
    // leaves only this helper, so the calling test runs on after the failure has been recorded.
    void Start(SceneType first = SceneType::MAIN_VIEW) {
        clr = std::make_unique<SceneController>(first);
        ASSERT_TRUE(FramesUntil([&] { return clr->IsReady(); }, 600)) << "never ready";
    }
    /// A switch run to its end: the new screen or place takes touches.
    void Switch(SceneType type) {
        // The call only begins the switch, and the frames below carry it out. The wait relies on
        // IsReady turning false before ChangeScene returns; otherwise it would end at once on the
        // old screen.
        clr->ChangeScene(type);
        ASSERT_TRUE(FramesUntil([&] { return clr->IsReady(); }, 600))
            << "switch to " << int(type) << " never ended";
    }
    // Finds the first live item with this catalogue id, or null. The id names a kind of item,
    // whereas Index() names one item and stays the same when its place is rebuilt, so tests that
    // leave a place keep the index and not the pointer.
    Game::Items::BaseItem* ById(int id) {
        for (auto* i : scene.LiveItems())
            if (i->ItemId() == id) return i;
        return nullptr;
    }
    Engine::Node* UILayer() { return world->Find("Canvas/UILayer"); }
};

TEST_F(ScreensTest, OpeningTwiceBeforeTheLoadLoadsOnceAndAnnouncesOnce) {
    BaseView view("prefabs/ui/scene/mainview", "MainView");
    OpenCounter counter;
    view.Bind(Game::Core::ViewEvent::VIEW_OPEN, EventObjectHandler::Make(&counter, &OpenCounter::OnOpen));
    view.Open();
    view.Open();
    // True from the moment the load is asked for, before any copy exists. This is what a second
    // Open has to notice.
    EXPECT_TRUE(view.isLoad);
    ASSERT_TRUE(FramesUntil([&] { return view.IsInitComplete(); }));
    // A second load or announcement would need some frames to show up, so the count is taken only
    // after five more.
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(1, counter.opens);
    ASSERT_EQ(1u, UILayer()->Children().size());
    EXPECT_EQ("MainView", UILayer()->Children()[0]->Name());
    EXPECT_EQ(&view, UIManager::Instance().views.back());

    // Hidden, then closed again: nothing more happens; opened again: announced at once.
    view.Close(false);
    EXPECT_FALSE(view.IsOpen());
    // Emptied by hand so that a second close finds no entry of this view and must cope with that.
    UIManager::Instance().views.clear();
    view.Close(false);
    EXPECT_TRUE(UIManager::Instance().views.empty());
    view.Open();
    EXPECT_EQ(2, counter.opens);
    EXPECT_TRUE(view.IsOpen());

    // Destroying a hidden view still takes it off the list and removes its copy.
    view.Close(false);
    // Put back by hand, so that Destroy has an entry to take off whatever the close before it did
    // with the list.
    UIManager::Instance().AddView(&view);
    view.Destroy();
    EXPECT_TRUE(UIManager::Instance().views.empty());
    EXPECT_FALSE(view.prefab);
    // Destroy drops the view's own reference at once, but the node leaves the layer only when a
    // frame has run.
    Frame();
    EXPECT_TRUE(UILayer()->Children().empty());
}

TEST_F(ScreensTest, ATemplateThatFailsToLoadIsNeverAnnouncedAndCanBeOpenedAgain) {
    Engine::LogCapture log;
    BaseView view("prefabs/ui/scene/nosuchview", "NoSuchView");
    OpenCounter counter;
    view.Bind(Game::Core::ViewEvent::VIEW_OPEN, EventObjectHandler::Make(&counter, &OpenCounter::OnOpen));
    view.Open();
    // A failed load shows as isLoad falling back to false, with no copy and no event.
    // IsInitComplete would be the wrong thing to wait for here.
    ASSERT_TRUE(FramesUntil([&] { return !view.isLoad; }));
    EXPECT_EQ(0, counter.opens);
    EXPECT_FALSE(view.prefab);
    EXPECT_TRUE(log.Contains("nosuchview"));
    view.Open();
    EXPECT_TRUE(view.isLoad);  // a later open tries again
}

TEST_F(ScreensTest, FirstStartStoresTheFormatAndClearsThePlacesBeforeTheStartScreen) {
    auto& save = SaveManager::Instance();
    for (const char* version : {"", "1.1", "1.2"}) {
        SCOPED_TRACE(version);
        save.Store().SetString("gameVersion", version);
        // Written again in every round, because the round before may have cleared it.
        save.SetMapArchive(1, "old place");
        save.SetMapViewLampOpen(true);
        // The constructor does the work on the store itself: the checks below run before any frame
        // has passed.
        clr = std::make_unique<SceneController>();
        EXPECT_EQ("1.2", save.GameVersion());
        // With "1.1" stored the left side is false, so the archive must be gone; with "1.2" it is
        // true, so "old place" must still be there. The lamp setting survives in either case.
        EXPECT_EQ(std::string(version) == "1.2", !save.GetMapArchive(1).empty());
        EXPECT_TRUE(save.IsMapViewLampOpen());
        EXPECT_FALSE(clr->mainView);  // the start screen comes behind the loading screen
        ASSERT_TRUE(FramesUntil([&] { return clr->IsReady(); }, 600));
        EXPECT_TRUE(clr->mainView && clr->mainView->IsOpen());
        // The old controller goes before the next is made, so that two never answer the same
        // global events, and the frame lets its nodes leave the world.
        clr.reset();
        Frame();
    }
}

TEST_F(ScreensTest, ASwitchRunsBehindTheLoadingScreenWhichStaysOnTop) {
    Start();
    ASSERT_TRUE(clr->mainView);
    EXPECT_FALSE(clr->loadingView);
    EXPECT_TRUE(scene.canTouch);

    clr->ChangeScene(SceneType::MAP_VIEW);
    EXPECT_FALSE(scene.canTouch);
    ASSERT_TRUE(clr->loadingView);
    // Fading in over one second with the start screen still there.
    for (int i = 0; i < 30; ++i) Frame();
    ASSERT_TRUE(clr->loadingView->prefab);
    // Thirty frames are half of the one-second fade, hence 0.5; the tolerance allows for about
    // three frames either way.
    EXPECT_NEAR(0.5f, clr->loadingView->canvasAlpha, 0.05f);
    EXPECT_TRUE(clr->mainView);
    // The other half of the fade fits in these 60 frames. The old screen is dropped in the same
    // step that makes the map, so the two are never held together.
    ASSERT_TRUE(FramesUntil([&] { return clr->mapView != nullptr; }, 60));
    EXPECT_FALSE(clr->mainView);
    // The map is put under the UI layer after the loading screen, which still draws over it.
    ASSERT_TRUE(FramesUntil([&] { return bool(clr->mapView->prefab); }, 10));
    // Later children are drawn over earlier ones, so the last place in the list means on top.
    EXPECT_EQ("LoadingView", UILayer()->Children().back()->Name());
    EXPECT_FALSE(scene.canTouch);
    // Touches come back only when the loading screen has gone, not as soon as the map is there.
    ASSERT_TRUE(FramesUntil([&] { return !clr->loadingView; }, 120));
    EXPECT_TRUE(scene.canTouch);
    EXPECT_TRUE(clr->IsReady());
    Frame();
    ASSERT_EQ(1u, UILayer()->Children().size());
    EXPECT_EQ("MapView", UILayer()->Children()[0]->Name());
}

TEST_F(ScreensTest, ASwitchDuringTheFadeOutReusesTheLoadingScreenAndFadesInAgain) {
    Start();
    clr->ChangeScene(SceneType::MAP_VIEW);
    ASSERT_TRUE(FramesUntil([&] { return clr->loadingView && clr->loadingView->isClosing; }, 200));
    for (int i = 0; i < 25; ++i) Frame();  // the picture has dimmed, the screen begins to
    // Kept as a plain pointer, to tell a reused loading screen from a new one.
    Game::Screens::LoadingView* loading = clr->loadingView.get();
    ASSERT_TRUE(loading);
    clr->ChangeScene(SceneType::MAIN_VIEW);
    EXPECT_EQ(loading, clr->loadingView.get());
    EXPECT_FALSE(loading->isClosing);
    EXPECT_TRUE(loading->isAppear);
    // The fade starts over from its first values, with the picture full and the screen clear,
    // instead of going on from the half-dimmed state.
    EXPECT_FLOAT_EQ(1, loading->iconAlpha);
    EXPECT_FLOAT_EQ(0, loading->canvasAlpha);
    ASSERT_TRUE(FramesUntil([&] { return clr->IsReady(); }, 600));
    EXPECT_TRUE(clr->mainView);
    EXPECT_FALSE(clr->mapView);
}

TEST_F(ScreensTest, LeavingAPlaceSavesItAndComingBackRebuildsItFromItsArchive) {
    Start(SceneType::SCENE_2);
    ASSERT_TRUE(clr->gameView);
    EXPECT_TRUE(clr->gameView->AcceptsTouches());  // the mask went when the place was ready
    Game::Items::BaseItem* ball = ById(9003);
    ASSERT_TRUE(ball);
    // The item object dies with the place, so after each switch the ball is looked up by this
    // index.
    const int index = ball->Index();
    ball->GetNode()->SetLocalPosition({7.5f, 2, 1});
    auto& save = SaveManager::Instance();
    // Moving an item writes nothing: the archive appears only when the place is left.
    EXPECT_TRUE(save.GetMapArchive(2).empty());

    // To the map: the place is saved before it is cleared.
    Switch(SceneType::MAP_VIEW);
    EXPECT_FALSE(save.GetMapArchive(2).empty());
    EXPECT_TRUE(scene.LiveItems().empty());
    EXPECT_FALSE(clr->gameView);

    // Back: the ball is where it was left.
    Switch(SceneType::SCENE_2);
    Game::Items::BaseItem* again = scene.GetItem(index);
    ASSERT_TRUE(again);
    EXPECT_NEAR(7.5f, again->GetNode()->LocalPosition().x, 1e-3f);

    // Switching to the open place saves it, clears it and builds it again from the archive.
    again->GetNode()->SetLocalPosition({3.25f, 2, 1});
    Switch(SceneType::SCENE_2);
    Game::Items::BaseItem* third = scene.GetItem(index);
    ASSERT_TRUE(third);
    // Another object at the new position shows that the place was torn down and rebuilt, not just
    // left standing.
    EXPECT_NE(again, third);
    EXPECT_NEAR(3.25f, third->GetNode()->LocalPosition().x, 1e-3f);
}

TEST_F(ScreensTest, ClearArchiveForgetsEveryPlaceAndTheNextVisitBuildsFromTheTemplate) {
    Start(SceneType::SCENE_2);
    const int index = ById(9003)->Index();
    ById(9003)->GetNode()->SetLocalPosition({7.5f, 2, 1});
    Switch(SceneType::MAP_VIEW);
    auto& save = SaveManager::Instance();
    save.SetMapViewLampOpen(true);
    ASSERT_FALSE(save.GetMapArchive(2).empty());

    // The reset comes while the switch to the place is still fading in.
    clr->ChangeScene(SceneType::SCENE_2);
    // Twenty frames are a third of the fade, so the place is not built yet and its archive has not
    // been used. Clearing it now must still decide what gets built.
    for (int i = 0; i < 20; ++i) Frame();
    clr->ClearArchive();
    EXPECT_TRUE(model.itemArchiveData.empty());
    EXPECT_TRUE(save.GetMapArchive(2).empty());
    // Only the places are forgotten; the format version and the lamp setting stay in the store.
    EXPECT_EQ("1.2", save.GameVersion());
    EXPECT_TRUE(save.IsMapViewLampOpen());
    ASSERT_TRUE(FramesUntil([&] { return clr->IsReady(); }, 600));
    Game::Items::BaseItem* ball = scene.GetItem(index);
    ASSERT_TRUE(ball);
    // The template's own position is not written here, so the test only asks that the ball is no
    // longer at the saved 7.5.
    EXPECT_GT(std::abs(ball->GetNode()->LocalPosition().x - 7.5f), 0.01f);
}

TEST_F(ScreensTest, AScreenThatFailsToLoadKeepsTheLoadingScreenAndTheNextSwitchStillWorks) {
    Engine::LogCapture log;
    // Set before the switch, since the controller asks the factory for its map screen when the
    // fade-in is over.
    SceneController::mapViewFactory = [](SceneController&) {
        return std::make_unique<BaseView>("prefabs/ui/scene/brokenmap", "MapView");
    };
    Start();
    clr->ChangeScene(SceneType::MAP_VIEW);
    // Five seconds, far more than a fade takes: the controller is stuck waiting for a screen that
    // will not come, and keeps touches off meanwhile.
    for (int i = 0; i < 300; ++i) Frame();
    EXPECT_TRUE(clr->IsLoading());
    EXPECT_FALSE(clr->IsReady());
    EXPECT_FALSE(scene.canTouch);
    EXPECT_TRUE(log.Contains("brokenmap"));
    // The new switch has to give up the broken map and bring the loading screen it left behind to
    // its end.
    Switch(SceneType::MAIN_VIEW);
    EXPECT_FALSE(clr->mapView);
    EXPECT_TRUE(clr->mainView->IsOpen());
}

TEST_F(ScreensTest, GlobalEventsReachThePlaySceneAndTheInGameScreen) {
    Start(SceneType::SCENE_2);
    Game::Items::BaseItem* ball = ById(9003);
    ASSERT_TRUE(ball);
    const int index = ball->Index();

    GlobalEventSystem::Fire(BaseEvent(GameEvent::CAN_TOUCH_SCENE, false));
    EXPECT_FALSE(scene.canTouch);
    GlobalEventSystem::Fire(BaseEvent(GameEvent::CAN_TOUCH_SCENE, true));
    EXPECT_TRUE(scene.canTouch);

    GlobalEventSystem::Fire(BaseEvent(GameEvent::CAN_TOUCH_UI, false));
    EXPECT_FALSE(clr->gameView->AcceptsTouches());
    GlobalEventSystem::Fire(BaseEvent(GameEvent::CAN_TOUCH_UI, true));
    EXPECT_TRUE(clr->gameView->AcceptsTouches());

    using Game::Core::BoxedValue;
    // The list holds the item's index, on or off, and the strength. Here 0.75 is stored under the
    // ball's index; the shorter list with false takes that entry out again.
    GlobalEventSystem::Fire(
        BaseEvent(GameEvent::OPEN_CLOSE_LAMP, std::vector<BoxedValue>{int32_t(index), true, 0.75f}));
    EXPECT_FLOAT_EQ(0.75f, scene.openLamps[index]);
    GlobalEventSystem::Fire(
        BaseEvent(GameEvent::OPEN_CLOSE_LAMP, std::vector<BoxedValue>{int32_t(index), false}));
    EXPECT_FALSE(scene.openLamps.count(index));
    GlobalEventSystem::Fire(BaseEvent(GameEvent::OPEN_CLOSE_LAMP, int32_t(3)));  // malformed: skipped

    GlobalEventSystem::Fire(BaseEvent(GameEvent::REMOVE_ITEM, int32_t(index)));
    EXPECT_FALSE(scene.GetItem(index));

    // The target place and the elevator mark are set while the event is being handled, before any
    // frame; the place itself follows behind the loading screen.
    GlobalEventSystem::Fire(BaseEvent(GameEvent::CHANGE_SCENE_BY_ELEVATOR, int32_t(3)));
    EXPECT_TRUE(model.isElevatorTransfer);
    EXPECT_EQ(SceneType::SCENE_3, clr->sceneType);
    EXPECT_TRUE(clr->IsLoading());

    // A controller that is gone is not called any more.
    scene.CanTouch(true);
    clr.reset();
    GlobalEventSystem::Fire(BaseEvent(GameEvent::CAN_TOUCH_SCENE, false));
    EXPECT_TRUE(scene.canTouch);
}

TEST_F(ScreensTest, StartPressedTwiceZoomsOnceAndLeadsToTheMap) {
    Start();
    Game::Screens::MainView* main = clr->mainView.get();
    Engine::Node* button = main->btnStart.Get();
    ASSERT_TRUE(button);
    main->OnBtnStartDown();
    EXPECT_TRUE(main->mask->ActiveSelf());
    EXPECT_FALSE(main->isStartAnimPlaying);
    EXPECT_FALSE(main->AcceptsTouches());
    // The second press lands on the mask: the hit test finds it above the button.
    world->FindRoot("Canvas")->GetComponent<Engine::Canvas>()->Layout();
    Engine::Rect r;
    ASSERT_TRUE(Engine::RectTransform::ScreenRect(button, r));
    auto hits = UIManager::Instance().GetRaycastObjects({r.x + r.width / 2, r.y + r.height / 2});
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ("Mask", hits[0].node->Name());
    // Called directly, past the mask, so the handler itself has to cope with a second press.
    main->OnBtnStartDown();

    // The largest scale over all frames is kept, because the zoom is over by the time the scene
    // changes. A second zoom stacked on the first would push it past the target. The loop gives up
    // after 200 frames.
    float peak = 0;
    for (int i = 0; i < 200 && clr->sceneType == SceneType::MAIN_VIEW; ++i) {
        Frame();
        peak = std::max(peak, button->LocalScale().x);
    }
    EXPECT_FLOAT_EQ(Game::Screens::MainView::BTN_START_TARGET_VAL, peak);
    EXPECT_EQ(SceneType::MAP_VIEW, clr->sceneType);
    // The button has shrunk to nothing before the switch begins.
    EXPECT_FLOAT_EQ(0, button->LocalScale().x);
}

TEST_F(ScreensTest, TheStartScreenSwaysItsLogoAndPulsesItsButton) {
    Start();
    Game::Screens::MainView* main = clr->mainView.get();
    // The frames run by Start have already moved both animations, so timers and directions are put
    // back to a known beginning.
    main->logoAnimTimer = 0;
    main->isLogoMoveLeft = false;
    main->startAnimTimer = 0;
    main->isStartAnimZoomOut = false;
    main->AnimStep(1.5f);  // half of the logo's three seconds; the button's pulse is complete
    EXPECT_NEAR(0, main->logo->LocalPosition().x, 1e-4f);
    EXPECT_NEAR(0, main->bgIcon->LocalPosition().x, 1e-4f);
    EXPECT_NEAR(1.1f, main->btnStart->LocalScale().x, 1e-4f);
    EXPECT_TRUE(main->isStartAnimZoomOut);
    // The second step ends the sweep: logo at -20, background at 30 the opposite way, timer back
    // to 0 and direction turned. The button needs half that time, so it has gone up to 1.1 and
    // back down to 0.9 meanwhile.
    main->AnimStep(1.5f);
    EXPECT_NEAR(-20, main->logo->LocalPosition().x, 1e-4f);
    EXPECT_NEAR(30, main->bgIcon->LocalPosition().x, 1e-4f);
    EXPECT_TRUE(main->isLogoMoveLeft);
    EXPECT_FLOAT_EQ(0, main->logoAnimTimer);
    EXPECT_NEAR(0.9f, main->btnStart->LocalScale().x, 1e-4f);
}

TEST_F(ScreensTest, TheLoadingScreenShowsOnePictureAndFadesWithoutAny) {
    Start();
    clr->ChangeScene(SceneType::MAP_VIEW);
    ASSERT_TRUE(FramesUntil([&] { return bool(clr->loadingView->prefab); }, 10));
    Engine::Node* icon = clr->loadingView->iconTrans.Get();
    ASSERT_TRUE(icon);
    int shown = 0;
    for (Engine::Node* c : icon->Children()) shown += c->ActiveSelf() ? 1 : 0;
    EXPECT_EQ(1, shown);
    ASSERT_TRUE(FramesUntil([&] { return clr->IsReady(); }, 600));

    // Without pictures it still fades in and out.
    clr->ChangeScene(SceneType::MAIN_VIEW);
    ASSERT_TRUE(FramesUntil([&] { return bool(clr->loadingView->prefab); }, 10));
    // Goes through a copy of the list, because each DestroyImmediate takes a node out of the
    // original.
    for (Engine::Node* c : std::vector<Engine::Node*>(clr->loadingView->iconTrans->Children()))
        world->DestroyImmediate(c);
    // Picks again with no picture left to pick from; the empty list must neither fail nor hold up
    // the fade.
    clr->loadingView->RandomIcon();
    ASSERT_TRUE(FramesUntil([&] { return clr->IsReady(); }, 600));
    EXPECT_TRUE(clr->mainView->IsOpen());
}

TEST_F(ScreensTest, TheBackButtonZoomsOnlyOncePressedAndAClickLeadsToTheMap) {
    Start(SceneType::SCENE_2);
    Game::Screens::GameView* game = clr->gameView.get();
    auto* zoom = game->btnBackObj.Get();
    ASSERT_TRUE(zoom);
    EXPECT_FLOAT_EQ(1.25f, zoom->zoomInScaleX);
    game->OnBtnBackUp();  // before any press: nothing to undo
    EXPECT_EQ(Game::Components::ButtonObject::Anim::Static, zoom->anim);
    game->OnBtnBackDown();
    EXPECT_EQ(Game::Components::ButtonObject::Anim::ZoomIn, zoom->anim);
    // No release comes first and the zoom is still running, yet the click starts the switch at
    // once.
    game->OnBtnBackClick();  // a short press still clicks
    EXPECT_EQ(SceneType::MAP_VIEW, clr->sceneType);
    ASSERT_TRUE(FramesUntil([&] { return clr->IsReady(); }, 600));
    EXPECT_TRUE(clr->mapView);
    EXPECT_FALSE(clr->gameView);
}

}  // namespace

namespace {

TEST_F(ScreensTest, AButtonOfAViewThatHasGoneDoesNothing) {
    // A null controller will do, since no press in this test gets as far as a switch.
    auto view = std::make_unique<Game::Screens::MainView>(nullptr);
    view->Open();
    ASSERT_TRUE(FramesUntil([&] { return view->IsInitComplete(); }));
    Engine::Node* button = view->btnStart.Get();
    ASSERT_TRUE(button);
    view.reset();  // the copy stays until the world lets it go
    Engine::PointerEventData data;
    // True means that a handler on the button, or on a node above it, took the event. It is still
    // bound after the view has gone, so it must notice that and do nothing.
    EXPECT_TRUE(Engine::EventSystem::ExecuteHierarchy(button, Engine::PointerEventKind::Down, data));
    Frame();
}

}  // namespace
