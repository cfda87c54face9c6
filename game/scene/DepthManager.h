// The three depth trees of a place: the scene layer, the distant layer and the drawer.
#pragma once

#include <memory>

#include "game/core/EventObject.h"
#include "game/items/DepthSystem.h"

namespace Game::Scene {

class DepthManager : public Core::Singleton<DepthManager> {
public:
    DepthSystem* sceneLayer = nullptr;
    DepthSystem* distLayer = nullptr;
    DepthSystem* storageBoxLayer = nullptr;

    /// Stores the three roots (owned by the place being built) and makes each its own base node.
    void Init(DepthSystem* scene, DepthSystem* dist, DepthSystem* storageBox);
    /// Forgets the scene and distant roots; the drawer root stays until the next Init.
    void Clear();
};

}  // namespace Game::Scene
