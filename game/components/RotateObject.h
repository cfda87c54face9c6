// Turns the node steadily about z (world rotation), clockwise when isLeft.
//
// Template fields: "speed": degrees a second [5], "isLeft": bool [false], "curRoration": degrees [0].
#pragma once

#include <memory>

#include "engine/core/Component.h"

namespace Game::Components {

class RotateObject : public Engine::Component {
public:
    RotateObject() { receivesLateUpdate = true; }

    float curRoration = 0;  ///< degrees
    bool isLeft = false;    ///< the angle decreases (clockwise)
    float speed = 5;        ///< degrees a second

    void LateUpdate() override;
    std::unique_ptr<Engine::Component> Clone() const override;
};

}  // namespace Game::Components
