// One of a character's two hair pieces, in front of or behind the head.
#pragma once

#include "game/characters/CharacterComponent.h"

namespace Game::Characters {

class Hair : public CharacterComponent {
public:
    enum class Dir { Front = 0, Back = 1 };

    Hair(Engine::Node* node, Dir dir);

    Dir dir;
    int hairId = -1;  ///< unset until the first look
    Engine::Color32 color;
    Engine::Vec3 originalScale{1, 1, 1};  ///< local scale at construction
    float originalAngle = 0;              ///< local z rotation at construction, degrees
    float hairHeight = 0;                 ///< top of the hair above the hair node, world units

    /// New variant; hairHeight = sprite node local y + half the drawn height.
    void SetHair(int id, const Engine::Node* copy);
    void SetHairColor(Engine::Color32 c);
    void SetHairVisible(bool visible);
    bool IsVisibled() const;
};

}  // namespace Game::Characters
