/*
 * Takes an effect from the pool, places it and at once schedules its return, so callers must not
 * use the node once lifeTime has passed.
 */
#include "game/resources/EffectManager.h"

#include "game/resources/GamePoolManager.h"

namespace Game::Resources {

Engine::Node* EffectManager::ShowEffect(const std::string& path, Engine::Vec3 position, float lifeTime) {
    GamePoolManager& pools = GamePoolManager::Instance();
    Engine::Node* effect = pools.Spawn(path);
    if (!effect) return nullptr;
    effect->SetPosition(position);
    effect->SetLocalScale({1, 1, 1});
    pools.Despawn(effect, lifeTime);
    return effect;
}

}  // namespace Game::Resources
