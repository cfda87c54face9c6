#include "game/screens/SceneController.h"

#include <string>

#include "engine/core/Log.h"
#include "game/core/ClientConfig.h"
#include "game/core/GameEvent.h"
#include "game/data/SaveManager.h"
#include "game/data/SceneModel.h"
#include "game/scene/CameraManager.h"
#include "game/screens/GameView.h"
#include "game/screens/LoadingView.h"
#include "game/screens/MainView.h"
#include "game/screens/UIManager.h"

namespace Game::Screens {

using Core::BaseEvent;
using Core::EventObjectHandler;
using Core::GameEvent;
using Core::GlobalEventSystem;

SceneController::SceneController(SceneType first) {
    // 1. The global handlers.
    BindGlobalEvents();
    // 2. The model and the play scene, which reports to this controller.
    model = &Data::SceneModel::Instance();
    scene = &Scene::Scene::Instance();
    scene->SetController(this);
    // 3. The camera's moves reach the play scene through here.
    cameraManager = &Scene::CameraManager::Instance();
    // Bound on the camera manager itself, not through GlobalBindings, so the destructor has to
    // undo it separately with the same object and method.
    cameraManager->Bind(GameEvent::CAMERA_POS_CHANGED,
                        EventObjectHandler::Make(this, &SceneController::OnCameraPosChange));
    // 4. The saved format: another version's places cannot be read and are cleared.
    saveManager = &Data::SaveManager::Instance();
    if (saveManager->CheckGameVersion()) Core::Trace::Log("saved places cleared for the new format");
    // 5. The interface, then the first screen.
    uiManager = &UIManager::Instance();
    // Must come last: ChangeScene uses scene at once, and OnLoadingViewAppear later reads model.
    ChangeScene(first);
}

SceneController::~SceneController() {
    // The controller normally lives as long as the process; one that goes (tests, the end of a run)
    // must leave nothing that calls it back.
    UnbindGlobalEvents();
    if (Scene::CameraManager::HasInstance())
        Scene::CameraManager::Instance().UnBind(
            GameEvent::CAMERA_POS_CHANGED,
            EventObjectHandler::Make(this, &SceneController::OnCameraPosChange));
    // The screens' copies go with the world; the views only let go of their loaders and handlers.
    loadingView.reset();
    mainView.reset();
    promoView.reset();
    mapView.reset();
    gameView.reset();
    validationView.reset();
    // Another controller may have registered with the play scene since; only this one's own
    // registration is withdrawn.
    if (scene && scene->clr == this) scene->SetController(nullptr);
}

// Binding and unbinding both walk this table, so an event added here is handled in both
// directions.
const std::vector<SceneController::GlobalBinding>& SceneController::GlobalBindings() {
    static const std::vector<GlobalBinding> bindings = {
        {GameEvent::CHANGE_SCENE_BY_ELEVATOR, &SceneController::OnChangeSceneByElevator},
        {GameEvent::CHANGE_BRUSH, &SceneController::OnChangeBrush},
        {GameEvent::OPEN_CLOSE_LAMP, &SceneController::OnOpenCloseLamp},
        {GameEvent::CHANGE_SUN_LIGHT, &SceneController::OnSunLightChange},
        {GameEvent::CHANGE_SUN_STATE, &SceneController::OnSunStateChange},
        {GameEvent::REMOVE_ITEM, &SceneController::OnRemoveItem},
        {GameEvent::CAN_TOUCH_SCENE, &SceneController::OnCanTouchScene},
        {GameEvent::CAN_TOUCH_UI, &SceneController::OnCanTouchUI},
    };
    return bindings;
}

void SceneController::BindGlobalEvents() {
    for (const GlobalBinding& b : GlobalBindings())
        GlobalEventSystem::Bind(b.name, EventObjectHandler::Make(this, b.handler));
}

// No handler is stored, so each is made again from the same object and method that
// BindGlobalEvents used.
void SceneController::UnbindGlobalEvents() {
    for (const GlobalBinding& b : GlobalBindings())
        GlobalEventSystem::UnBind(b.name, EventObjectHandler::Make(this, b.handler));
}

template <class V>
void SceneController::DestroyView(std::unique_ptr<V>& view) {
    if (!view) return;
    // The member is null before Destroy runs, so a nested call for the same view returns at once
    // and other code already finds the view gone. The object is freed when this function ends.
    std::unique_ptr<V> gone = std::move(view);
    gone->Destroy();  // drops the controller's handlers on it with every other
}

// ---- switching ----

void SceneController::ChangeScene(SceneType type) {
    // 1. No touches from here until the loading screen has gone again.
    returnType = sceneType == SceneType::MAIN_VIEW ? SceneType::MAIN_VIEW : SceneType::MAP_VIEW;
    sceneType = type;
    returnPending = false;
    viewFailureLogged = false;
    scene->CanTouch(false);
    scene->ReleaseAllTouch();
    // 2. The loading screen, made once per switch (reused when a switch is still fading).
    if (!loadingView) {
        loadingView = std::make_unique<LoadingView>(this);
        loadingView->Bind(GameEvent::LOADING_VIEW_APPEAR,
                          EventObjectHandler::Make(this, &SceneController::OnLoadingViewAppear));
    }
    // 3. Fade in from transparent over one second. A reused screen that had begun to close fades in
    // again in full: the screen it was closing for is about to go.
    loadingView->isClosing = false;
    loadingView->iconAlpha = 1;
    if (auto* icon = loadingView->iconCanvas.Get()) icon->SetAlpha(1);
    loadingView->IsAppear(true, 1);
    loadingView->Open();
}

void SceneController::OnLoadingViewAppear(BaseEvent&) {
    // 4.1 The place being left is saved and torn down (nothing happens when none was open).
    scene->SaveMapArchive();
    // Stopping and clearing follow the save, so the archive is taken while the place still has its
    // contents.
    scene->StopGame();
    scene->ClearScene();
    // 4.2 Every screen of the last visit goes.
    OCMainView(false);
    // The promotion screen needs no call here, because OCMainView(false) destroys it as well.
    OCMapView(false);
    OCGameView(false);
    OCValidationView(false, true, 0);
    // 4.3 The new screen, or the in-game screen and the place.
    if (sceneType == SceneType::MAIN_VIEW) {
        OCMainView(true);
    } else if (sceneType == SceneType::MAP_VIEW) {
        OCMapView(true);
    } else if (IsPlace(sceneType)) {
        OCGameView(true);
        // Places count from 1 and the configuration from 0: SCENE_1 gives entry 0, SCENE_6 gives
        // 5. IsPlace has already ruled out MAIN_VIEW, whose 0 would wrap round to a huge size_t.
        const size_t entry = size_t(int(sceneType) - 1);
        if (entry < model->mapConfig.size()) {
            scene->InitMap(model->mapConfig[entry]);
        } else {
            Engine::Log::Error("no place " + std::to_string(int(sceneType)) + " in the configuration");
        }
    }
}

// The promotion screen and the gate also report here when they open, without a switch. There is
// then usually no loading screen to close, hence the null checks.
void SceneController::OnSceneInitComplete() {
    if (loadingView) loadingView->CloseView();
    if (gameView) gameView->SetMaskActive(false);
}

void SceneController::OnSceneInitComplete(BaseEvent&) {
    OnSceneInitComplete();
}

void SceneController::OnSceneBuildFailed() {
    // Handled at the next frame, outside the loader that reported the failure.
    returnPending = true;
}

void SceneController::ReturnFromFailedSwitch() {
    returnPending = false;
    SceneType back = returnType;
    if (sceneType == SceneType::MAP_VIEW || back == sceneType) back = SceneType::MAIN_VIEW;
    if (sceneType == SceneType::MAIN_VIEW) {
        // Nowhere further back: the loading screen goes so that the game does not wait on it.
        Engine::Log::Error("the start screen cannot be shown");
        OnSceneInitComplete();
        return;
    }
    Engine::Log::Error("switch to " + std::to_string(int(sceneType)) + " failed; back to " +
                       std::to_string(int(back)));
    if (loadingView && !loadingView->isClosing) {
        // The loading screen is up already: the switch back runs at once, without a second fade-in
        // that would show the half-built place.
        sceneType = back;
        returnType = SceneType::MAIN_VIEW;
        viewFailureLogged = false;
        BaseEvent appear(GameEvent::LOADING_VIEW_APPEAR);
        OnLoadingViewAppear(appear);
    } else {
        ChangeScene(back);
    }
}

// Undoes the CanTouch(false) of ChangeScene. Clearing loadingView is also what lets IsReady answer
// true.
void SceneController::DestroyLoadingView() {
    DestroyView(loadingView);
    scene->CanTouch(true);
}

// ---- screens ----

void SceneController::OCMainView(bool open) {
    if (open) {
        if (!mainView) {
            // The handler is bound only on creation, so opening an existing view again does not
            // bind it twice.
            mainView = std::make_unique<MainView>(this);
            mainView->Bind(Core::ViewEvent::VIEW_OPEN,
                           EventObjectHandler::Make(this, &SceneController::OnSceneInitComplete));
        }
        mainView->Open();
    } else {
        DestroyView(mainView);
        DestroyView(promoView);
    }
}

void SceneController::OCMapView(bool open) {
    if (open) {
        if (!mapView) {
            // A maker that is set takes precedence over the plain template screen. Its result may
            // be null, so it is checked before anything is bound.
            mapView = mapViewFactory ? mapViewFactory(*this)
                                     : std::make_unique<BaseView>("prefabs/ui/scene/mapview", "MapView");
            if (!mapView) return;
            mapView->Bind(Core::ViewEvent::VIEW_OPEN,
                          EventObjectHandler::Make(this, &SceneController::OnSceneInitComplete));
        }
        mapView->Open();
    } else {
        DestroyView(mapView);
    }
}

void SceneController::OCGameView(bool open) {
    if (open) {
        // Not bound to VIEW_OPEN like the other screens: opening this one does not finish a
        // switch, as the place has still to be built by InitMap.
        if (!gameView) gameView = std::make_unique<GameView>(this);
        gameView->Open();
    } else {
        DestroyView(gameView);
    }
}

// Closing has two forms: with isDestroy the view is dropped, without it the object is kept and the
// next opening reuses it. When open is true, isDestroy is not read.
void SceneController::OCPromoView(bool open, bool isDestroy) {
    if (open) {
        if (!promoView) {
            if (!promoViewFactory) {
                Core::Trace::LogWarning("no promotion screen in this build");
                return;
            }
            promoView = promoViewFactory(*this);
            if (!promoView) return;
            promoView->Bind(Core::ViewEvent::VIEW_OPEN,
                            EventObjectHandler::Make(this, &SceneController::OnSceneInitComplete));
        }
        promoView->Open();
    } else if (isDestroy) {
        DestroyView(promoView);
    } else if (promoView) {
        promoView->Close(false);
    }
}

void SceneController::OCValidationView(bool open, bool isDestroy, int type) {
    if (open) {
        if (!validationView) {
            if (!validationViewFactory) {
                Core::Trace::LogWarning("no parental gate in this build");
                return;
            }
            validationView = validationViewFactory(*this);
            if (!validationView) return;
            validationView->Bind(Core::ViewEvent::VIEW_OPEN,
                                 EventObjectHandler::Make(this, &SceneController::OnSceneInitComplete));
        }
        // Passed on before each opening, also to a reused gate, since the type may differ from the
        // last one. Without a setter the type has no effect.
        if (setValidationType) setValidationType(*validationView, type);
        validationView->Open();
    } else if (isDestroy) {
        DestroyView(validationView);
    } else if (validationView) {
        validationView->Close(false);
    }
}

// ---- the play scene ----

void SceneController::ReleaseAllTouch() {
    scene->ReleaseAllTouch();
}

void SceneController::SaveSceneArchive() {
    scene->SaveMapArchive();
}

// The model's copy and the saved one are cleared together; clearing just one would leave the
// places' old state in the other.
void SceneController::ClearArchive() {
    model->itemArchiveData.clear();
    saveManager->ClearArchive();
}

void SceneController::Update() {
    scene->CheckBuildTimeout();
    // A screen whose template cannot be loaded never opens: the switch to it has failed.
    if (BaseView* view = CurrentView(); view && view->loadFailed && !returnPending && !viewFailureLogged) {
        viewFailureLogged = true;
        Engine::Log::Error("screen " + view->viewName + " cannot be loaded");
        if (IsPlace(sceneType) && scene->IsBuilding())
            scene->BuildFailed("the in-game screen cannot be loaded");
        else
            returnPending = true;
    }
    if (returnPending) ReturnFromFailedSwitch();
    scene->Update();
}

void SceneController::LateUpdate() {
    scene->LateUpdate();
    scene->AutoSave();
}

bool SceneController::PlaceReady() const {
    return IsPlace(sceneType) && scene->isGameStart;
}

// The loading screen is tested first, so the answer stays false through the fade-out even if the
// new view already takes touches. A place also needs the play scene started and touchable; for the
// start screen and the map the view alone decides.
bool SceneController::IsReady() const {
    if (loadingView) return false;
    const BaseView* view = CurrentView();
    if (IsPlace(sceneType)) return scene->isGameStart && scene->canTouch && view && view->AcceptsTouches();
    return view && view->AcceptsTouches();
}

// Goes by sceneType, which changes at the start of a switch, so until the swap this asks for the
// coming screen and can give nullptr. The promotion screen and the gate are not considered.
BaseView* SceneController::CurrentView() const {
    if (sceneType == SceneType::MAIN_VIEW) return mainView.get();
    if (sceneType == SceneType::MAP_VIEW) return mapView.get();
    if (IsPlace(sceneType)) return gameView.get();
    return nullptr;
}

// ---- global events ----

void SceneController::OnCameraPosChange(BaseEvent& evt) {
    scene->OnCameraChange(evt.Parameters().AsFloat());
}

void SceneController::OnChangeSceneByElevator(BaseEvent& evt) {
    // Set before the switch begins, so that it is in place when InitMap runs.
    model->isElevatorTransfer = true;
    ChangeScene(SceneType(evt.Parameters().AsInt()));
}

void SceneController::OnChangeBrush(BaseEvent& evt) {
    scene->ChangeBrush(evt.Parameters().AsInt());
}

void SceneController::OnOpenCloseLamp(BaseEvent& evt) {
    const auto& p = evt.Parameters();
    // Index and switch are required, the intensity is optional: {2, true, 0.8} opens lamp 2 at
    // 0.8, {2, true} opens it at 0, {2, false} closes it, and {2} is logged and dropped.
    if (!p.IsArray() || p.Array().size() < 2) {
        Core::Trace::LogWarning("game.open_close_lamp without its index and switch");
        return;
    }
    const auto& a = p.Array();
    const int index = Core::EventPayload::Get<int32_t>(a[0], 0);
    if (Core::EventPayload::Get<bool>(a[1], false)) {
        const float intensity = a.size() > 2 ? Core::EventPayload::Get<float>(a[2], 0.0f) : 0.0f;
        scene->OpenLamp(index, intensity);
    } else {
        scene->CloseLamp(index);
    }
}

void SceneController::OnSunLightChange(BaseEvent& evt) {
    scene->ChangeSunLight(evt.Parameters().AsFloat());
}

void SceneController::OnSunStateChange(BaseEvent& evt) {
    scene->ChangeSunState(evt.Parameters().AsBool());
}

void SceneController::OnRemoveItem(BaseEvent& evt) {
    scene->RemoveItemByIndex(evt.Parameters().AsInt(), true);
}

void SceneController::OnCanTouchScene(BaseEvent& evt) {
    scene->CanTouch(evt.Parameters().AsBool());
}

void SceneController::OnCanTouchUI(BaseEvent& evt) {
    // The value is inverted because the mask blocks touches: true takes it down. Without an
    // in-game screen the event is ignored.
    if (gameView) gameView->SetMaskActive(!evt.Parameters().AsBool());
}

}  // namespace Game::Screens
