// Buttons drawn on a machine: child nodes whose colliders sit on the check-area layer, found under the
// finger by a point probe and accepted only when they belong to the machine that was touched. A
// button has two looks, its children "Down" (pressed) and "Up" (released).
#pragma once

#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"

namespace Game::Items {
class BaseItem;
}

namespace Game::Behaviours {

struct MachineButtons {
    /// Length of the probe; with a zero direction it only tests the finger's point.
    static constexpr float PROBE_DISTANCE = 15.0f;
    static constexpr const char* DOWN = "Down";
    static constexpr const char* UP = "Up";

    /// Puts the button's node on the check-area layer, out of reach of the item and platform probes.
    static void MoveToCheckArea(Engine::Node* button);
    /// The button under the world point: the first check-area collider hit, when its node's parent
    /// chain reaches the item's model after exactly depth steps (1: a direct child of model). nullptr
    /// for no hit, another item's button, or an item without model.
    static Engine::Node* HitButton(const Items::BaseItem& item, Engine::Vec2 worldPoint, int depth);
    /// Whether node's ancestor depth steps up is ancestor.
    static bool ReachesAt(const Engine::Node* node, const Engine::Node* ancestor, int depth);
    /// Shows the pressed look ("Down" on, "Up" off) or the released one; a missing look is skipped.
    static void ShowPressed(Engine::Node* button, bool pressed);
    /// Every button back to its released look.
    static void ReleaseAll(const std::vector<Engine::Handle<Engine::Node>>& buttons);
};

}  // namespace Game::Behaviours
