/*
 * Start records the base scale; LateUpdate turns accumulated cycles into a triangle wave and
 * scales x and y from that base, so growth never compounds.
 */
#include "game/components/ZoomInOutObject.h"

#include <cmath>

#include "engine/core/Node.h"
#include "engine/core/Time.h"

namespace Game::Components {

void ZoomInOutObject::Start() {
    originalScale = GetNode()->LocalScale();
}

void ZoomInOutObject::LateUpdate() {
    timer1 += speed * Engine::Time::deltaTime;
    float p = std::fmod(timer1, 1.0f);
    // fmod keeps the sign, so a negative speed needs this: -0.25 becomes 0.75.
    if (p < 0) p += 1;
    // Both p = 0.25 and p = 0.75 give 0.5.
    percent = p <= 0.5f ? 2 * p : 2 * (1 - p);
    float k = 1 + range * percent;
    GetNode()->SetLocalScale({originalScale.x * k, originalScale.y * k, 1});
}

std::unique_ptr<Engine::Component> ZoomInOutObject::Clone() const {
    auto c = std::make_unique<ZoomInOutObject>();
    c->timer1 = timer1;
    c->timer2 = timer2;
    c->percent = percent;
    c->speed = speed;
    c->range = range;
    return c;
}

}  // namespace Game::Components
