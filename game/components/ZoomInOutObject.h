// A pulse: the node's scale grows by a fraction and back, a number of times a second, around the
// scale it had at start.
//
// Template fields: "speed": cycles a second [1], "range": relative growth at the peak [0].
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Game::Components {

class ZoomInOutObject : public Engine::Component {
public:
    ZoomInOutObject() { receivesLateUpdate = true; }

    float timer1 = 0;                     ///< cycles so far
    float timer2 = 0;                     ///< kept for the art; unused by the pulse
    float percent = 0;                    ///< 0 .. 1 .. 0 over a cycle
    float speed = 1;                      ///< cycles a second
    float range = 0;                      ///< growth at the peak, as a fraction of the scale
    Engine::Vec3 originalScale{1, 1, 1};  ///< local scale at start

    void Start() override;
    void LateUpdate() override;
    std::unique_ptr<Engine::Component> Clone() const override;
};

}  // namespace Game::Components
