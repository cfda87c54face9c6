// The start screen: the logo sways over the background, the start button pulses and, pressed, swells
// and shrinks away into the town map; the promotion button shows when the promotion service offers
// one and leads to the parental gate.
#pragma once

#include "engine/core/Object.h"
#include "engine/ui/Image.h"
#include "game/screens/BaseView.h"

namespace Game::Screens {

class SceneController;

class MainView : public BaseView {
public:
    static constexpr float MIN_LOGO_X = -20;
    static constexpr float MAX_LOGO_X = 20;
    static constexpr float MIN_BG_ICON_X = -30;
    static constexpr float MAX_BG_ICON_X = 30;
    static constexpr float BTN_START_MIN_VAL = 0.9f;
    static constexpr float BTN_START_MAX_VAL = 1.1f;
    static constexpr float BTN_START_TARGET_VAL = 1.3f;
    /// What a correct answer at the gate opens: the promotion list.
    static constexpr int VALIDATION_TYPE_PROMOTION = 3;

    explicit MainView(SceneController* clr);

    SceneController* clr;
    Engine::Handle<Engine::Node> mask;  ///< "Mask": blocks every touch once start is pressed
    Engine::Handle<Engine::Node> logo;  ///< "Logo"
    float logoAnimTimer = 0.5f;
    bool isLogoMoveLeft = false;
    Engine::Handle<Engine::Node> bgIcon;    ///< "BGIcon"
    Engine::Handle<Engine::Node> btnStart;  ///< "BtnStart"
    float startAnimTimer = 0.5f;
    bool isStartAnimZoomOut = false;
    bool isStartAnimPlaying = true;
    bool isBtnRecommendShow = false;
    float btnRecomendAnimTimer = 0;
    bool isBtnRecommendAppear = false;
    Engine::Handle<Engine::Node> btnRecommend;    ///< "BtnRecommend", hidden in the template
    Engine::Handle<Engine::Image> recomendImage;  ///< its image

    void OnLoaded() override;
    void OnBtnStartDown();
    void OnBtnRecommendClick();
    /// Shows the promotion button (the download's last step) and starts its pulse.
    void ShowRecommendButton();

    /// One frame of the sway and pulse loop (dt: frame time, seconds).
    void AnimStep(float dt);
    /// Open, and start not pressed yet (the mask then covers everything).
    bool AcceptsTouches() const override;
    /// Whether the start-button zoom is running.
    bool IsStartZoomRunning() const { return startZoomRunning; }

private:
    void StartZoom();
    bool startZoomRunning = false;
};

}  // namespace Game::Screens
