// A trigger area of an item's part (a character's head, hand or mouth, a machine's outlet): told when a
// dragged item starts and stops overlapping it. The component trigger of the characters implements it.
#pragma once

namespace Game::Items {

class BaseItem;

class IPartTrigger {
public:
    virtual ~IPartTrigger() = default;
    /// A dragged item began to overlap the area.
    virtual void ItemEnter(BaseItem* item) = 0;
    /// It stopped overlapping, or its drag ended while overlapping.
    virtual void ItemExit(BaseItem* item) = 0;
};

}  // namespace Game::Items
