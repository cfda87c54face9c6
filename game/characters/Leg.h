// One leg of a character: upper and lower leg with trouser pieces and a shoe, the leg's pose, its
// swing while carried, and the seats under it while the character is carried (its sit targets).
#pragma once

#include <vector>

#include "game/characters/CharacterComponent.h"

namespace Game::Items {
class BaseItem;
}

namespace Game::Characters {

class Leg : public CharacterComponent {
public:
    enum class Dir { Left = 0, Right = 1 };
    enum class State { Default = 0, ReadyToSit = 1, Sit = 2, LieLeft = 3, LieRight = 4 };

    static constexpr float MOVE_SPEED = 240;   ///< degrees per second of swing
    static constexpr float POWER_FACTOR = 20;  ///< degrees per unit of power
    static constexpr float LIE_LEFT_UPPER_ANGLE = 20;
    static constexpr float LIE_LEFT_LOWER_ANGLE = 30;

    Leg(Engine::Node* node, Dir dir);

    Dir dir;
    State state = State::Default;
    std::vector<Engine::Handle<Items::BaseItem>> targetList;  ///< seats under the leg
    int clothingId = -1, shoesId = -1, bodyId = -1;           ///< -1: none applied yet
    Engine::Handle<Engine::Node> upperLeg, upperLegClothing, lowerLeg, lowerLegClothing, shoe;
    float upAngle = 0, downAngle = 0;
    float upperAngle = 0;
    float normalUpperAngle = 0;
    float minUpperAngle = -30;
    float maxUpperAngle = 30;

    void SetBody(int id, const Engine::Node* upperCopy, const Engine::Node* lowerCopy, Engine::Color32 color);
    void SetColor(Engine::Color32 color);
    void SetClothing(int id, const Engine::Node* upperCopy, const Engine::Node* lowerCopy);
    void SetShoes(int id, const Engine::Node* copy);
    void AddTargetItem(Items::BaseItem* item);
    void RemoveTargetItem(Items::BaseItem* item);
    /// The first live sit target, or nullptr.
    Items::BaseItem* FirstTarget() const;
    void AddUpPower(float val);
    void AddDownPower(float val);
    /// The leg's collider is a trigger (carried) or solid.
    void SetTrigerEnabled(bool val);
    void ChangeState(State val);
    void Update(float dt);

private:
    void SetUpperAngle(float angle);
    void SetPose(float upper, float lower, bool mirrorLower);
};

}  // namespace Game::Characters
