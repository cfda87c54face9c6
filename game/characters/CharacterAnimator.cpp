/*
 * Sets the four limbs to match a pose and swings them while the character is carried.
 * ChangeAnimation gives the limbs their states, and AddPower adds to their angles only in the Idle
 * pose. Null limbs are skipped.
 */
#include "game/characters/CharacterAnimator.h"

#include "game/characters/Hand.h"
#include "game/characters/Leg.h"

namespace Game::Characters {

CharacterAnimator::CharacterAnimator(Hand* lh, Hand* rh, Leg* ll, Leg* rl)
    : leftHand(lh), rightHand(rh), leftLeg(ll), rightLeg(rl) {}

void CharacterAnimator::ChangeAnimation(AnimName val) {
    if (val == animName) return;
    animName = val;
    // Poses that name no state for a limb put it back to Default, so nothing lingers from the
    // previous pose.
    Leg::State legs = Leg::State::Default;
    Hand::State hands = Hand::State::Default;
    switch (val) {
        case AnimName::Idle:
        case AnimName::LieCenter:
            break;
        case AnimName::Sit:
            legs = Leg::State::Sit;
            break;
        case AnimName::LieLeft:
            legs = Leg::State::LieLeft;
            hands = Hand::State::LieLeft;
            break;
        case AnimName::LieRight:
            legs = Leg::State::LieRight;
            hands = Hand::State::LieRight;
            break;
    }
    for (Leg* l : {leftLeg, rightLeg})
        if (l) l->ChangeState(legs);
    for (Hand* h : {leftHand, rightHand})
        if (h) h->ChangeState(hands);
}

void CharacterAnimator::AddPower(int dir, float val) {
    if (animName != AnimName::Idle) return;
    // AddUpPower is passed the raw val, while the angles changed directly here use this scaled
    // amount.
    const float p = Hand::POWER_FACTOR * val;
    auto legUp = [p](Leg* l) {
        if (l && l->state == Leg::State::Default) {
            // Clearing the opposite angle keeps a limb from swinging both ways at once.
            l->downAngle = 0;
            l->upAngle += p;
        }
    };
    auto legDown = [p](Leg* l) {
        if (l && l->state == Leg::State::Default) {
            l->upAngle = 0;
            l->downAngle += p;
        }
    };
    auto handDown = [p](Hand* h) {
        if (!h) return;
        h->upAngle = 0;
        h->downAngle += p;
    };
    // Sideways movement raises the limbs on one side and lowers the other: POWER_RIGHT lifts the
    // left pair. POWER_DOWN lifts both hands and leaves the legs alone.
    switch (dir) {
        case POWER_RIGHT:
            if (leftHand) leftHand->AddUpPower(val);
            handDown(rightHand);
            legUp(leftLeg);
            legDown(rightLeg);
            break;
        case POWER_LEFT:
            handDown(leftHand);
            if (rightHand) rightHand->AddUpPower(val);
            legDown(leftLeg);
            legUp(rightLeg);
            break;
        case POWER_DOWN:
            if (leftHand) leftHand->AddUpPower(val);
            if (rightHand) rightHand->AddUpPower(val);
            break;
        default:
            break;
    }
}

}  // namespace Game::Characters
