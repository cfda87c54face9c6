/*
 * Adds each frame's step to a stored angle and writes the total to the node, so a z rotation set
 * elsewhere is overwritten.
 */
#include "game/components/RotateObject.h"

#include "engine/core/Node.h"
#include "engine/core/Time.h"

namespace Game::Components {

void RotateObject::LateUpdate() {
    float step = speed * Engine::Time::deltaTime;
    curRoration += isLeft ? -step : step;
    GetNode()->SetEulerZ(curRoration);
}

std::unique_ptr<Engine::Component> RotateObject::Clone() const {
    auto c = std::make_unique<RotateObject>();
    // A copy carries on from the angle reached here.
    c->curRoration = curRoration;
    c->isLeft = isLeft;
    c->speed = speed;
    return c;
}

}  // namespace Game::Components
