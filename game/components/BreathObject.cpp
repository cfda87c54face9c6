/*
 * Runs a wait and a two-second fade on one clock: time counts down during the wait and up during
 * the fade, and isBreath tells which applies. Start picks the drawing component and the first
 * wait, and LateUpdate then repeats the cycle.
 */
#include "game/components/BreathObject.h"

#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"

namespace Game::Components {

void BreathObject::Start() {
    sprite = GetNode()->GetComponent<Engine::SpriteRenderer>();
    if (!sprite) image_ = GetNode()->GetComponent<Engine::Image>();
    time = isRandom ? float(Engine::Random::RandInt(2, 4)) : delayTime;
}

void BreathObject::SetAlpha(float a) {
    a = Engine::Clamp01(a);
    // The colour is written as white with the new alpha, so any tint is replaced. Adding 0.5
    // rounds to the nearest byte: alpha 0.5 gives 128.
    if (auto* r = sprite.Get())
        r->SetColor({255, 255, 255, static_cast<unsigned char>(a * 255.0f + 0.5f)});
    else if (auto* img = image_.Get())
        img->SetColor({1, 1, 1, a});
}

void BreathObject::LateUpdate() {
    float dt = Engine::Time::deltaTime;
    if (!isBreath) {
        time -= dt;
        if (time <= 0) {
            isBreath = true;
            time = 0;
        }
        return;
    }
    time += dt;
    if (time < 1) {
        SetAlpha(1 - time);
    } else if (time < 2) {
        SetAlpha(time - 1);
    } else {
        // The last fading frame may have stopped short of 1, so full opacity is set before the
        // next wait.
        SetAlpha(1);
        isBreath = false;
        time = isRandom ? float(Engine::Random::RandInt(2, 4)) : intervalTime;
    }
}

std::unique_ptr<Engine::Component> BreathObject::Clone() const {
    auto c = std::make_unique<BreathObject>();
    c->time = time;
    c->isBreath = isBreath;
    c->isRandom = isRandom;
    c->delayTime = delayTime;
    c->intervalTime = intervalTime;
    return c;
}

}  // namespace Game::Components
