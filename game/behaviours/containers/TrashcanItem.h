// The bin: things dropped into it from above its rim are swallowed (the drop shrinks them into the
// bin and the scene removes them), and the bin gives a little squash each time it swallows one.
#pragma once

#include "engine/core/Object.h"
#include "game/items/BaseItem.h"

namespace Engine {
class Node;
}

namespace Game::Behaviours {

class TrashcanItem : public Items::BaseItem {
public:
    enum class Anim { Static = 0, Shake = 1 };

    /// Length of each half of the squash, seconds.
    static constexpr float SHAKE_HALF_TIME = 0.1f;
    /// How fast the squash runs through each half: 1 / SHAKE_HALF_TIME, per second.
    static constexpr float SHAKE_SPEED = 10.0f;
    /// Scale at the height of the squash (x wider, y lower).
    static constexpr float SHAKE_SCALE_X = 1.1f;
    static constexpr float SHAKE_SCALE_Y = 0.9f;

    Anim anim = Anim::Static;
    float animTimer = 0;
    Engine::Handle<Engine::Node> destoryPoint;  ///< "DestroyPoint": what is at or above it is swallowed

    void Init(std::shared_ptr<Data::ItemArchiveData> data) override;
    /// Only the squash: the bin never moves by itself.
    void LateUpdate() override;
    bool CanDestroyItem(BaseItem* item) override;
    void PlayDestroyShakeAnim() override;

protected:
    /// Sets the bin's scale to its resting scale times (x, y).
    virtual void ApplySquash(float x, float y);
};

}  // namespace Game::Behaviours
