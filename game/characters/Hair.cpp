/*
 * Holds one hair piece's sprite, tint and visibility, and records the resting transform at
 * construction. Frame animation scales from that record, so it must be taken before the node is
 * first animated.
 */
#include "game/characters/Hair.h"

#include "engine/core/Node.h"
#include "engine/render/SpriteRenderer.h"

namespace Game::Characters {

Hair::Hair(Engine::Node* node, Dir d) : CharacterComponent(node), dir(d) {
    SetLocalZ("", d == Dir::Front ? -0.00004f : 0.00011f);
    if (node) {
        originalScale = node->LocalScale();
        originalAngle = node->LocalEulerZ();
    }
}

void Hair::SetHair(int id, const Engine::Node* copy) {
    if (id == hairId) return;
    hairId = id;
    ChangeSprite(copy);
    Engine::SpriteRenderer* r = spriteRenderer.Get();
    if (!r || !r->GetNode()) {
        hairHeight = 0;
        return;
    }
    // A sprite node at local y 0.5 drawn 1.2 high gives 0.5 + 0.6 = 1.1. Without a renderer the
    // height is 0.
    hairHeight = r->GetNode()->LocalPosition().y + r->WorldBounds().height * 0.5f;
}

void Hair::SetHairColor(Engine::Color32 c) {
    color = c;
    ChangeSpriteColor(spriteRenderer.Get(), c);
}

void Hair::SetHairVisible(bool visible) {
    Engine::Node* n = transform.Get();
    if (n && n->ActiveSelf() != visible) n->SetActive(visible);
}

bool Hair::IsVisibled() const {
    Engine::Node* n = transform.Get();
    return n && n->ActiveSelf();
}

}  // namespace Game::Characters
