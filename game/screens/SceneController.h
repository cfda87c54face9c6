// The game's one controller. It owns the screens, switches between the start screen, the map and the
// six places behind the fading loading screen (saving and clearing the place being left), and relays
// the game's global events to the play scene and the in-game screen.
//
// A switch: ChangeScene(type) stops touches, fades the loading screen in; once it is opaque the open
// place is saved, stopped and cleared, the old screens are destroyed and the new screen is opened (or
// the in-game screen and the place are built); when the new screen announces "view.open" or the place
// is ready, the loading screen fades out and, once gone, touches are accepted again.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "game/core/IClient.h"
#include "game/scene/Scene.h"
#include "game/screens/BaseController.h"
#include "game/screens/BaseView.h"
#include "game/screens/SceneType.h"

namespace Game::Data {
class SceneModel;
class SaveManager;
}  // namespace Game::Data
namespace Game::Scene {
class CameraManager;
}

namespace Game::Screens {

class MainView;
class GameView;
class LoadingView;
class UIManager;

class SceneController : public BaseController,
                        public Core::IClientController,
                        public Scene::ISceneController {
public:
    /// Makers of the screens; each gets the controller. Without a map maker (the map lives in a
    /// module above this one) the map is a plain screen of its template. The promotion list and the
    /// parental gate are made by default (ScreenFactories.cpp); without a maker those screens are not
    /// opened (logged).
    using ViewFactory = std::function<std::unique_ptr<BaseView>(SceneController&)>;
    static inline ViewFactory mapViewFactory;
    static ViewFactory promoViewFactory;
    static ViewFactory validationViewFactory;
    /// Tells the gate what a correct answer opens (set before each opening).
    static std::function<void(BaseView&, int)> setValidationType;

    /// Binds the global handlers, runs the saved-format check and switches to first (the start screen
    /// normally; a place for the executable's --place option).
    explicit SceneController(SceneType first = SceneType::MAIN_VIEW);
    ~SceneController() override;

    Data::SceneModel* model = nullptr;
    Scene::Scene* scene = nullptr;
    std::unique_ptr<MainView> mainView;
    std::unique_ptr<BaseView> promoView;
    std::unique_ptr<GameView> gameView;
    std::unique_ptr<BaseView> mapView;
    std::unique_ptr<LoadingView> loadingView;
    std::unique_ptr<BaseView> validationView;
    Scene::CameraManager* cameraManager = nullptr;
    Data::SaveManager* saveManager = nullptr;
    UIManager* uiManager = nullptr;
    SceneType sceneType = SceneType::MAIN_VIEW;  ///< what is shown or being switched to
    /// Where a switch that cannot be completed takes the child back: the start screen when the
    /// switch started there, else the map.
    SceneType returnType = SceneType::MAIN_VIEW;

    void BindGlobalEvents() override;

    /// Starts a switch to type behind the loading screen.
    void ChangeScene(SceneType type);
    void OCMainView(bool open);
    void OCMapView(bool open);
    void OCGameView(bool open);
    void OCPromoView(bool open, bool isDestroy);
    void OCValidationView(bool open, bool isDestroy, int type);

    /// The new screen or place is ready: the loading screen starts to close, the in-game mask goes.
    void OnSceneInitComplete() override;
    /// The place cannot be built: at the next frame the child goes back to returnType.
    void OnSceneBuildFailed() override;
    void OnSceneInitComplete(Core::BaseEvent& evt);
    /// Destroys the faded-out loading screen; the play scene accepts touches again.
    void DestroyLoadingView();
    void ReleaseAllTouch() override;
    void SaveSceneArchive() override;
    /// Forgets every place's saved state (the map's reset).
    void ClearArchive();

    void Update() override;
    void LateUpdate() override;

    /// Whether a loading screen exists (a switch is running or fading out).
    bool IsLoading() const { return loadingView != nullptr; }
    /// No loading screen, and the shown screen is open or the place is built and takes touches.
    bool IsReady() const;
    /// The shown place is built and running.
    bool PlaceReady() const;
    /// The open screen's view (start, map or in-game screen), or nullptr.
    BaseView* CurrentView() const;

private:
    void OnCameraPosChange(Core::BaseEvent& evt);
    void OnLoadingViewAppear(Core::BaseEvent& evt);
    void OnChangeSceneByElevator(Core::BaseEvent& evt);
    void OnChangeBrush(Core::BaseEvent& evt);
    void OnOpenCloseLamp(Core::BaseEvent& evt);
    void OnSunLightChange(Core::BaseEvent& evt);
    void OnSunStateChange(Core::BaseEvent& evt);
    void OnRemoveItem(Core::BaseEvent& evt);
    void OnCanTouchScene(Core::BaseEvent& evt);
    void OnCanTouchUI(Core::BaseEvent& evt);
    /// Destroys a view and forgets it, unbinding the controller from it first.
    template <class V>
    void DestroyView(std::unique_ptr<V>& view);
    struct GlobalBinding {
        const char* name;
        void (SceneController::*handler)(Core::BaseEvent&);
    };
    /// Every global event the controller handles, with its handler.
    static const std::vector<GlobalBinding>& GlobalBindings();
    void UnbindGlobalEvents();
    /// Takes the child back when the place or the screen being switched to cannot be shown.
    void ReturnFromFailedSwitch();
    bool returnPending = false;
    bool viewFailureLogged = false;
};

}  // namespace Game::Screens
