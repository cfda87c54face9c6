/*
 * Keeps isBurn in step with the contents: AttachItem switches the heat on, LateUpdate browns each
 * burnable child while it is on, and ReleaseAttachItem switches it off once none is left. The door
 * state plays no part in this.
 */
#include "game/behaviours/containers/OvenItem.h"

#include <vector>

#include "engine/core/Time.h"
#include "game/behaviours/common/BehaviourEffects.h"
#include "game/behaviours/common/BehaviourSounds.h"
#include "game/core/AudioConst.h"

namespace Game::Behaviours {

bool OvenItem::CanBurn(const BaseItem* item) {
    // A null item, or one without catalogue data, counts as not burnable, so callers can pass a
    // handle's Get() unchecked.
    const Data::ItemData* d = item ? item->itemData() : nullptr;
    return d && d->canBurn;
}

void OvenItem::SetBurn(bool on) {
    if (isBurn == on) return;
    isBurn = on;
    if (on) {
        if (!smokeEfc) smokeEfc = BehaviourEffects::SpawnItemEffect(*this);
        BehaviourEffects::SetLoop(smokeEfc.Get(), true);
        BehaviourSounds::PlayOwn(*this, Const::AudioConst::GRILLING, true);
    } else {
        BehaviourEffects::SetLoop(smokeEfc.Get(), false);
        BehaviourSounds::StopOwn(*this);
    }
}

bool OvenItem::AttachItem(BaseItem* item, DepthType depthType, AttachType type, bool updatePosition) {
    if (CanBurn(item)) {
        SetBurn(true);
        item->StartBurn();
    }
    return ContainerItem::AttachItem(item, depthType, type, updatePosition);
}

void OvenItem::LateUpdate() {
    ContainerItem::LateUpdate();
    if (!isBurn) return;
    // A copy: browning may change what is attached.
    std::vector<Engine::Handle<BaseItem>> inside = childItems;
    for (const auto& h : inside)
        if (BaseItem* c = h.Get(); CanBurn(c)) c->Burn(Engine::Time::deltaTime);
}

void OvenItem::ReleaseAttachItem(BaseItem* item) {
    // The base call goes first so that the scan below looks at the contents as they are after the
    // release.
    ContainerItem::ReleaseAttachItem(item);
    if (!isBurn || !CanBurn(item)) return;
    for (const auto& h : childItems)
        if (CanBurn(h.Get())) return;
    SetBurn(false);
}

}  // namespace Game::Behaviours
