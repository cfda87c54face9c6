/*
 * Links a body part to its owning item through callbacks given in Init. Contacts arrive in two
 * ways: physics events, which count only for legs touching items, and direct ItemEnter or ItemExit
 * calls, which work for any part type. Both end in the same callbacks, and an unset callback drops
 * the event.
 */
#include "game/characters/ItemComponentTrigger.h"

#include "engine/core/Node.h"
#include "engine/physics/Collider.h"
#include "game/core/Constants.h"
#include "game/items/BaseItem.h"

namespace Game::Characters {

void ItemComponentTrigger::Init(Items::BaseItem* ownerItem, Type componentType, EnterCollision onEnterColl,
                                ExitCollision onExitColl, AttachItemCallback onAttachItem) {
    owner = ownerItem;
    type = componentType;
    OnEnterCollision = std::move(onEnterColl);
    OnExitCollision = std::move(onExitColl);
    OnAttachItem = std::move(onAttachItem);
}

// A null result means there was no item or no attach callback, or that the callback itself
// returned none.
Engine::Node* ItemComponentTrigger::AttachItem(Items::BaseItem* item) {
    if (!item || !OnAttachItem) return nullptr;
    return OnAttachItem(item, this);
}

void ItemComponentTrigger::ItemEnter(Items::BaseItem* item) {
    if (item && OnEnterCollision) OnEnterCollision(item, this);
}

void ItemComponentTrigger::ItemExit(Items::BaseItem* item) {
    if (item && OnExitCollision) OnExitCollision(item, this);
}

Items::BaseItem* ItemComponentTrigger::LegContactItem(Engine::Collider* other) const {
    if (type != Type::LeftLeg && type != Type::RightLeg) return nullptr;
    if (!other || !other->GetNode() || other->GetNode()->Layer() != Const::LayerConst::ITEM) return nullptr;
    // The collider's node is a child of the item's node, so the item is looked up on the parent.
    return Items::BaseItem::Of(other->GetNode()->Parent());
}

void ItemComponentTrigger::OnTriggerEnter(Engine::Collider* other) {
    if (Items::BaseItem* item = LegContactItem(other); item && OnEnterCollision) OnEnterCollision(item, this);
}

void ItemComponentTrigger::OnTriggerExit(Engine::Collider* other) {
    if (Items::BaseItem* item = LegContactItem(other); item && OnExitCollision) OnExitCollision(item, this);
}

ItemComponentTrigger* ItemComponentTrigger::Of(const Engine::Node* node) {
    return node ? node->GetComponent<ItemComponentTrigger>() : nullptr;
}

}  // namespace Game::Characters
