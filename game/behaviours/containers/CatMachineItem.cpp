/*
 * Slides the hatch between two positions and keeps the box in step with it. A tap flips the state,
 * tells the box and starts the slide; LateUpdate then moves the art node until the time is up.
 * While anim is not Static, further taps change nothing.
 */
#include "game/behaviours/containers/CatMachineItem.h"

#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "game/behaviours/common/BehaviourSounds.h"
#include "game/behaviours/common/SavedState.h"
#include "game/behaviours/containers/CatMachineBoxItem.h"
#include "game/core/AudioConst.h"
#include "game/data/ItemScriptTypeConst.h"
#include "game/items/IItemScene.h"

namespace Game::Behaviours {

void CatMachineItem::Init(std::shared_ptr<Data::ItemArchiveData> data) {
    BaseItem::Init(std::move(data));
    if (!archiveData) return;
    state = SavedState::Read<State>(*this, 2);
    // A hatch saved open is put straight into its open position, without a slide or sound.
    if (state == State::Open) SetModelX(OPEN_POSITION);
}

void CatMachineItem::SetModelX(float x) {
    Engine::Node* m = model.Get();
    if (!m) return;
    Engine::Vec3 p = m->LocalPosition();
    m->SetLocalPosition({x, p.y, p.z});
}

void CatMachineItem::QuicklyTouch(TouchEventData& data) {
    BaseItem::QuicklyTouch(data);
    // The base has already handled the tap here, so its quick-tap sound can play even when the
    // hatch is still sliding and ignores the tap.
    if (!archiveData || anim != Anim::Static) return;
    // The state changes before the art moves, so a save made during the slide stores the position
    // the hatch is heading for.
    state = state == State::Open ? State::Close : State::Open;
    const bool opening = state == State::Open;
    BehaviourSounds::Play(opening ? Const::AudioConst::CAT_DOOR_MOVE_OPEN
                                  : Const::AudioConst::CAT_DOOR_MOVE_CLOSE);
    // The box is looked up at each tap. Without a scene or a box, the hatch still slides alone.
    if (Items::IItemScene* scene = Items::IItemScene::Current())
        if (auto* box = dynamic_cast<CatMachineBoxItem*>(
                scene->GetItemByScriptType(Data::ItemScriptTypeConst::CAT_MACHINE_BOX)))
            box->SetState(opening ? CatMachineBoxItem::State::Open : CatMachineBoxItem::State::Close);
    anim = opening ? Anim::Open : Anim::Close;
    animTimer = 0;
}

void CatMachineItem::LateUpdate() {
    if (anim == Anim::Static) return;
    animTimer += Engine::Time::deltaTime;
    // Half a second into opening, t is 0.5 and x is 0.71; closing passes the same point on its way
    // back to 0.
    const float t = animTimer / MOVE_TIME;
    SetModelX(anim == Anim::Open ? Engine::Lerp(0.0f, OPEN_POSITION, t)
                                 : Engine::Lerp(OPEN_POSITION, 0.0f, t));
    if (t >= 1) {
        anim = Anim::Static;
        animTimer = 0;
    }
}

void CatMachineItem::PackData(nlohmann::ordered_json& obj) {
    BaseItem::PackData(obj);
    if (archiveData) SavedState::Write(obj, state);
}

}  // namespace Game::Behaviours
