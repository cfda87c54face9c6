// What the base item's sit and lie attachments ask of a character: to take the pose and to fall asleep.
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
};

}  // namespace Game::Items
