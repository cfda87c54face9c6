// The pose of a character's four limbs (standing, seated, lying) and their swing while carried.
#pragma once

namespace Game::Characters {

class Hand;
class Leg;

class CharacterAnimator {
public:
    enum class AnimName { Idle = 0, Sit = 1, LieLeft = 2, LieRight = 3, LieCenter = 4 };

    /// Direction of AddPower: carried down, to the left, to the right.
    static constexpr int POWER_DOWN = 0;
    static constexpr int POWER_LEFT = 1;
    static constexpr int POWER_RIGHT = 2;

    CharacterAnimator(Hand* leftHand, Hand* rightHand, Leg* leftLeg, Leg* rightLeg);

    Hand* leftHand;
    Hand* rightHand;
    Leg* leftLeg;
    Leg* rightLeg;
    AnimName animName = AnimName::Idle;

    void ChangeAnimation(AnimName val);
    /// Swings the limbs by a movement of the carried character (only while standing).
    void AddPower(int dir, float val);
};

}  // namespace Game::Characters
