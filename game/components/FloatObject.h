// An object that floats: after an optional delay it rises to a height above where it was made and
// sinks back, over and over.
//
// Template fields: "height": units [1], "speed": units a second [5], "delay": seconds [0],
// "isUp": bool (rising first) [false].
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Game::Components {

class FloatObject : public Engine::Component {
public:
    FloatObject() { receivesLateUpdate = true; }

    Engine::Vec3 originalPoint;  ///< local position when created
    bool isUp = false;           ///< rising (true) or sinking
    float curHeight = 0;         ///< height above originalPoint now, units
    float height = 1;            ///< highest point above originalPoint, units
    float speed = 5;             ///< units a second
    float delay = 0;             ///< seconds before it starts

    void Awake() override;
    void LateUpdate() override;
    std::unique_ptr<Engine::Component> Clone() const override;
};

}  // namespace Game::Components
