// One collider that a dragged item overlaps, with what owns it: an item (bodies and platform areas) or
// a component trigger of an item's part.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider.h"

namespace Game::Items {

class BaseItem;

struct ColliderData {
    Engine::Handle<Engine::Collider> coll;  ///< the overlapped collider
    Engine::Handle<BaseItem> item;          ///< its owning item, for item bodies and platform areas
    /// The part trigger on the collider's node, for component triggers (the trigger component of a
    /// character part or machine area).
    Engine::Handle<Engine::Component> trigger;

    ColliderData() = default;
    ColliderData(Engine::Collider* collider, BaseItem* owner);
    ColliderData(Engine::Collider* collider, Engine::Component* partTrigger);
};

}  // namespace Game::Items
