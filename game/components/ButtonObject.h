// Press feedback of screen buttons: the node swells to its pressed scale while pressed and returns to
// its released scale after, in a sixth of a second, reversing from wherever it is.
//
// Template fields: "zoomInScaleX", "zoomInScaleY" (pressed scale) [1.25, 1.25], "zoomOutScaleX",
// "zoomOutScaleY" (released scale) [1, 1].
#pragma once

#include <memory>

#include "engine/core/Component.h"

namespace Game::Components {

class ButtonObject : public Engine::Component {
public:
    enum class Anim { Static = 0, ZoomIn = 1, ZoomOut = 2 };

    ButtonObject() { receivesLateUpdate = true; }

    // ---- fields ----
    Anim anim = Anim::Static;
    float zoomInScaleX = 1.25f, zoomInScaleY = 1.25f;  ///< scale while pressed
    float zoomOutScaleX = 1, zoomOutScaleY = 1;        ///< scale when released
    float curScaleX = 1, curScaleY = 1;                ///< scale shown
    float timer = 0;  ///< press progress, 0 released .. 1 pressed (may rest a little beyond)

    void InitParams(float inX, float inY, float outX, float outY);
    /// On press: swell, unless fully pressed already.
    void ZoomIn();
    /// On release or pointer exit: return, unless fully released already.
    void ZoomOut();

    void LateUpdate() override;
    std::unique_ptr<Engine::Component> Clone() const override;
};

}  // namespace Game::Components
