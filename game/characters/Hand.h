// One arm of a character: upper and lower arm with their sleeves, the take point where a held item
// sits, the arm's pose, its swing while the character is carried and its reach toward a nearby item.
#pragma once

#include "game/characters/CharacterComponent.h"

namespace Game::Items {
class BaseItem;
}

namespace Game::Characters {

class Hand : public CharacterComponent {
public:
    enum class Dir { Left = 0, Right = 1 };
    enum class State { Default = 0, Take = 1, LieLeft = 2, LieRight = 3 };

    static constexpr float MOVE_SPEED = 180;             ///< degrees per second of swing
    static constexpr float POWER_FACTOR = 20;            ///< degrees per unit of power
    static constexpr float FOLLOW_ITEM_MOVE_SPEED = 90;  ///< degrees per second of the reach
    static constexpr float FOLLOW_ITEM_ANGLE = 50;       ///< upper-arm angle of the reach, degrees
    static constexpr float TAKE_UPPER_ANGELE = 30;
    static constexpr float TAKE_LOWER_ANGELE = 80;
    static constexpr float NORMAL_UPPER_ANGLE = 30;

    Hand(Engine::Node* node, Dir dir);

    Dir dir;
    State state = State::Default;
    Engine::Handle<Engine::Node> takePoint;  ///< "UpperArm/LowerArm/TakePoint"
    int clothingId = -1;                     ///< -1: none applied yet
    int bodyId = -1;
    Engine::Handle<Engine::Node> upperArm, upperArmClothing, lowerArm, lowerArmClothing;
    float upAngle = 0;      ///< pending rise, degrees
    float downAngle = 0;    ///< pending fall, degrees
    float upperAngle = 30;  ///< current upper-arm angle, degrees
    float normalUpperAngle = 30;
    float minUpperAngle = 10;
    float maxUpperAngle = 84;
    Engine::Handle<Items::BaseItem> targetItem;  ///< an item within reach
    Engine::Handle<Items::BaseItem> takeItem;    ///< the held item

    void SetBody(int id, const Engine::Node* upperCopy, const Engine::Node* lowerCopy, Engine::Color32 color);
    void SetColor(Engine::Color32 color);
    /// Each sleeve takes its copy's sprite and full local position; a missing copy clears it.
    void SetClothing(int id, const Engine::Node* upperCopy, const Engine::Node* lowerCopy);
    void SetTakeItem(Items::BaseItem* item);
    void SetUpperAngle(float angle);
    void AddUpPower(float val);
    void AddDownPower(float val);
    void ChangeState(State val);
    void Update(float dt);

private:
    void SetLowerArm(float angle, float xScale);
    static void SetSleeve(const Engine::Node* sleeve, const Engine::Node* copy);
};

}  // namespace Game::Characters
