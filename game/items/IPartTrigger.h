// A trigger area of an item's part (a character's head, hand or mouth, a machine's outlet): told when a
// dragged item starts and stops overlapping it, and asked at drop to take the item. The component
// trigger of the characters implements it; the base item reaches parts only through this interface.
#pragma once

namespace Engine {
class Node;
}

namespace Game::Items {

class BaseItem;

/// Which place of its owner a part trigger marks. Values are the ones the art and the owners use.
enum class PartTriggerType {
    Default = 0,
    LeftHand = 1,
    RightHand = 2,
    LeftLeg = 3,
    RightLeg = 4,
    Mouth = 5,
    Head = 6,
    Face = 7,
    Body = 8,
    LeftTyre = 9,
    RightTyre = 10,
    CarColor = 11,
    WaterOutlet = 12,
};

class IPartTrigger {
public:
    virtual ~IPartTrigger() = default;
    /// A dragged item began to overlap the area (the enter callback, when the owner set one).
    virtual void ItemEnter(BaseItem* item) = 0;
    /// It stopped overlapping, or its drag ended while overlapping (the exit callback, when set).
    virtual void ItemExit(BaseItem* item) = 0;

    /// Which place this is.
    virtual PartTriggerType TriggerType() const { return PartTriggerType::Default; }
    /// The item the place belongs to, or nullptr.
    virtual BaseItem* Owner() const { return nullptr; }
    /// Whether the owner gave an attach callback (drops onto heads, faces, bodies and hands ask only
    /// triggers that have one).
    virtual bool HasAttachCallback() const { return false; }
    /// Asks the owner to take the dropped item: the node the item should move to, or nullptr to refuse
    /// (also without an attach callback). The callback attaches the item itself.
    virtual Engine::Node* AttachItem(BaseItem* item) {
        (void)item;
        return nullptr;
    }
};

}  // namespace Game::Items
