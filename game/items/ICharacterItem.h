// What the base item asks of a character: to take the pose of a sit or lie attachment, to fall asleep,
// and, for food dropped at its mouth, whether it sleeps and to eat.
// The character item implements it; an item of the character script type without it cannot sit or lie.
#pragma once

#include "game/items/ItemEnums.h"

namespace Game::Items {

class ICharacterItem {
public:
    virtual ~ICharacterItem() = default;
    /// Switches the body to the animation of a Sit, LieLeft, LieRight or LieCenter attachment; answers
    /// whether the animator is in that animation afterwards.
    virtual bool ChangePoseFor(AttachType type) = 0;
    /// The face goes to sleep (lying down).
    virtual void FallAsleep() = 0;
    /// Whether the face exists and sleeps: a sleeping character eats nothing dropped at its mouth.
    virtual bool IsFaceSleeping() const { return false; }
    /// Food dropped at the mouth is eaten (the drop then removes the food).
    virtual void EatThings() {}
};

}  // namespace Game::Items
