/*
 * Sparkles only in the frame where the base call brings a moving door to rest open; without the
 * early return it would sparkle every frame while open.
 */
#include "game/behaviours/containers/DishWasherItem.h"

#include "game/behaviours/common/BehaviourEffects.h"

namespace Game::Behaviours {

void DishWasherItem::LateUpdate() {
    if (anim == Anim::Static) return;
    ContainerItem::LateUpdate();
    if (anim == Anim::Static && state == State::Open)
        BehaviourEffects::Sparkle(*this, {0, SPARKLE_Y}, BehaviourEffects::SPARKLE_LIFE);
}

}  // namespace Game::Behaviours
