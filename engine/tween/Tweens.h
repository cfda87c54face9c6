// Node tweens: a node's local scale, or a jump of its world position, over a duration with an easing
// curve and a completion callback. Tweens advance once per frame by the frame time, at the end of the
// update pass of the node's world (the world's UpdateEnd stage); a tween started during a frame
// first moves at the end of that frame's update pass (one started from a completion callback, at the
// next frame's). When done the node is exactly at the target and the callback runs once. A tween
// whose node has been destroyed is dropped without its callback; a killed tween never calls it.
#pragma once

#include <cstdint>
#include <functional>

#include "engine/core/Math.h"
#include "engine/tween/Ease.h"

namespace Engine {

class Node;

/// Identifies a started tween; stays valid (and reads as not active) after the tween ends.
struct TweenHandle {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
    bool operator==(const TweenHandle&) const = default;
};

struct Tweens {
    /// Tweens the node's local scale from its value now to target over duration seconds.
    static TweenHandle ScaleTo(Node* node, Vec3 target, float duration, Ease ease = Ease::OutQuad,
                               std::function<void()> onComplete = {});
    /// Jumps the node from its world position now to the world target over duration seconds: x and z
    /// follow the eased progress e, y is the eased line plus height x 4u(1 - u) for each of jumps
    /// equal hops (u: linear progress within the hop), so the node rises height above the line.
    static TweenHandle JumpTo(Node* node, Vec3 worldTarget, float height, int jumps, float duration,
                              Ease ease = Ease::OutQuad, std::function<void()> onComplete = {});

    /// Stops a tween where it is; with complete, it first jumps to its end and calls its callback.
    static void Kill(TweenHandle tween, bool complete = false);
    /// Stops every tween of the node where it is (no callbacks). Returns how many were stopped.
    static int KillAll(const Node* node);
    /// Whether the tween is still running.
    static bool IsActive(TweenHandle tween);
    /// Tweens running in the current world.
    static int ActiveCount();
};

}  // namespace Engine
