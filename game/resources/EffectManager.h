// Particle effects shown for a while at a point, taken from the object pools.
#pragma once

#include <string>

#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "game/core/EventObject.h"

namespace Game::Resources {

class EffectManager : public Core::Singleton<EffectManager> {
public:
    EffectManager() = default;

    /// An instance from the pool named path (PathConst::EFFECT + effect name) placed at the world
    /// position with scale 1 and given back to the pool after lifeTime seconds; none when the pool
    /// has nothing to give.
    Engine::Node* ShowEffect(const std::string& path, Engine::Vec3 position, float lifeTime);
};

}  // namespace Game::Resources
