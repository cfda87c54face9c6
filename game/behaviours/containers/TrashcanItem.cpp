/*
 * Decides whether an item is high enough to be swallowed by the bin and plays the squash that
 * follows. PlayDestroyShakeAnim restarts the timer, and LateUpdate then advances it each frame
 * until the bin is back at rest.
 */
#include "game/behaviours/containers/TrashcanItem.h"

#include <algorithm>

#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"

namespace Game::Behaviours {

void TrashcanItem::Init(std::shared_ptr<Data::ItemArchiveData> data) {
    BaseItem::Init(std::move(data));
    destoryPoint = GetDestroyPoint();
}

void TrashcanItem::LateUpdate() {
    if (anim != Anim::Shake) return;
    animTimer += Engine::Time::deltaTime;
    // At 0.05 s t is 0.5, giving 1.05 by 0.95 times the resting scale.
    if (animTimer < SHAKE_HALF_TIME) {
        const float t = SHAKE_SPEED * animTimer;  // 0 to 1 over the first half
        ApplySquash(Engine::Lerp(1.0f, SHAKE_SCALE_X, t), Engine::Lerp(1.0f, SHAKE_SCALE_Y, t));
    } else if (animTimer < 2 * SHAKE_HALF_TIME) {
        const float t = SHAKE_SPEED * (animTimer - SHAKE_HALF_TIME);  // and back over the second
        ApplySquash(Engine::Lerp(SHAKE_SCALE_X, 1.0f, t), Engine::Lerp(SHAKE_SCALE_Y, 1.0f, t));
    } else {
        // Frames rarely land exactly on the end, so the resting scale is set outright.
        ApplySquash(1, 1);
        anim = Anim::Static;
        animTimer = 0;
    }
}

void TrashcanItem::ApplySquash(float x, float y) {
    const float scale = itemData() ? itemData()->scale : 1.0f;
    SetLocalScale(scale * x, scale * y, 1);  // keeps the facing the bin was put down with
}

bool TrashcanItem::CanDestroyItem(BaseItem* item) {
    Engine::Node* point = destoryPoint.Get();
    Engine::Node* other = item ? item->GetNode() : nullptr;
    if (!point || !other) return false;
    // Equal height counts as inside.
    return other->Position().y >= point->Position().y;
}

void TrashcanItem::PlayDestroyShakeAnim() {
    BaseItem::PlayDestroyShakeAnim();
    anim = Anim::Shake;
    animTimer = 0;
}

}  // namespace Game::Behaviours
