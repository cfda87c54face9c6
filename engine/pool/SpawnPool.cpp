/*
 * Hands out and takes back reusable nodes, grouped in pools that are looked up by path. Spawn
 * takes an id from a pool's idle list, makes a new instance, or takes back the oldest one in use;
 * Park is the single way back to the idle list, for direct, timed and group-wide returns alike. An
 * instance is known by its ObjectId in two places, a list of its pool and instances_, and Prune
 * removes ids whose node is gone from both. Node callbacks can re-enter the group, so lists are
 * brought up to date before a node is activated, deactivated or destroyed, and pools are addressed
 * by index or path across such calls.
 */
#include "engine/pool/SpawnPool.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace Engine {

// Compares identities, not paths, so a template registered under a different path is found too.
// Pools with a factory are skipped because they have no template to compare.
bool SpawnPool::HasPoolForPrefab(const Node* prefab) const {
    if (!prefab) return false;
    for (const PrefabPool& p : pools_)
        if (!p.factory && p.prefabId == prefab->Id()) return true;
    return false;
}

// A template that has a pool already is refused without a log line, even under a new path. That
// new path is not registered, so Spawn knows the template by its first path alone.
bool SpawnPool::CreatePrefabPool(const std::string& path, const Node* prefab,
                                 const PrefabPoolSettings& settings) {
    if (!prefab) {
        Log::Warning("pool \"" + name_ + "\": no template given for \"" + path + "\"");
        return false;
    }
    if (HasPoolForPrefab(prefab)) return false;  // the first registration of a template stays
    PrefabPool pool;
    pool.name = path;
    pool.prefab = prefab;
    pool.prefabId = prefab->Id();
    pool.settings = settings;
    return AddPool(std::move(pool));
}

bool SpawnPool::CreatePrefabPool(const std::string& path, NodeFactory factory,
                                 const PrefabPoolSettings& settings) {
    if (!factory) {
        Log::Warning("pool \"" + name_ + "\": no factory given for \"" + path + "\"");
        return false;
    }
    PrefabPool pool;
    pool.name = path;
    pool.factory = std::move(factory);
    pool.settings = settings;
    return AddPool(std::move(pool));
}

// Shared end of both CreatePrefabPool overloads: claims the path, stores the pool and fills it.
// Pools are not removed one by one, so the index saved in byName_ and in the instance records
// holds until the whole group is emptied.
bool SpawnPool::AddPool(PrefabPool pool) {
    if (HasPool(pool.name)) {
        Log::Warning("pool \"" + name_ + "\": \"" + pool.name +
                     "\" is registered already with another template");
        return false;
    }
    size_t index = pools_.size();
    int preload = pool.settings.preloadAmount;
    // Preloading stays within the hard limit: 80 preloaded with a limit of 50 makes 50, while a
    // limit of 0 leaves the 80 as they are.
    if (pool.settings.limitAmount > 0) preload = std::min(preload, pool.settings.limitAmount);
    // The pool has to be in place before the loop, since MakeInstance reads it by index. A factory
    // may add pools and make pools_ reallocate, so the loop indexes afresh instead of holding a
    // reference.
    byName_[pool.name] = index;
    pools_.push_back(std::move(pool));
    for (int i = 0; i < preload; ++i) {
        Node* node = MakeInstance(index);
        // A failed instance ends the preload, but the pool stays registered and Spawn will try
        // again.
        if (!node) break;
        // Listed as idle before it is deactivated, so a callback that looks at the pool finds it
        // counted.
        pools_[index].idle.push_back(node->Id());
        node->SetActive(false);
    }
    ScheduleCull(index);
    return true;
}

PrefabPool* SpawnPool::FindPool(const std::string& path) {
    auto it = byName_.find(path);
    return it == byName_.end() ? nullptr : &pools_[it->second];
}

const PrefabPool* SpawnPool::FindPool(const std::string& path) const {
    auto it = byName_.find(path);
    return it == byName_.end() ? nullptr : &pools_[it->second];
}

// Creates a node under the group's node and records it in instances_, but puts it in neither list;
// the caller must add the id to idle. The record starts as not spawned. Without a group node, a
// live template or a result from the factory it returns nullptr.
Node* SpawnPool::MakeInstance(size_t poolIndex) {
    Node* park = GetNode();
    if (!park) return nullptr;
    Node* node = nullptr;
    if (pools_[poolIndex].factory) {
        NodeFactory factory = pools_[poolIndex].factory;  // a copy: the callback may add pools
        node = factory(park);
        if (node && node->Parent() != park) node->SetParent(park, false);
    } else if (Node* prefab = pools_[poolIndex].prefab.Get()) {
        node = park->GetWorld().Instantiate(prefab, park);
    }
    if (!node) {
        Log::Warning("pool \"" + name_ + "\": no instance of \"" + pools_[poolIndex].name + "\" can be made");
        return nullptr;
    }
    Instance record;
    record.node = node;
    record.pool = poolIndex;
    instances_[node->Id()] = std::move(record);
    return node;
}

// Instances can be destroyed from outside the pool, which leaves their ids behind. This drops such
// ids from both lists along with their records, and keeps the order of the rest, on which reuse
// and culling depend.
void SpawnPool::Prune(PrefabPool& pool) {
    auto dead = [this](ObjectId id) {
        if (Object::Resolve(id)) return false;
        instances_.erase(id);
        return true;
    };
    pool.spawned.erase(std::remove_if(pool.spawned.begin(), pool.spawned.end(), dead), pool.spawned.end());
    pool.idle.erase(std::remove_if(pool.idle.begin(), pool.idle.end(), dead), pool.idle.end());
}

void SpawnPool::CancelTimers(Instance& record) {
    std::vector<RoutineHandle> timers;
    // The list is emptied before the first routine is stopped, so the record holds no handle that
    // is being cancelled.
    timers.swap(record.timers);
    for (RoutineHandle h : timers) StopRoutine(h);
}

Node* SpawnPool::Spawn(const std::string& path) {
    auto found = byName_.find(path);
    if (found == byName_.end()) {
        Log::Warning("pool \"" + name_ + "\": nothing is registered as \"" + path + "\"");
        return nullptr;
    }
    size_t index = found->second;
    // Dead instances must go first, or they would count towards the limit and could be picked for
    // reuse.
    Prune(pools_[index]);
    if (pools_[index].idle.empty()) {
        int limit = pools_[index].settings.limitAmount;
        // The idle list is empty here, so the spawned count is the total alive. With a limit of
        // 50, the 51st simultaneous spawn takes back the first.
        bool atLimit = limit > 0 && pools_[index].spawned.size() >= size_t(limit);
        if (!atLimit) {
            Node* made = MakeInstance(index);
            if (!made) return nullptr;
            pools_[index].idle.push_back(made->Id());
        } else {
            // At the limit the instance handed out longest ago is taken back for this use.
            Park(instances_.at(pools_[index].spawned.front()));
            Prune(pools_[index]);  // its own callbacks may have destroyed something
            if (pools_[index].idle.empty()) return nullptr;
        }
    }
    // Reuse takes the instance parked last, while culling removes from the front, so those unused
    // for longest are the ones that go.
    ObjectId id = pools_[index].idle.back();
    pools_[index].idle.pop_back();
    Instance& record = instances_.at(id);
    CancelTimers(record);
    record.spawned = true;
    // A new number for each use lets a timer started for an earlier use see that it is out of
    // date.
    ++record.generation;
    pools_[index].spawned.push_back(id);
    // The node is read out now because the record is not touched again once callbacks can run.
    Node* node = record.node.Get();
    // Callbacks last: they may spawn or give back other instances.
    if (node->Parent() != GetNode()) node->SetParent(GetNode(), false);
    node->SetActive(true);
    return node;
}

// Returns an instance to its pool: pending timers are cancelled, the id moves from spawned to the
// end of idle, and then the node is deactivated and put back under the group's node. The lists
// change first, so a callback that spawns or despawns sees the instance as idle.
void SpawnPool::Park(Instance& record) {
    Node* node = record.node.Get();
    if (!node) return;
    ObjectId id = node->Id();
    size_t index = record.pool;
    CancelTimers(record);
    if (record.spawned) {
        record.spawned = false;
        auto& spawned = pools_[index].spawned;
        spawned.erase(std::remove(spawned.begin(), spawned.end(), id), spawned.end());
        pools_[index].idle.push_back(id);
    }
    // record may move from here on: callbacks can add instances.
    node->SetActive(false);
    if (node->Parent() != GetNode()) node->SetParent(GetNode(), false);
    ScheduleCull(index);
}

bool SpawnPool::Despawn(Node* instance) {
    if (!instance) return false;
    auto it = instances_.find(instance->Id());
    if (it == instances_.end()) {
        Log::Warning("pool \"" + name_ + "\": \"" + instance->Name() + "\" was not handed out by this pool");
        return false;
    }
    // A second give-back of the same instance ends here, which keeps its id from entering the idle
    // list twice.
    if (!it->second.spawned) return false;
    Park(it->second);
    return true;
}

bool SpawnPool::Despawn(Node* instance, double delay) {
    if (delay <= 0) return Despawn(instance);
    if (!instance) return false;
    auto it = instances_.find(instance->Id());
    if (it == instances_.end()) {
        Log::Warning("pool \"" + name_ + "\": \"" + instance->Name() + "\" was not handed out by this pool");
        return false;
    }
    if (!it->second.spawned) return false;
    ObjectId id = instance->Id();
    // The timer carries the generation of the current use. If use 3 is given back early and the
    // node goes out again as use 4, a timer of use 3 finds the numbers unequal and does nothing.
    RoutineHandle timer = StartRoutine(TimedDespawn(id, it->second.generation, delay));
    // Starting a routine may run other code, so the record is looked up again instead of being
    // kept across the call.
    auto again = instances_.find(id);
    if (again != instances_.end() && timer) again->second.timers.push_back(timer);
    return true;
}

Co SpawnPool::TimedDespawn(ObjectId id, uint64_t generation, double delay) {
    co_await WaitSeconds{delay};
    auto it = instances_.find(id);
    // Given back and handed out again meanwhile: the new use is not cut short.
    if (it == instances_.end() || !it->second.spawned || it->second.generation != generation) co_return;
    Park(it->second);
}

// Starts culling for a pool when there is something to cull: culling is switched on, more
// instances are idle than cullAbove, and no culling routine is running yet. Park calls it after
// each return, so a pool that was skipped gets another chance then.
void SpawnPool::ScheduleCull(size_t poolIndex) {
    if (poolIndex >= pools_.size()) return;
    PrefabPool& pool = pools_[poolIndex];
    if (pool.settings.cullMaxPerPass <= 0) return;
    if (pool.idle.size() <= size_t(std::max(0, pool.settings.cullAbove))) return;
    if (pool.cullRoutine && RoutineScheduler::Get().IsRunning(pool.cullRoutine)) return;
    if (!GetNode() || !GetNode()->ActiveInHierarchy()) return;  // routines of an inactive node do not run
    std::string name = pool.name;
    RoutineHandle h = StartRoutine(CullPasses(name));
    if (PrefabPool* p = FindPool(name)) p->cullRoutine = h;
}

// Waits cullDelay, destroys up to cullMaxPerPass surplus idle instances and repeats until no
// surplus is left. It holds the path, not a pointer, across the wait, because pools may have been
// added or cleared meanwhile.
Co SpawnPool::CullPasses(std::string path) {
    while (true) {
        PrefabPool* pool = FindPool(path);
        if (!pool) co_return;
        co_await WaitSeconds{pool->settings.cullDelay};
        pool = FindPool(path);
        if (!pool) co_return;
        Prune(*pool);
        size_t keep = size_t(std::max(0, pool->settings.cullAbove));
        size_t excess = pool->idle.size() > keep ? pool->idle.size() - keep : 0;
        // With 25 idle, cullAbove 1 and 10 per pass, three passes destroy 10, 10 and 4 and leave
        // 1.
        size_t count = std::min(excess, size_t(pool->settings.cullMaxPerPass));
        std::vector<Node*> doomed;
        for (size_t i = 0; i < count; ++i) {
            ObjectId id = pool->idle.front();  // the one idle longest
            pool->idle.erase(pool->idle.begin());
            instances_.erase(id);
            if (auto* n = static_cast<Node*>(Object::Resolve(id))) doomed.push_back(n);
        }
        bool more = pool->idle.size() > keep;
        // The handle is dropped before the nodes are destroyed, so an instance parked by a destroy
        // callback can start a new culling run. The pool pointer is not used after this point
        // either, as those callbacks may move the pools.
        if (!more) pool->cullRoutine = {};
        for (Node* n : doomed) n->GetWorld().Destroy(n);
        if (!more) co_return;
    }
}

void SpawnPool::DespawnAll() {
    // A copy is walked: giving back changes the lists.
    std::vector<ObjectId> handedOut;
    for (PrefabPool& pool : pools_) {
        Prune(pool);
        handedOut.insert(handedOut.end(), pool.spawned.begin(), pool.spawned.end());
    }
    for (ObjectId id : handedOut) {
        // An earlier give-back may have destroyed or returned this one through its callbacks, so
        // its state is checked again.
        auto it = instances_.find(id);
        if (it != instances_.end() && it->second.spawned) Park(it->second);
    }
}

// Order matters: timers and culling stop first, then instances are given back so that they are
// deactivated as usual, and the nodes are destroyed last.
void SpawnPool::Clear() {
    for (PrefabPool& pool : pools_) StopRoutine(pool.cullRoutine);
    for (auto& [id, record] : instances_) CancelTimers(record);
    DespawnAll();
    for (PrefabPool& pool : pools_) StopRoutine(pool.cullRoutine);  // giving back may have started culling
    // Pointers are gathered before the records go, and destruction waits until the containers are
    // empty, so destroy callbacks meet a group without pools.
    std::vector<Node*> all;
    for (auto& [id, record] : instances_)
        if (Node* n = record.node.Get()) all.push_back(n);
    instances_.clear();
    pools_.clear();
    byName_.clear();
    for (Node* n : all) n->GetWorld().Destroy(n);
}

bool SpawnPool::IsSpawned(const Node* instance) const {
    if (!instance) return false;
    auto it = instances_.find(instance->Id());
    return it != instances_.end() && it->second.spawned && it->second.node;
}

std::vector<Node*> SpawnPool::SpawnedInstances() const {
    std::vector<Node*> out;
    for (const PrefabPool& pool : pools_)
        for (ObjectId id : pool.spawned)
            if (auto* n = static_cast<Node*>(Object::Resolve(id))) out.push_back(n);
    return out;
}

size_t SpawnPool::SpawnedCount(const std::string& path) const {
    const PrefabPool* pool = FindPool(path);
    if (!pool) return 0;
    // Counts live instances without pruning, since a const method cannot drop the dead ids.
    return size_t(std::count_if(pool->spawned.begin(), pool->spawned.end(),
                                [](ObjectId id) { return Object::Resolve(id) != nullptr; }));
}

size_t SpawnPool::IdleCount(const std::string& path) const {
    const PrefabPool* pool = FindPool(path);
    if (!pool) return 0;
    return size_t(std::count_if(pool->idle.begin(), pool->idle.end(),
                                [](ObjectId id) { return Object::Resolve(id) != nullptr; }));
}

void SpawnPool::OnDestroy() {
    // Parked instances go with this node; handed-out ones stay where their users put them.
    instances_.clear();
    pools_.clear();
    byName_.clear();
}

}  // namespace Engine
