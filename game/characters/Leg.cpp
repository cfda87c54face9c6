/*
 * Dresses, poses and swings one leg by writing to child nodes that the constructor looks up once.
 * Sit targets drive part of the state: adding one leads to ReadyToSit, and losing the last one
 * leads back to Default, while other states are set by calling ChangeState. Swing power is stored
 * as pending degrees, which Update spends frame by frame through LimbSwing. Power calls and Update
 * act only in Default, so they leave the fixed poses of the other states alone.
 */
#include "game/characters/Leg.h"

#include "game/characters/LimbSwing.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/physics/Collider.h"
#include "game/items/BaseItem.h"

namespace Game::Characters {

Leg::Leg(Engine::Node* node, Dir d) : CharacterComponent(node), dir(d) {
    upperLeg = Child("UpperLeg");
    upperLegClothing = Child("UpperLeg/Clothing");
    lowerLeg = Child("UpperLeg/LowerLeg");
    lowerLegClothing = Child("UpperLeg/LowerLeg/Clothing");
    shoe = Child("UpperLeg/LowerLeg/Shoe");
    // Child offsets add to those of their parents, which gives the overlapping parts distinct
    // depths. At unit scale the upper leg lies at 0.00002 and its clothing at 0.00001, the lower
    // leg at 0.00005, its clothing at 0.00003 and the shoe at 0.00004.
    SetLocalZ("UpperLeg", 0.00002f);
    SetLocalZ("UpperLeg/Clothing", -0.00001f);
    SetLocalZ("UpperLeg/LowerLeg", 0.00003f);
    SetLocalZ("UpperLeg/LowerLeg/Clothing", -0.00002f);
    SetLocalZ("UpperLeg/LowerLeg/Shoe", -0.00001f);
}

void Leg::SetBody(int id, const Engine::Node* upperCopy, const Engine::Node* lowerCopy,
                  Engine::Color32 color) {
    // A repeated id skips the colour too, so a change of colour alone has to go through SetColor.
    if (id == bodyId) return;
    bodyId = id;
    ChangeSprite(upperLeg.Get(), upperCopy);
    ChangeSprite(lowerLeg.Get(), lowerCopy);
    SetColor(color);
}

void Leg::SetColor(Engine::Color32 color) {
    ChangeSpriteColor(upperLeg.Get(), color);
    ChangeSpriteColor(lowerLeg.Get(), color);
}

void Leg::SetClothing(int id, const Engine::Node* upperCopy, const Engine::Node* lowerCopy) {
    if (id == clothingId) return;
    clothingId = id;
    ChangeSprite(upperLegClothing.Get(), upperCopy);
    ChangeSprite(lowerLegClothing.Get(), lowerCopy);
}

void Leg::SetShoes(int id, const Engine::Node* copy) {
    if (id == shoesId) return;
    shoesId = id;
    ChangeSprite(shoe.Get(), copy);
}

void Leg::AddTargetItem(Items::BaseItem* item) {
    if (!item) return;
    // Handles of destroyed items are dropped here, so the list does not gather dead entries.
    targetList.erase(std::remove_if(targetList.begin(), targetList.end(), [](const auto& h) { return !h; }),
                     targetList.end());
    if (std::none_of(targetList.begin(), targetList.end(), [item](const auto& h) { return h.Get() == item; }))
        targetList.emplace_back(item);
    // The list holds at least this item by now, so any state but Sit turns into ReadyToSit, the
    // lying ones included.
    if (!targetList.empty() && state != State::Sit) ChangeState(State::ReadyToSit);
}

void Leg::RemoveTargetItem(Items::BaseItem* item) {
    targetList.erase(std::remove_if(targetList.begin(), targetList.end(),
                                    [item](const auto& h) { return !h || h.Get() == item; }),
                     targetList.end());
    // A leg that already sits stays in Sit when its last target goes; only the waiting pose is
    // undone.
    if (targetList.empty() && state == State::ReadyToSit) ChangeState(State::Default);
}

Items::BaseItem* Leg::FirstTarget() const {
    for (const auto& h : targetList)
        if (Items::BaseItem* i = h.Get()) return i;
    return nullptr;
}

void Leg::AddUpPower(float val) {
    if (state != State::Default) return;
    // A new upward push cancels a pending downward one. With val 0.5 it adds 10 degrees, which
    // take about 0.04 seconds at MOVE_SPEED.
    downAngle = 0;
    upAngle += POWER_FACTOR * val;
}

void Leg::AddDownPower(float val) {
    if (state != State::Default) return;
    upAngle = 0;
    downAngle += POWER_FACTOR * val;
}

void Leg::SetTrigerEnabled(bool val) {
    Engine::Node* n = transform.Get();
    if (!n) return;
    if (auto* c = n->GetComponent<Engine::Collider>()) c->SetIsTrigger(val);
}

void Leg::SetUpperAngle(float angle) {
    // The angle is kept even without a node, because Update steps from this field and does not
    // read the node back.
    upperAngle = angle;
    if (Engine::Node* u = upperLeg.Get()) u->SetLocalEulerZ(angle);
}

void Leg::SetPose(float upper, float lower, bool mirrorLower) {
    SetUpperAngle(upper);
    if (Engine::Node* l = lowerLeg.Get()) {
        l->SetLocalEulerZ(lower);
        // Only x is set, to -1, so the lower leg flips and keeps its other scales. Without
        // mirrorLower the scale stays as it was.
        if (mirrorLower) {
            const Engine::Vec3 s = l->LocalScale();
            l->SetLocalScale({-1, s.y, s.z});
        }
    }
}

void Leg::ChangeState(State val) {
    if (val == state) return;
    state = val;
    const bool left = dir == Dir::Left;
    switch (val) {
        case State::Default:
            upAngle = 0;
            SetPose(0, 0, false);
            if (Engine::Node* l = lowerLeg.Get()) {
                const Engine::Vec3 s = l->LocalScale();
                l->SetLocalScale({1, s.y, s.z});
            }
            break;
        case State::ReadyToSit:
        case State::Sit:
            // Waiting and sitting share one pose, so going from ReadyToSit to Sit moves nothing.
            SetPose(30, -20, false);
            if (Engine::Node* l = lowerLeg.Get()) {
                const Engine::Vec3 s = l->LocalScale();
                l->SetLocalScale({1, s.y, s.z});
            }
            break;
        case State::LieLeft:
            // The lower angle is relative to the upper leg. In LieLeft the left leg gets 20 and
            // -30, so its lower part ends at -10 degrees; the right leg gets the opposite angles
            // and a mirrored lower part. LieRight swaps the two legs.
            if (left)
                SetPose(LIE_LEFT_UPPER_ANGLE, -LIE_LEFT_LOWER_ANGLE, false);
            else
                SetPose(-LIE_LEFT_UPPER_ANGLE, LIE_LEFT_LOWER_ANGLE, true);
            break;
        case State::LieRight:
            if (left)
                SetPose(-LIE_LEFT_UPPER_ANGLE, LIE_LEFT_LOWER_ANGLE, true);
            else
                SetPose(LIE_LEFT_UPPER_ANGLE, -LIE_LEFT_LOWER_ANGLE, false);
            break;
    }
}

void Leg::Update(float dt) {
    if (state != State::Default) return;
    // A rise is limited to what is pending, and the way back to rest covers 5 * dt of the
    // remaining angle. At dt 0.02 a swing moves at most 4.8 degrees, and a leg resting at 0
    // returns from 10 to 9.
    const LimbSwing swing{MOVE_SPEED, true, 5};
    if (auto a =
            swing.Step(upAngle, downAngle, upperAngle, minUpperAngle, maxUpperAngle, normalUpperAngle, dt))
        SetUpperAngle(*a);
}

}  // namespace Game::Characters
