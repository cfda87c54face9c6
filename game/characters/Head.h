// The head of a character: its skin sprite and tint.
#pragma once

#include "game/characters/CharacterComponent.h"

namespace Game::Characters {

class Head : public CharacterComponent {
public:
    explicit Head(Engine::Node* node);

    int headId = -1;  ///< unset until the first look

    void SetHead(int id, const Engine::Node* copy);
    void SetColor(Engine::Color32 color);
};

}  // namespace Game::Characters
