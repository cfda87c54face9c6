// One pool of a spawn pool group: the instances of one template, idle or handed out.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace Engine {

struct PrefabPoolSettings {
    /// Instances made when the pool is created, parked idle.
    int preloadAmount = 1;
    /// Hard limit of instances alive at once, idle and handed out together; at the limit a spawn
    /// takes back the instance handed out longest ago. 0 or less: no limit.
    int limitAmount = 50;
    /// Idle instances that culling keeps.
    int cullAbove = 1;
    /// Idle instances destroyed by one culling pass at most. 0 or less: no culling.
    int cullMaxPerPass = 10;
    /// Seconds of engine time between culling passes.
    double cullDelay = 10.0;
};

/// Makes one instance as the last child of parent (a factory instead of a template node).
using NodeFactory = std::function<Node*(Node* parent)>;

struct PrefabPool {
    std::string name;     ///< the path the pool was registered under
    Handle<Node> prefab;  ///< template copied with World::Instantiate (or none with a factory)
    ObjectId prefabId;    ///< identity of the template, also once it is gone
    NodeFactory factory;  ///< used when there is no template
    PrefabPoolSettings settings;
    std::deque<ObjectId> spawned;  ///< handed out, oldest first
    std::vector<ObjectId> idle;    ///< parked, longest idle first
    RoutineHandle cullRoutine;     ///< running culling passes, if any
};

}  // namespace Engine
