// The in-game screen over a place: the back button to the map, and the mask that blocks every touch
// while the place is being built or an elevator ride runs.
#pragma once

#include "engine/core/Object.h"
#include "game/components/ButtonObject.h"
#include "game/screens/BaseView.h"

namespace Game::Screens {

class SceneController;

class GameView : public BaseView {
public:
    static constexpr float MIN_SCALE = 1;
    static constexpr float MAX_SCALE = 1.25f;

    explicit GameView(SceneController* clr);

    SceneController* clr;
    Engine::Handle<Engine::Node> btnBack;                 ///< "BtnBack"
    Engine::Handle<Components::ButtonObject> btnBackObj;  ///< its press zoom
    Engine::Handle<Engine::Node> mask;                    ///< "Mask": full-screen touch blocker

    void OnLoaded() override;
    void OnBtnBackDown();
    void OnBtnBackExit();
    void OnBtnBackUp();
    void OnBtnBackClick();
    void SetMaskActive(bool show);
    /// Open with its mask hidden.
    bool AcceptsTouches() const override;
};

}  // namespace Game::Screens
