// Particle effects of behaviours: the one-shot celebration (a burst with sparkles) and looping effects
// that an item spawns once under an anchor node and afterwards only switches on and off.
#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/core/Node.h"

namespace Game::Items {
class BaseItem;
}

namespace Game::Behaviours {

struct BehaviourEffects {
    static constexpr const char* EXPLODE = "efc_explode_1";
    static constexpr const char* BLINK = "efc_blink_1";
    static constexpr const char* EFC_ANCHOR = "Efc";
    static constexpr const char* DRAG_EFC_ANCHOR = "DragEfc";
    static constexpr float BURST_LIFE = 1.0f;
    static constexpr float SPARKLE_LIFE = 3.0f;

    /// Where a celebration of item is shown: its world position moved by offset, drawn in front of it.
    static Engine::Vec3 CelebrationPoint(const Items::BaseItem& item, Engine::Vec2 offset);
    /// The two instances a celebration showed (either may be missing when its pool had none).
    struct Shown {
        Engine::Node* burst = nullptr;
        Engine::Node* sparkles = nullptr;
    };

    /// Burst and sparkles together at the item's point, with "sound_explode".
    static Shown Celebrate(const Items::BaseItem& item, Engine::Vec2 offset, float burstLife = BURST_LIFE,
                           float sparkleLife = SPARKLE_LIFE);
    /// Sparkles alone at the item's point, with "sound_blink".
    static Engine::Node* Sparkle(const Items::BaseItem& item, Engine::Vec2 offset,
                                 float sparkleLife = SPARKLE_LIFE);

    /// An instance of the named effect from the pool, parented to anchor at local zero with scale one;
    /// nullptr when the name is empty, the anchor is missing or the pool has none.
    static Engine::Node* SpawnLoop(const std::string& effectName, Engine::Node* anchor);
    /// The catalogue's effect under the child anchorName of the item's model ("Efc"); nullptr as above.
    static Engine::Node* SpawnItemEffect(const Items::BaseItem& item, const char* anchorName = EFC_ANCHOR);
    /// The catalogue's drag effect under the child anchorName of the item's model ("DragEfc").
    static Engine::Node* SpawnDragEffect(const Items::BaseItem& item,
                                         const char* anchorName = DRAG_EFC_ANCHOR);
    /// Switches the instance's looping (on also starts it); nothing for nullptr.
    static void SetLoop(Engine::Node* effect, bool on);
};

}  // namespace Game::Behaviours
