// A trigger area on a part of an item (a character's hand, head or mouth, a car's tyre, a dispenser's
// outlet). The owner puts the part's node on the component layer, adds this component and calls Init
// with the callbacks it wants. Dragged items report themselves through the part-trigger interface;
// leg areas also watch item bodies on their own, so that a carried character notices seats.
#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "game/items/IPartTrigger.h"

namespace Engine {
class Node;
}
namespace Game::Items {
class BaseItem;
}

namespace Game::Characters {

class ItemComponentTrigger : public Engine::Component, public Items::IPartTrigger {
public:
    enum class Type {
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

    using EnterCollision = std::function<void(Items::BaseItem* item, ItemComponentTrigger* trigger)>;
    using ExitCollision = std::function<void(Items::BaseItem* item, ItemComponentTrigger* trigger)>;
    /// Answers the node the item should move to, or nullptr to refuse it.
    using AttachItemCallback =
        std::function<Engine::Node*(Items::BaseItem* item, ItemComponentTrigger* trigger)>;

    Type type = Type::Default;
    Engine::Handle<Items::BaseItem> owner;  ///< the item this area belongs to
    EnterCollision OnEnterCollision;        ///< may be empty
    ExitCollision OnExitCollision;          ///< may be empty
    AttachItemCallback OnAttachItem;        ///< may be empty

    void Init(Items::BaseItem* ownerItem, Type componentType, EnterCollision onEnterColl,
              ExitCollision onExitColl, AttachItemCallback onAttachItem);

    // Dragged items tell the area directly, and ask it at a drop to take them.
    void ItemEnter(Items::BaseItem* item) override;
    void ItemExit(Items::BaseItem* item) override;
    Items::PartTriggerType TriggerType() const override { return Items::PartTriggerType(int(type)); }
    Items::BaseItem* Owner() const override { return owner.Get(); }
    bool HasAttachCallback() const override { return bool(OnAttachItem); }
    /// The node the owner moved item to, or nullptr when it refused or has no attach callback.
    Engine::Node* AttachItem(Items::BaseItem* item) override;

    // Leg areas: item bodies that touch them by themselves.
    void OnTriggerEnter(Engine::Collider* other) override;
    void OnTriggerExit(Engine::Collider* other) override;

    /// The area of the component on node, or nullptr.
    static ItemComponentTrigger* Of(const Engine::Node* node);

private:
    Items::BaseItem* LegContactItem(Engine::Collider* other) const;
};

}  // namespace Game::Characters
