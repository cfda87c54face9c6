/*
 * Two values steer the door. QuicklyTouch either calls SetState at once or starts the door
 * animation and marks the swing in anim; LateUpdate waits for that animation to stop and then
 * calls SetState. The state field keeps its old value for the whole swing, so an attach or a save
 * in mid-swing still sees the container as it was before the tap. SetState derives the collider
 * shape, the look and the reach of the inside together, so they change in one step.
 */
#include "game/behaviours/containers/ContainerItem.h"

#include "engine/core/Node.h"
#include "engine/physics/BoxCollider.h"
#include "game/behaviours/common/BehaviourSounds.h"
#include "game/behaviours/common/SavedState.h"
#include "game/components/FrameAnimation.h"
#include "game/core/AudioConst.h"
#include "game/core/Constants.h"

namespace Game::Behaviours {

using Const::AudioConst;
using Const::ItemTypeConst;

namespace {
// The shape holders only lend their offset and size: their own colliders take part in nothing.
Engine::Node* ShapeHolder(Engine::Node* model, const char* name) {
    Engine::Node* n = model ? model->FindChild(name) : nullptr;
    if (n)
        if (auto* c = n->GetComponent<Engine::BoxCollider>()) c->SetEnabled(false);
    return n;
}
}  // namespace

void ContainerItem::Init(std::shared_ptr<Data::ItemArchiveData> data) {
    BaseItem::Init(std::move(data));
    if (!archiveData) return;
    state = SavedState::Read<State>(*this, 2);
    if (Engine::Node* f = frontMask.Get()) frameAnim = f->GetComponent<Components::FrameAnimation>();
    open = ShapeHolder(model.Get(), "Open");
    close = ShapeHolder(model.Get(), "Close");
    // Comes last because SetState reads the frameAnim, open and close handles found above. It
    // jumps straight to the first or last frame, so a restored container shows no swing.
    SetState(state);
}

void ContainerItem::SetState(State val) {
    state = val;
    const bool isOpen = val == State::Open;
    Engine::Node* shape = isOpen ? open.Get() : close.Get();
    auto* from = shape ? shape->GetComponent<Engine::BoxCollider>() : nullptr;
    // With no shape holder for this state the container's collider simply keeps the offset and
    // size it already has.
    if (Engine::BoxCollider* c = coll.Get(); c && from) {
        c->SetOffset(from->Offset());
        c->SetSize(from->Size());
    }
    if (Components::FrameAnimation* fa = frameAnim.Get()) {
        if (isOpen)
            fa->GotoLastFrame();
        else
            fa->GotoFirstFrame();
    } else if (Engine::Node* f = frontMask.Get()) {
        f->SetActive(!isOpen);
    }
    SetPlatformColliderEnable(isOpen);
    SetChildsColliderEnabled(isOpen);
}

const char* ContainerItem::OpenSound(int type) {
    switch (type) {
        case ItemTypeConst::HOME_REGRIGERATOR:
            return AudioConst::REFRIGERATOR_OPEN;
        case ItemTypeConst::HAIR_CABINET:
            return AudioConst::CABINET_OPEN;
        case ItemTypeConst::HOME_CLOTH_CURTAIN:
            return AudioConst::CLOTH_CURTAIN_OPEN;
        case ItemTypeConst::HOME_SAFE_BOX:
            return AudioConst::SAFE_BOX_OPEN;
        case ItemTypeConst::HOME_OVEN:
        case ItemTypeConst::HOME_DISH_WASHER:
            return AudioConst::OVEN_OPEN;
        default:
            return nullptr;
    }
}

const char* ContainerItem::CloseSound(int type) {
    switch (type) {
        case ItemTypeConst::HOME_REGRIGERATOR:
            return AudioConst::REFRIGERATOR_CLOSE;
        // The hair cabinet and the cloth curtain make the same sound both ways.
        case ItemTypeConst::HAIR_CABINET:
            return AudioConst::CABINET_OPEN;
        case ItemTypeConst::HOME_CLOTH_CURTAIN:
            return AudioConst::CLOTH_CURTAIN_OPEN;
        case ItemTypeConst::HOME_SAFE_BOX:
            return AudioConst::SAFE_BOX_CLOSE;
        case ItemTypeConst::HOME_OVEN:
        case ItemTypeConst::HOME_DISH_WASHER:
            return AudioConst::OVEN_CLOSE;
        default:
            return nullptr;
    }
}

void ContainerItem::QuicklyTouch(TouchEventData& data) {
    BaseItem::QuicklyTouch(data);
    // A tap during a swing is ignored, so the direction stored in anim cannot flip before
    // LateUpdate has acted on it.
    if (!archiveData || anim != Anim::Static) return;
    const bool opening = state == State::Close;
    const int type = itemData()->type;
    // The state is still the one before the tap here, so Close means the door is about to open. A
    // type without a sound gives nullptr and stays silent.
    if (const char* sound = opening ? OpenSound(type) : CloseSound(type)) BehaviourSounds::Play(sound);
    if (Components::FrameAnimation* fa = frameAnim.Get()) {
        if (opening) {
            fa->Play(false);
            anim = Anim::Open;
        } else {
            fa->PlayReversed();
            anim = Anim::Close;
        }
    } else {
        SetState(opening ? State::Open : State::Close);
    }
}

void ContainerItem::LateUpdate() {
    if (anim == Anim::Static) return;
    Components::FrameAnimation* fa = frameAnim.Get();
    // If the animation component has gone, the swing counts as finished, so anim cannot stay stuck
    // and block further taps.
    if (fa && fa->isPlaying) return;
    // The door has come to rest: only now is the inside reachable (or no longer reachable).
    const State next = anim == Anim::Open ? State::Open : State::Close;
    // Subclasses rely on this change: DishWasherItem recognises the end of a swing by finding anim
    // back at Static after calling this method.
    anim = Anim::Static;
    SetState(next);
}

bool ContainerItem::AttachItem(BaseItem* item, DepthType depthType, AttachType type, bool updatePosition) {
    // An item already held elsewhere is refused by the base and keeps its colliders.
    if (item && !item->parentItem && state == State::Close) item->SetAllCollidersEnabled(false);
    return BaseItem::AttachItem(item, depthType, type, updatePosition);
}

void ContainerItem::PackData(nlohmann::ordered_json& obj) {
    BaseItem::PackData(obj);
    if (!archiveData) return;
    // Only Open is written here. A save while the door is opening therefore stores nothing for it,
    // and one while it is closing still stores Open.
    if (state == State::Open) SavedState::Write(obj, state);
}

}  // namespace Game::Behaviours
