// The trunk of a character: skin, the front and back of its top, the print on the top and its pants.
#pragma once

#include "game/characters/CharacterComponent.h"

namespace Game::Characters {

class Body : public CharacterComponent {
public:
    /// Ids start unset (-1), so that the first look applied always draws, variant 0 included.
    explicit Body(Engine::Node* node);

    Engine::Handle<Engine::Node> tops;      ///< "Tops"
    Engine::Handle<Engine::Node> topsBack;  ///< "Tops/Back"
    Engine::Handle<Engine::Node> pants;     ///< "Pants"
    Engine::Handle<Engine::Node> topsIcon;  ///< "Tops/Icon"
    int bodyId = -1;
    int topsId = -1;
    int topsIconId = -1;
    int pantsId = -1;
    Engine::Color32 bodyColor;

    void SetBody(int id, const Engine::Node* copy, Engine::Color32 color);
    void SetColor(Engine::Color32 color);
    void SetTops(int id, const Engine::Node* copy, const Engine::Node* backCopy);
    /// 0 or less clears the print; otherwise the tops icon of that id from the bundle manager.
    void SetTopsIcon(int id);
    void SetPants(int id, const Engine::Node* copy);
};

}  // namespace Game::Characters
