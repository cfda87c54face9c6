// The oven: a container that heats what is inside it, open or shut. Food that can brown switches the
// heat on when it is put in (smoke from the "Efc" anchor and the grilling sound, both looping) and is
// browned every frame it stays; the heat goes off when the last such food is taken out.
#pragma once

#include "engine/core/Object.h"
#include "game/behaviours/containers/ContainerItem.h"

namespace Game::Behaviours {

class OvenItem : public ContainerItem {
public:
    bool isBurn = false;                    ///< heating
    Engine::Handle<Engine::Node> smokeEfc;  ///< the smoke, spawned on first heat and kept

    void LateUpdate() override;
    bool AttachItem(BaseItem* item, DepthType depthType, AttachType type, bool updatePosition) override;
    void ReleaseAttachItem(BaseItem* item) override;

    /// Switches heating; nothing when it already is so.
    void SetBurn(bool on);

    static bool CanBurn(const BaseItem* item);
};

}  // namespace Game::Behaviours
