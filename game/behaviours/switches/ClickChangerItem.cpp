/*
 * Switches an item between open and closed, through a frame animation or by swapping two pictures.
 * With an animation a tap only starts it and notes the direction in anim; LateUpdate waits for it
 * to stop and then calls SetState, so the state, the collider and what is saved stay the old ones
 * until then. Without one the tap calls SetState directly.
 */
#include "game/behaviours/switches/ClickChangerItem.h"

#include "engine/core/Node.h"
#include "engine/physics/BoxCollider.h"
#include "game/behaviours/common/BehaviourSounds.h"
#include "game/behaviours/common/SavedState.h"
#include "game/core/AudioConst.h"
#include "game/core/Constants.h"

namespace Game::Behaviours {

void ClickChangerItem::Init(std::shared_ptr<Data::ItemArchiveData> data) {
    BaseItem::Init(std::move(data));
    const State saved = SavedState::Read<State>(*this, 2);
    if (Engine::Node* m = model.Get()) {
        frameAnim = m->GetComponent<Components::FrameAnimation>();
        open = m->FindChild("Open");
        close = m->FindChild("Close");
    }
    // Comes after the handles are fetched, since SetState works through them.
    SetState(saved);
}

void ClickChangerItem::SetState(State val) {
    state = val;
    Engine::Node* part = val == State::Open ? open.Get() : close.Get();
    Engine::BoxCollider* own = coll.Get();
    Engine::BoxCollider* box = part ? part->GetComponent<Engine::BoxCollider>() : nullptr;
    if (own && box) {
        const Engine::Vec3 lp = part->LocalPosition();
        own->SetSize(box->Size());
        // The box's offset is relative to its own node, so that node's position is added: a child
        // at y 2 with an offset of 0.5 gives 2.5.
        own->SetOffset({box->Offset().x + lp.x, box->Offset().y + lp.y});
    }
    if (Components::FrameAnimation* fa = frameAnim.Get()) {
        if (val == State::Open)
            fa->GotoLastFrame();
        else
            fa->GotoFirstFrame();
        return;
    }
    if (Engine::Node* o = open.Get()) o->SetActive(val == State::Open);
    if (Engine::Node* c = close.Get()) c->SetActive(val == State::Close);
}

void ClickChangerItem::QuicklyTouch(TouchEventData& data) {
    BaseItem::QuicklyTouch(data);
    if (anim != Anim::Static) return;
    const bool opening = state == State::Close;
    Components::FrameAnimation* fa = frameAnim.Get();
    if (!fa) {
        SetState(opening ? State::Open : State::Close);
        return;
    }
    if (opening) {
        fa->Play(false);
        anim = Anim::Open;
    } else {
        fa->PlayReversed();
        anim = Anim::Close;
    }
    // Reached only with an animation; a curtain made of two pictures has returned above without
    // this sound.
    if (itemData() && itemData()->type == Const::ItemTypeConst::HOME_CURTAIN)
        BehaviourSounds::Play(opening ? Const::AudioConst::CURTAIN_OPEN : Const::AudioConst::CURTAIN_CLOSE);
}

void ClickChangerItem::LateUpdate() {
    BaseItem::LateUpdate();
    if (anim == Anim::Static) return;
    const Components::FrameAnimation* fa = frameAnim.Get();
    // A missing animation counts as stopped, so anim cannot stay stuck and block later taps.
    if (fa && fa->isPlaying) return;
    const State target = anim == Anim::Open ? State::Open : State::Close;
    anim = Anim::Static;
    SetState(target);
}

void ClickChangerItem::PackData(nlohmann::ordered_json& obj) {
    BaseItem::PackData(obj);
    SavedState::Write(obj, state, true);
}

}  // namespace Game::Behaviours
