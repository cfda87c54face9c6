// Small curves shared by the scene's animations.
#pragma once

namespace Game::Utils {

class MathUtil {
public:
    /// A triangle wave of period 4 and amplitude 1: 0 -> 0, 1 -> 1, 2 -> 0, 3 -> -1, 4 -> 0. The
    /// remainder keeps val's sign, so negative inputs follow the mirrored wave.
    static float GetCurveValue(float val);
};

}  // namespace Game::Utils
