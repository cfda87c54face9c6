/*
 * Maps linear progress to eased progress with one closed formula per Ease value, keeping no state;
 * Apply in Tweens.cpp uses it to place nodes between start and target.
 */
#include "engine/tween/Ease.h"

#include <cmath>

#include "engine/core/Math.h"

namespace Engine {

float Evaluate(Ease ease, float t) {
    t = Clamp01(t);
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return 1 - (1 - t) * (1 - t);
        case Ease::InOutQuad:
            // Two mirrored halves that meet at 0.5: t = 0.25 gives 0.125 and t = 0.75 gives 0.875.
            return t < 0.5f ? 2 * t * t : 1 - 2 * (1 - t) * (1 - t);
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            float u = 1 - t;
            return 1 - u * u * u;
        }
        case Ease::InOutCubic: {
            if (t < 0.5f) return 4 * t * t * t;
            float u = 1 - t;
            return 1 - 4 * u * u * u;
        }
        case Ease::InSine:
            return 1 - std::cos(t * PI * 0.5f);
        case Ease::OutSine:
            return std::sin(t * PI * 0.5f);
        case Ease::InOutSine:
            return 0.5f * (1 - std::cos(t * PI));
    }
    // Reached only for a value outside the enumerators, which then eases linearly.
    return t;
}

}  // namespace Engine
