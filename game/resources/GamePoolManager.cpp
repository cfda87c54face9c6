/*
 * Puts one engine spawn pool behind calls that register, hand out and take back instances by path.
 * Each call fetches the pool through Pool(), which makes it again when its handle has gone empty,
 * so nothing depends on what the constructor made still being there. With no current world there
 * is no pool: Spawn returns null and the other calls do nothing.
 */
#include "game/resources/GamePoolManager.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace Game::Resources {

GamePoolManager::GamePoolManager() {
    Pool();
}

// Repairs only what is missing: a living node just gets a new pool component, while a lost node is
// created first. Callers must handle null.
Engine::SpawnPool* GamePoolManager::Pool() {
    if (Engine::SpawnPool* pool = spawnPool.Get()) return pool;
    Engine::Node* node = poolManager.Get();
    if (!node) {
        Engine::World* world = Engine::World::Current();
        if (!world) return nullptr;
        Engine::Node* canvas = world->Find(CANVAS_NAME);
        if (!canvas)
            Engine::Log::Warning("GamePoolManager: no \"Canvas\"; \"PoolManager\" is made at the root");
        node = world->CreateNode(POOL_NODE_NAME, canvas);
        poolManager = node;
    }
    spawnPool = node->AddComponent<Engine::SpawnPool>(SPAWN_POOL_NAME);
    return spawnPool.Get();
}

namespace {
// The four ints come in the same order as in InitPrefabPool; a swapped pair would still compile.
Engine::PrefabPoolSettings PoolSettings(int preloadAmount, int limitAmount, int cullAbove,
                                        int cullMaxPerPass) {
    Engine::PrefabPoolSettings settings;
    settings.preloadAmount = preloadAmount;
    settings.limitAmount = limitAmount;
    settings.cullAbove = cullAbove;
    settings.cullMaxPerPass = cullMaxPerPass;
    return settings;
}
}  // namespace

void GamePoolManager::InitPrefabPool(const std::string& path, const Engine::Node* prefab, int preloadAmount,
                                     int limitAmount, int cullAbove, int cullMaxPerPass) {
    if (Engine::SpawnPool* pool = Pool())
        pool->CreatePrefabPool(path, prefab,
                               PoolSettings(preloadAmount, limitAmount, cullAbove, cullMaxPerPass));
}

void GamePoolManager::InitPrefabPool(const std::string& path, Engine::NodeFactory factory, int preloadAmount,
                                     int limitAmount, int cullAbove, int cullMaxPerPass) {
    // The factory was taken by value, so it can be moved on to the pool.
    if (Engine::SpawnPool* pool = Pool())
        pool->CreatePrefabPool(path, std::move(factory),
                               PoolSettings(preloadAmount, limitAmount, cullAbove, cullMaxPerPass));
}

Engine::Node* GamePoolManager::Spawn(const std::string& path) {
    Engine::SpawnPool* pool = Pool();
    return pool ? pool->Spawn(path) : nullptr;
}

void GamePoolManager::Despawn(Engine::Node* instance, float delay) {
    if (Engine::SpawnPool* pool = Pool()) pool->Despawn(instance, double(delay));
}

void GamePoolManager::Despawn(Engine::Node* instance) {
    if (Engine::SpawnPool* pool = Pool()) pool->Despawn(instance);
}

void GamePoolManager::DespawnAllToPool() {
    if (Engine::SpawnPool* pool = Pool()) pool->DespawnAll();
}

void GamePoolManager::ClearPerfabPool() {
    if (Engine::SpawnPool* pool = Pool()) pool->Clear();
}

}  // namespace Game::Resources
