/*
 * Slides the whole art node between a left and a right position. A tap sets state to the
 * destination at once and records the direction in anim; LateUpdate then moves the node by elapsed
 * time until MOVE_TIME is reached.
 */
#include "game/behaviours/containers/SlidingDoorItem.h"

#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "game/behaviours/common/BehaviourSounds.h"
#include "game/behaviours/common/SavedState.h"
#include "game/core/AudioConst.h"
#include "game/core/Constants.h"

namespace Game::Behaviours {

void SlidingDoorItem::Init(std::shared_ptr<Data::ItemArchiveData> data) {
    BaseItem::Init(std::move(data));
    if (!archiveData) return;
    state = SavedState::Read<State>(*this, 2);
    // Only Right needs a move on loading; for Left the art node stays where it already stands.
    if (state == State::Right) SetModelX(RIGHT_POSITION);
    if (Engine::Node* mask = GetNode()->FindChild("Mask")) {
        Engine::Vec3 p = mask->LocalPosition();
        mask->SetLocalPosition({p.x, p.y, -Const::ZAxisConst::ITEM_INSIDE_GAP});
    }
}

void SlidingDoorItem::SetModelX(float x) {
    Engine::Node* m = model.Get();
    if (!m) return;
    Engine::Vec3 p = m->LocalPosition();
    m->SetLocalPosition({x, p.y, p.z});
}

void SlidingDoorItem::QuicklyTouch(TouchEventData& data) {
    BaseItem::QuicklyTouch(data);
    if (!archiveData || anim != Anim::Static) return;
    state = state == State::Left ? State::Right : State::Left;
    anim = state == State::Right ? Anim::MoveRight : Anim::MoveLeft;
    animTimer = 0;
    BehaviourSounds::Play(Const::AudioConst::SLIDING_DOOR);
}

void SlidingDoorItem::LateUpdate() {
    if (anim == Anim::Static) return;
    animTimer += Engine::Time::deltaTime;
    // Taps are ignored during a slide, so each one starts from the stop opposite its destination,
    // and the start need not be stored.
    const float from = anim == Anim::MoveRight ? PositionOf(State::Left) : PositionOf(State::Right);
    // The share of the slide already done: half of MOVE_TIME gives 0.5, which puts the door
    // midway.
    const float t = animTimer / MOVE_TIME;
    SetModelX(Engine::Lerp(from, PositionOf(state), t));
    if (t >= 1) {
        anim = Anim::Static;
        animTimer = 0;
    }
}

void SlidingDoorItem::PackData(nlohmann::ordered_json& obj) {
    BaseItem::PackData(obj);
    // During a slide this stores the destination, so the door is restored at its new stop.
    if (archiveData) SavedState::Write(obj, state);
}

}  // namespace Game::Behaviours
