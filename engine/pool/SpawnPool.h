// A group of object pools on one node: short-lived objects (effects, rings) are taken from their
// pool and given back instead of being made and destroyed each time. Idle instances are parked,
// inactive, under the group's node; a handed-out instance is active and may be moved anywhere.
//
//   pool->CreatePrefabPool("assets/effect/efc_blink_1", templateNode, {});
//   Node* fx = pool->Spawn("assets/effect/efc_blink_1");  // active, under the pool node
//   pool->Despawn(fx, 3.0);                               // parked again after 3 s
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/pool/PrefabPool.h"

namespace Engine {

class SpawnPool final : public Component {
public:
    explicit SpawnPool(std::string name = "Prefabs") : name_(std::move(name)) {}

    const std::string& GroupName() const { return name_; }

    /// Registers a pool named path for the template and makes its preloaded instances. Nothing
    /// happens (false) when a pool of the same template exists, or (logged) when path is taken.
    bool CreatePrefabPool(const std::string& path, const Node* prefab, const PrefabPoolSettings& settings);
    /// The same with instances made by factory; pools of factories are told apart by path only.
    bool CreatePrefabPool(const std::string& path, NodeFactory factory, const PrefabPoolSettings& settings);
    bool HasPool(const std::string& path) const { return byName_.count(path) != 0; }
    bool HasPoolForPrefab(const Node* prefab) const;
    size_t PoolCount() const { return pools_.size(); }

    /// An instance of the pool named path, activated (systems that start on activation restart) and
    /// parented under this node unless it was handed out before and is being reused. An idle one if
    /// any, else a new one below the limit, else the one handed out longest ago, taken back first.
    /// nullptr (logged) when no pool has that name or no instance can be made.
    Node* Spawn(const std::string& path);
    /// Gives the instance back at once: deactivated, parked under this node, pending timed
    /// give-backs cancelled. false when it is not an instance handed out by this group.
    bool Despawn(Node* instance);
    /// Gives the instance back after delay seconds of engine time, unless it has been given back and
    /// handed out again meanwhile (its new use is never cut short). delay <= 0: at once.
    bool Despawn(Node* instance, double delay);
    /// Gives back every handed-out instance that still exists.
    void DespawnAll();
    /// Cancels every timer, gives back every live instance, then destroys the instances and drops
    /// every pool.
    void Clear();

    bool IsSpawned(const Node* instance) const;
    /// Handed-out instances that still exist, oldest first within each pool.
    std::vector<Node*> SpawnedInstances() const;
    size_t SpawnedCount(const std::string& path) const;
    size_t IdleCount(const std::string& path) const;

    void OnDestroy() override;

private:
    struct Instance {
        Handle<Node> node;
        size_t pool = 0;          // index into pools_
        uint64_t generation = 0;  // bumped at every spawn
        bool spawned = false;
        std::vector<RoutineHandle> timers;
    };

    bool AddPool(PrefabPool pool);
    PrefabPool* FindPool(const std::string& path);
    const PrefabPool* FindPool(const std::string& path) const;
    Node* MakeInstance(size_t poolIndex);
    void Park(Instance& record);
    void Prune(PrefabPool& pool);
    void CancelTimers(Instance& record);
    void ScheduleCull(size_t poolIndex);
    Co TimedDespawn(ObjectId id, uint64_t generation, double delay);
    Co CullPasses(std::string path);

    std::string name_;
    std::vector<PrefabPool> pools_;
    std::unordered_map<std::string, size_t> byName_;
    std::unordered_map<ObjectId, Instance> instances_;
};

}  // namespace Engine
