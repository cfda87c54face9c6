/*
 * Dresses and poses one arm. Power calls only queue degrees of rise or fall, and Update turns the
 * upper arm by them, unless an item in reach draws the arm toward it. ChangeState sets the elbow
 * and the swing limits for holding, lying and resting. A held item locks the Take state, so it has
 * to be released through SetTakeItem before another pose can be set.
 */
#include "game/characters/Hand.h"

#include "game/characters/LimbSwing.h"

#include <cmath>

#include "engine/core/Node.h"
#include "engine/render/SpriteRenderer.h"
#include "game/items/BaseItem.h"

namespace Game::Characters {

Hand::Hand(Engine::Node* node, Dir d) : CharacterComponent(node), dir(d) {
    upperArm = Child("UpperArm");
    upperArmClothing = Child("UpperArm/Clothing");
    lowerArm = Child("UpperArm/LowerArm");
    lowerArmClothing = Child("UpperArm/LowerArm/Clothing");
    takePoint = Child("UpperArm/LowerArm/TakePoint");
    SetLocalZ("UpperArm", 0.00004f);
    SetLocalZ("UpperArm/Clothing", -0.00002f);
    SetLocalZ("UpperArm/LowerArm", -0.00001f);
    SetLocalZ("UpperArm/LowerArm/Clothing", -0.00002f);
    SetUpperAngle(NORMAL_UPPER_ANGLE);
    if (Engine::Node* t = takePoint.Get()) t->SetLocalEulerZ(110);
}

void Hand::SetBody(int id, const Engine::Node* upperCopy, const Engine::Node* lowerCopy,
                   Engine::Color32 color) {
    // The colour is applied only together with a new id; to tint the same body again, call
    // SetColor.
    if (id == bodyId) return;
    bodyId = id;
    ChangeSprite(upperArm.Get(), upperCopy);
    ChangeSprite(lowerArm.Get(), lowerCopy);
    SetColor(color);
}

void Hand::SetColor(Engine::Color32 color) {
    ChangeSpriteColor(upperArm.Get(), color);
    ChangeSpriteColor(lowerArm.Get(), color);
}

void Hand::SetSleeve(const Engine::Node* sleeve, const Engine::Node* copy) {
    Engine::SpriteRenderer* target = SpriteOf(sleeve);
    if (!target) return;
    Engine::SpriteRenderer* from = RendererOf(copy);
    if (!from) {
        target->SetSprite(nullptr);
        return;
    }
    target->SetSprite(from->GetSprite());
    if (Engine::Node* n = target->GetNode()) n->SetLocalPosition(copy->LocalPosition());
}

void Hand::SetClothing(int id, const Engine::Node* upperCopy, const Engine::Node* lowerCopy) {
    if (id == clothingId) return;
    clothingId = id;
    SetSleeve(upperArmClothing.Get(), upperCopy);
    SetSleeve(lowerArmClothing.Get(), lowerCopy);
}

void Hand::SetTakeItem(Items::BaseItem* item) {
    // The item is stored before the state changes because ChangeState refuses to leave Take while
    // takeItem is set; clearing it first lets the hand return to Default.
    takeItem = item;
    ChangeState(item ? State::Take : State::Default);
}

void Hand::SetUpperAngle(float angle) {
    upperAngle = angle;
    if (Engine::Node* u = upperArm.Get()) u->SetLocalEulerZ(angle);
}

void Hand::SetLowerArm(float angle, float xScale) {
    if (Engine::Node* l = lowerArm.Get()) {
        l->SetLocalEulerZ(angle);
        const Engine::Vec3 s = l->LocalScale();
        l->SetLocalScale({xScale, s.y, s.z});
    }
}

void Hand::AddUpPower(float val) {
    if (downAngle > 0) {
        downAngle -= val;
        if (downAngle > 0) return;
    }
    downAngle = 0;
    // With no fall pending, a power of 0.5 queues 10 degrees of rise.
    upAngle += POWER_FACTOR * val;
}

void Hand::AddDownPower(float val) {
    // A fall discards any pending rise at once, then adds up over calls: two calls of 0.5 queue 20
    // degrees.
    upAngle = 0;
    downAngle += POWER_FACTOR * val;
}

void Hand::ChangeState(State val) {
    if (val == state) return;
    if (state == State::Take && takeItem) return;  // a full hand keeps its pose until it lets go
    const State from = state;
    state = val;
    if (val == State::Take) {
        // The negative x scale mirrors the forearm while something is held; returning to Default
        // sets it back to 1.
        SetLowerArm(TAKE_LOWER_ANGELE, -1);
        normalUpperAngle = NORMAL_UPPER_ANGLE;
        minUpperAngle = 20;
        // The upper limit drops from the resting 84 to 60, so a loaded arm swings less high.
        maxUpperAngle = 60;
        return;
    }
    if (from == State::Default) {
        if (val == State::LieLeft || val == State::LieRight) {
            // The arm on the side the character lies toward goes up over the head; the other lies low.
            const bool raise = (val == State::LieLeft) == (dir == Dir::Left);
            // The comparison covers both sides: LieRight on the right hand compares false with
            // false and raises that arm too.
            if (raise) {
                SetUpperAngle(90);
                SetLowerArm(100, 1);
            } else {
                SetUpperAngle(20);
                SetLowerArm(0, 1);
            }
        }
        return;
    }
    if (val == State::Default) {
        SetLowerArm(0, 1);
        normalUpperAngle = NORMAL_UPPER_ANGLE;
        minUpperAngle = 20;
        maxUpperAngle = 84;
    }
}

void Hand::Update(float dt) {
    // The lying poses are fixed, so neither reach nor swing may turn the arm there.
    if (state != State::Default && state != State::Take) return;
    if (targetItem) {
        if (upperAngle == FOLLOW_ITEM_ANGLE) return;
        const float step = FOLLOW_ITEM_MOVE_SPEED * dt;
        float a = upperAngle;
        // Snapping within one step lands exactly on 50, which keeps the equality test above
        // reliable and stops the arm from trembling around the goal. At 0.02 seconds a frame the
        // step is 1.8 degrees, so going from 30 to 50 takes about 0.22 seconds.
        if (std::fabs(FOLLOW_ITEM_ANGLE - a) <= step)
            a = FOLLOW_ITEM_ANGLE;
        else
            a += FOLLOW_ITEM_ANGLE > a ? step : -step;
        SetUpperAngle(a);
        return;
    }
    const LimbSwing swing{MOVE_SPEED, false, 3};
    if (auto a =
            swing.Step(upAngle, downAngle, upperAngle, minUpperAngle, maxUpperAngle, normalUpperAngle, dt))
        SetUpperAngle(*a);
}

}  // namespace Game::Characters
