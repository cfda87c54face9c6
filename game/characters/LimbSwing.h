// One frame of a limb's swing, shared by arms and legs: a pending downward or upward swing is used up
// at the limb's speed and stops at its limits; with nothing pending the limb goes back to rest.
#pragma once

#include <algorithm>
#include <cmath>
#include <optional>

#include "engine/core/Math.h"

namespace Game::Characters {

struct LimbSwing {
    float speed;        ///< degrees per second of a pending swing
    bool limitRise;     ///< a rise never goes further than what is pending
    float returnRate;   ///< lerp factor per second of the way back to rest
    float snap = 0.3f;  ///< within this many degrees of rest the limb snaps to it

    /// The new upper angle for this frame, or nothing when it stays; upAngle and downAngle (pending
    /// swings, degrees) are used up as the limb moves.
    std::optional<float> Step(float& upAngle, float& downAngle, float upperAngle, float minAngle,
                              float maxAngle, float restAngle, float dt) const {
        if (downAngle > 0) {
            const float d = speed * dt;
            downAngle -= d;
            float a = upperAngle - d;
            if (a <= minAngle) {
                a = minAngle;
                upAngle = downAngle = 0;
            }
            return a;
        }
        if (upAngle > 0) {
            const float d = limitRise ? std::min(speed * dt, upAngle) : speed * dt;
            upAngle -= d;
            float a = upperAngle + d;
            if (a >= maxAngle) {
                a = maxAngle;
                upAngle = 0;
            } else if (upAngle <= 0) {
                upAngle = downAngle = 0;
            }
            return a;
        }
        if (upperAngle == restAngle) return std::nullopt;
        if (std::fabs(upperAngle - restAngle) <= snap) return restAngle;
        return Engine::Lerp(upperAngle, restAngle, returnRate * dt);
    }
};

}  // namespace Game::Characters
