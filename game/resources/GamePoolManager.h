// The game's object pools: one pool per preloaded effect or short-lived object of the open place,
// registered by resource path, with instances parked under the node "PoolManager" on the UI canvas.
#pragma once

#include <string>

#include "engine/core/Node.h"
#include "engine/pool/SpawnPool.h"
#include "game/core/EventObject.h"

namespace Game::Resources {

class GamePoolManager : public Core::Singleton<GamePoolManager> {
public:
    static constexpr const char* POOL_NODE_NAME = "PoolManager";
    static constexpr const char* CANVAS_NAME = "Canvas";
    static constexpr const char* SPAWN_POOL_NAME = "Prefabs";

    /// Creates "PoolManager" under the canvas with its pool group. Public so that tests can make
    /// their own instance; the game uses Instance().
    GamePoolManager();

    /// Node under which given-back instances are parked.
    Engine::Handle<Engine::Node> poolManager;
    /// The pool group on that node: one pool per template, named by path.
    Engine::Handle<Engine::SpawnPool> spawnPool;

    /// Registers a pool named path for prefab unless the group has one for that template already:
    /// preloadAmount instances at once, at most limitAmount alive (the oldest handed-out one is
    /// reused at the limit), idle ones above cullAbove destroyed at most cullMaxPerPass every 10 s.
    void InitPrefabPool(const std::string& path, const Engine::Node* prefab, int preloadAmount = 1,
                        int limitAmount = 50, int cullAbove = 1, int cullMaxPerPass = 10);
    /// The same for instances made by a factory.
    void InitPrefabPool(const std::string& path, Engine::NodeFactory factory, int preloadAmount = 1,
                        int limitAmount = 50, int cullAbove = 1, int cullMaxPerPass = 10);
    /// An instance from the pool named path; none (logged) for a path no pool has.
    Engine::Node* Spawn(const std::string& path);
    /// Gives the instance back after delay seconds, parking it under poolManager.
    void Despawn(Engine::Node* instance, float delay);
    /// Gives the instance back at once, parking it under poolManager.
    void Despawn(Engine::Node* instance);
    /// Gives back every handed-out instance that still exists.
    void DespawnAllToPool();
    /// DespawnAllToPool, then drops every pool with its instances (when a place is cleared).
    void ClearPerfabPool();

private:
    /// The pool group, made again when its node is gone (a new world).
    Engine::SpawnPool* Pool();
};

}  // namespace Game::Resources
