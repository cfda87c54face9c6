/*
 * Moves the node up and down between its position at Awake and height above it, turning at each
 * end.
 */
#include "game/components/FloatObject.h"

#include "engine/core/Node.h"
#include "engine/core/Time.h"

namespace Game::Components {

void FloatObject::Awake() {
    originalPoint = GetNode()->LocalPosition();
}

void FloatObject::LateUpdate() {
    float dt = Engine::Time::deltaTime;
    if (delay > 0) {
        delay -= dt;
        // The frame that uses up the delay does not move the node yet.
        return;
    }
    if (isUp) {
        curHeight += speed * dt;
        if (curHeight >= height) {
            curHeight = height;
            isUp = false;
        }
    } else {
        curHeight -= speed * dt;
        // With the default isUp of false and height 0, the first step ends here and turns the
        // object upwards.
        if (curHeight <= 0) {
            curHeight = 0;
            isUp = true;
        }
    }
    GetNode()->SetLocalPosition(originalPoint + Engine::Vec3{0, curHeight, 0});
}

std::unique_ptr<Engine::Component> FloatObject::Clone() const {
    auto c = std::make_unique<FloatObject>();
    c->isUp = isUp;
    c->curHeight = curHeight;
    c->height = height;
    c->speed = speed;
    c->delay = delay;
    return c;
}

}  // namespace Game::Components
