/*
 * Runs a lift cabin: its button, its doors and the request to change place. A tap with a rider and
 * a valid destination turns touches off and sets anim to Close; LateUpdate then moves the doors
 * and fires the scene change when the ride time is up. The destination is read once, in Init, and
 * has to stay set for the whole ride.
 */
#include "game/behaviours/switches/ElevatorItem.h"

#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "game/behaviours/common/BehaviourSounds.h"
#include "game/behaviours/common/ScriptParams.h"
#include "game/core/AudioConst.h"
#include "game/core/EventObject.h"
#include "game/core/GameEvent.h"

namespace Game::Behaviours {

using Core::BaseEvent;
using Core::GameEvent;
using Core::GlobalEventSystem;

namespace {
void SetLocalZ(Engine::Node* node, float z) {
    if (!node) return;
    const Engine::Vec3 lp = node->LocalPosition();
    node->SetLocalPosition({lp.x, lp.y, z});
}
}  // namespace

void ElevatorItem::Init(std::shared_ptr<Data::ItemArchiveData> data) {
    BaseItem::Init(std::move(data));
    if (Engine::Node* m = model.Get()) {
        leftDoor = m->FindChild("LeftDoor");
        rightDoor = m->FindChild("RightDoor");
        btnDown = m->FindChild("BtnDown");
        btnUp = m->FindChild("BtnUp");
        SetLocalZ(m->FindChild("Mask"), MASK_Z);
    }
    // The buttons lie a step further forward than the mask, -0.00002 against -0.00001, so that it
    // does not cover them.
    SetLocalZ(btnDown.Get(), BUTTON_Z);
    SetLocalZ(btnUp.Get(), BUTTON_Z);
    // Only a place can be ridden to.
    changeSceneId = ScriptParams::SceneType(*this);
    if (changeSceneId && !ScriptParams::IsPlace(*changeSceneId)) changeSceneId.reset();
}

void ElevatorItem::ShowButton(bool pressed) {
    if (Engine::Node* d = btnDown.Get()) d->SetActive(pressed);
    if (Engine::Node* u = btnUp.Get()) u->SetActive(!pressed);
}

void ElevatorItem::TouchDown(TouchEventData& data) {
    BaseItem::TouchDown(data);
    ShowButton(true);
    BehaviourSounds::Play(Const::AudioConst::BTN_START);
}

void ElevatorItem::TouchUp(TouchEventData& data) {
    BaseItem::TouchUp(data);
    ShowButton(false);
}

bool ElevatorItem::HasRider() const {
    // An entry may point to an item that is gone, so a list that is not empty does not prove there
    // is a rider.
    for (const auto& child : childItems)
        if (child.Get()) return true;
    return false;
}

void ElevatorItem::QuicklyTouch(TouchEventData& data) {
    BaseItem::QuicklyTouch(data);
    // A tap during the ride must not restart the timer or fire the events again.
    if (anim != Anim::Static) return;
    // This check also guards LateUpdate, which reads changeSceneId without testing it: anim
    // becomes Close only past this point.
    if (!HasRider() || !changeSceneId) {
        BehaviourSounds::Play(Const::AudioConst::ERROR);
        return;
    }
    // Nothing may be touched during the ride; the new place accepts touches again once it is built.
    GlobalEventSystem::Fire(BaseEvent(GameEvent::CAN_TOUCH_UI, false));
    GlobalEventSystem::Fire(BaseEvent(GameEvent::CAN_TOUCH_SCENE, false));
    anim = Anim::Close;
    animTimer = 0;
    BehaviourSounds::Play(Const::AudioConst::ELEVATOR_CLOSE);
}

void ElevatorItem::SetLocalX(Engine::Node* node, float x) {
    if (!node) return;
    const Engine::Vec3 lp = node->LocalPosition();
    node->SetLocalPosition({x, lp.y, lp.z});
}

void ElevatorItem::LateUpdate() {
    if (anim != Anim::Close) return;
    animTimer += Engine::Time::deltaTime;
    const float t = animTimer / CLOSE_TIME;
    // The doors mirror each other: at 0.5 s t is 0.5, which puts the left one at -1.63 and the
    // right one at 1.63.
    SetLocalX(leftDoor.Get(), Engine::Lerp(-openX, -closeX, t));
    SetLocalX(rightDoor.Get(), Engine::Lerp(openX, closeX, t));
    // The doors have closed after 1 s, so the cabin stays shut for another 0.6 s before the
    // request goes out.
    if (animTimer < RIDE_TIME) return;
    // Ends the ride before the event goes out, so that the request is made once per ride.
    anim = Anim::Static;
    GlobalEventSystem::Fire(BaseEvent(GameEvent::CHANGE_SCENE_BY_ELEVATOR, int32_t(*changeSceneId)));
}

}  // namespace Game::Behaviours
