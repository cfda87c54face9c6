/*
 * Plays a timed wobble: IsShake rewinds the clock and starts the routine, which advances the clock
 * each frame and shows the angle AngleAt gives for it.
 */
#include "game/components/ShakeObject.h"

#include "engine/core/Node.h"
#include "engine/core/Time.h"

namespace Game::Components {

namespace {
constexpr float DURATION = 1.6f;
}

// The legs meet at equal angles, so the swing has no jumps; t = 0.5 gives 30 * (0.4 - 0.5) = -3.
float ShakeObject::AngleAt(float t) {
    if (t < 0.2f) return 30 * t;                   // 0 to 6
    if (t < 0.6f) return 30 * (0.4f - t);          // 6 to -6
    if (t < 1.0f) return 30 * (t - 0.8f);          // -6 to 6
    if (t < 1.4f) return 30 * (1.2f - t);          // 6 to -6
    if (t < DURATION) return 30 * (t - DURATION);  // -6 to 0
    return 0;
}

void ShakeObject::IsShake(bool /*shake*/) {
    time = 0;
    isShake = true;
    // Two routines running together would both advance time and double the pace.
    StopRoutine(routine_);
    routine_ = StartRoutine(Wobble());
}

Engine::Co ShakeObject::Wobble() {
    while (true) {
        co_await Engine::EndOfFrame{};
        if (!isShake) co_return;
        time += Engine::Time::deltaTime;
        val = AngleAt(time);
        if (time >= DURATION) {
            // This frame still writes the 0 below; the cleared flag ends the routine at its next
            // wake-up.
            val = 0;
            isShake = false;
        }
        GetNode()->SetEulerZ(val);
    }
}

std::unique_ptr<Engine::Component> ShakeObject::Clone() const {
    return std::make_unique<ShakeObject>();
}

}  // namespace Game::Components
