// Result of a surface search: whether a place was found and where the item's node goes.
#pragma once

#include "engine/core/Math.h"

namespace Game::Items {

struct PlacePointData {
    bool result = false;    ///< a place was found
    Engine::Vec2 position;  ///< world point for the item's node
};

}  // namespace Game::Items
