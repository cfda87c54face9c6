/*
 * Keeps a list of items under two bare nodes, with no template, panel or button. Init makes the
 * nodes and fires LOAD_COMPLETE before it returns, so listeners must be bound beforehand. Items
 * hang downwards from 0 at a fixed spacing, in list order, and scrolling moves their parent node
 * directly.
 */
#include "game/scene/StorageBoxStub.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "game/core/Constants.h"
#include "game/core/GameEvent.h"
#include "game/items/BaseItem.h"

namespace Game::Scene {

StorageBoxStub::StorageBoxStub() : Core::EventObject("StorageBox") {}

StorageBoxStub::~StorageBoxStub() = default;

void StorageBoxStub::Init() {
    if (Engine::World* world = Engine::World::Current()) {
        Engine::Node* root = world->CreateNode("StorageBox");
        root->SetPosition({0, 0, Const::ZAxisConst::STORAGE_BOX_Z});
        storageBox = root;
        itemTrans = world->CreateNode("Item", root);
    }
    // Fires even without a world; the handles are then empty and the node methods do nothing.
    Fire(Core::BaseEvent(Core::LoadEvent::LOAD_COMPLETE));
}

void StorageBoxStub::InitStorageBoxItems(const std::vector<Items::BaseItem*>& sceneItems) {
    items.clear();
    // Takes items whose saved layer is the storage box, but not those held by another item, which
    // have a parentItem.
    for (Items::BaseItem* item : sceneItems)
        if (item && item->archiveData && item->archiveData->layer == Const::GameConst::LAYER_STORAGE_BOX &&
            !item->parentItem)
            items.emplace_back(item);
    UpdateStorageBoxItemPosition(true);
}

void StorageBoxStub::AddItem(Items::BaseItem* item) {
    if (!item) return;
    for (auto& h : items)
        if (h.Get() == item) return;
    // A new item goes to the end and so takes the lowest slot, wherever it was dropped.
    items.emplace_back(item);
    UpdateStorageBoxItemPosition(true);
}

void StorageBoxStub::RemoveItem(Items::BaseItem* item, bool needUpdateBox) {
    // Also sweeps out handles whose item is gone.
    items.erase(std::remove_if(items.begin(), items.end(), [&](auto& h) { return !h || h.Get() == item; }),
                items.end());
    if (needUpdateBox) UpdateStorageBoxItemPosition(true);
}

void StorageBoxStub::UpdateStorageBoxItemPosition(bool needUpdatePosition) {
    // There is no gliding here: false leaves all positions alone, so the callers above pass true.
    if (!needUpdatePosition) return;
    float y = 0;
    for (auto& h : items) {
        // A dead handle uses up no slot, so the live items stay evenly spaced.
        if (!h) continue;
        h->SetLocalPosition(0, y);
        y -= ITEM_SPACING;
    }
}

void StorageBoxStub::SetPositionX(float x) {
    if (Engine::Node* root = storageBox.Get()) {
        Engine::Vec3 p = root->Position();
        root->SetPosition({x + screenHalfWidth - difValX, p.y, p.z});
    }
}

float StorageBoxStub::GetBoxY() const {
    // The items' parent doubles as the scrolling box.
    Engine::Node* box = itemTrans.Get();
    return box ? box->LocalPosition().y : 0.0f;
}

void StorageBoxStub::SetBoxY(float y) {
    if (Engine::Node* box = itemTrans.Get()) box->SetLocalPosition({box->LocalPosition().x, y, 0});
}

void StorageBoxStub::Clear() {
    items.clear();
    if (storageBox)
        if (Engine::World* world = Engine::World::Current()) world->DestroyImmediate(storageBox.Get());
    storageBox.Reset();
    itemTrans.Reset();
}

}  // namespace Game::Scene
