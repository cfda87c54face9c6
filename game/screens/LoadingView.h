// The loading screen: fades in over whatever is shown, with one of its pictures chosen at random,
// tells the controller when it is opaque ("game.loading_view_appear"), and once the controller says
// the new screen is ready dims its picture, then itself, and asks the controller to destroy it.
#pragma once

#include "engine/core/Object.h"
#include "engine/ui/CanvasGroup.h"
#include "game/screens/BaseView.h"

namespace Game::Screens {

class SceneController;

class LoadingView : public BaseView {
public:
    explicit LoadingView(SceneController* clr);

    SceneController* clr;
    Engine::Handle<Engine::CanvasGroup> canvasGroup;  ///< opacity of the whole screen
    Engine::Handle<Engine::Node> iconTrans;           ///< "Icon": its children are the pictures
    Engine::Handle<Engine::CanvasGroup> iconCanvas;   ///< opacity of "Icon"
    bool isAppear = false;                            ///< fading in
    bool isClosing = false;                           ///< fading out
    float canvasAlpha = 1;                            ///< opacity of the screen, 0..1
    float iconAlpha = 1;                              ///< opacity of the picture, 0..1
    float appearSpeed = 0;                            ///< opacity per second of the fade-in

    /// Starts the fade-in from transparent at speed (with a new picture), or shows it opaque.
    void IsAppear(bool appear, float speed);
    void OnLoaded() override;
    /// Shows one child of "Icon" at random, the others hidden.
    void RandomIcon();
    /// Starts the fade-out.
    void CloseView() { isClosing = true; }
    bool AlwaysOnTop() const override { return true; }

private:
    void ApplyCanvasAlpha();
};

}  // namespace Game::Screens
