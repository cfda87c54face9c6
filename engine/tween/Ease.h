// Easing curves: maps linear progress t in [0, 1] to eased progress (0 at 0, 1 at 1).
#pragma once

namespace Engine {

enum class Ease {
    Linear,
    InQuad,
    OutQuad,  ///< decelerating: the default of node tweens
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InSine,
    OutSine,
    InOutSine,
};

/// Eased progress of t (clamped to [0, 1] first).
float Evaluate(Ease ease, float t);

}  // namespace Engine
