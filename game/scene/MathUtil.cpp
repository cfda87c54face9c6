/*
 * Folds val with fmod, then picks a segment: 5.5 becomes 1.5, giving 0.5.
 */
#include "game/scene/MathUtil.h"

#include <cmath>

namespace Game::Utils {

float MathUtil::GetCurveValue(float val) {
    const float v = std::fmod(val, 4.0f);
    if (v <= 1) return v;
    if (v <= 3) return 2 - v;
    return v - 4;
}

}  // namespace Game::Utils
