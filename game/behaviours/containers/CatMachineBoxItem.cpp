/*
 * Ties the box's platform and contents to an open or closed state. Init restores that state from
 * the record, SetState applies it to everything inside, and AttachItem covers items that arrive
 * later while the box is closed.
 */
#include "game/behaviours/containers/CatMachineBoxItem.h"

#include "game/behaviours/common/SavedState.h"

namespace Game::Behaviours {

void CatMachineBoxItem::Init(std::shared_ptr<Data::ItemArchiveData> data) {
    BaseItem::Init(std::move(data));
    if (!archiveData) return;
    // Goes through SetState even for Close, so the colliders match the saved state from the start.
    SetState(SavedState::Read<State>(*this, 2));
}

void CatMachineBoxItem::SetState(State val) {
    state = val;
    const bool isOpen = val == State::Open;
    SetPlatformColliderEnable(isOpen);
    SetChildsColliderEnabled(isOpen);
}

bool CatMachineBoxItem::AttachItem(BaseItem* item, DepthType depthType, AttachType type,
                                   bool updatePosition) {
    // An item already held elsewhere is refused by the base and keeps its colliders.
    if (item && !item->parentItem && state == State::Close) item->SetAllCollidersEnabled(false);
    return BaseItem::AttachItem(item, depthType, type, updatePosition);
}

void CatMachineBoxItem::PackData(nlohmann::ordered_json& obj) {
    BaseItem::PackData(obj);
    if (archiveData) SavedState::Write(obj, state);
}

}  // namespace Game::Behaviours
