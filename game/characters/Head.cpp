/*
 * Applies a character's head sprite, skipping an id already in place, and its tint, which is set
 * on every call.
 */
#include "game/characters/Head.h"

namespace Game::Characters {

Head::Head(Engine::Node* node) : CharacterComponent(node) {
    SetLocalZ("", -0.00001f);
}

void Head::SetHead(int id, const Engine::Node* copy) {
    if (id == headId) return;
    headId = id;
    ChangeSprite(copy);
}

void Head::SetColor(Engine::Color32 color) {
    ChangeSpriteColor(spriteRenderer.Get(), color);
}

}  // namespace Game::Characters
