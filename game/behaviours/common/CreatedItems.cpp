/*
 * Makes the items a machine hands out and keeps their number within the catalogue's limit. Both
 * creating calls go through Make, which checks the limit, picks an id and has the current scene
 * build the item. They then attach it or let it fall, and record it on the machine. Removal only
 * fires an event carrying the archive index.
 */
#include "game/behaviours/common/CreatedItems.h"

#include "engine/core/Random.h"
#include "game/core/Constants.h"
#include "game/core/EventObject.h"
#include "game/core/GameEvent.h"
#include "game/items/IItemScene.h"

namespace Game::Behaviours {

using Items::BaseItem;

bool CreatedItems::CanCreate(const BaseItem& machine) {
    const Data::ItemData* d = machine.itemData();
    if (!d || !d->createIds || d->createIds->empty() || !machine.archiveData) return false;
    // With createAmount 3, two recorded items still allow a third, and three refuse until one is
    // taken off the record. A createAmount of 0 refuses from the start.
    return int(machine.archiveData->createIndexs.size()) < d->createAmount;
}

std::optional<int32_t> CreatedItems::ChooseId(const BaseItem& machine, IdChoice choice) {
    const Data::ItemData* d = machine.itemData();
    if (!d || !d->createIds || d->createIds->empty()) return std::nullopt;
    const auto& ids = *d->createIds;
    if (choice == IdChoice::First) return ids.front();
    return ids[size_t(Engine::Random::RandIndex(int(ids.size())))];
}

BaseItem* CreatedItems::Make(BaseItem& machine, Engine::Vec2 point, IdChoice choice) {
    if (!CanCreate(machine)) return nullptr;
    std::optional<int32_t> id = ChooseId(machine, choice);
    Items::IItemScene* scene = Items::IItemScene::Current();
    // Without a current scene nothing can be built, and the callers return before they touch the
    // machine's record.
    if (!id || !scene) return nullptr;
    return scene->CreateItem(*id, point, Const::GameConst::LAYER_SCENE);
}

BaseItem* CreatedItems::CreateAttached(BaseItem& machine, Engine::Vec2 point, IdChoice choice,
                                       Scene::DepthType depthType, Items::AttachType attachType) {
    BaseItem* item = Make(machine, point, choice);
    if (!item) return nullptr;
    if (machine.AttachItem(item, depthType, attachType, false)) {
        Scene::DepthSystem* depth = machine.depthSystem.get();
        if (depth && depth->baseNode) depth = depth->baseNode;
        // The sort starts at baseNode when the machine's depth system has one, otherwise at the
        // machine's own system.
        if (depth) depth->SortSelf(true);
    } else {
        // The item already exists in the scene when the machine refuses it, so it is dropped at
        // its point instead of being left unplaced.
        item->DropDown({point.x, point.y, 0}, true);
    }
    // Attached or fallen, the item is recorded. Without this step it would not count in CanCreate
    // and the machine could exceed createAmount.
    machine.AddCreateItem(item);
    return item;
}

BaseItem* CreatedItems::CreateDropped(BaseItem& machine, Engine::Vec3 point, IdChoice choice,
                                      bool needCheckPlatform) {
    BaseItem* item = Make(machine, {point.x, point.y}, choice);
    if (!item) return nullptr;
    item->DropDown(point, needCheckPlatform);
    machine.AddCreateItem(item);
    return item;
}

void CreatedItems::RemoveItem(const BaseItem* item) {
    if (!item || !item->archiveData) return;
    RemoveItemByIndex(item->archiveData->index);
}

void CreatedItems::RemoveItemByIndex(int32_t index) {
    Core::GlobalEventSystem::Fire(Core::BaseEvent(Core::GameEvent::REMOVE_ITEM, Core::EventPayload(index)));
}

}  // namespace Game::Behaviours
