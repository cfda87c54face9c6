/*
 * Shared helpers for body parts, which find child nodes and copy looks onto them. A part's own
 * renderer sits on its "Sprite" child, whereas a template node to copy from carries the renderer
 * itself. Missing nodes or renderers give null, which the setters accept.
 */
#include "game/characters/CharacterComponent.h"

#include "engine/core/Node.h"
#include "engine/render/SpriteRenderer.h"

namespace Game::Characters {

CharacterComponent::CharacterComponent(Engine::Node* node)
    : transform(node), spriteRenderer(SpriteOf(node)) {}

Engine::SpriteRenderer* CharacterComponent::SpriteOf(const Engine::Node* trans) {
    Engine::Node* s = trans ? trans->FindChild("Sprite") : nullptr;
    return s ? s->GetComponent<Engine::SpriteRenderer>() : nullptr;
}

Engine::SpriteRenderer* CharacterComponent::RendererOf(const Engine::Node* copy) {
    return copy ? copy->GetComponent<Engine::SpriteRenderer>() : nullptr;
}

void CharacterComponent::ChangeSprite(const Engine::Node* copy) {
    ChangeSprite(spriteRenderer.Get(), RendererOf(copy));
}

void CharacterComponent::ChangeSprite(const Engine::Node* trans, const Engine::Node* copy) {
    ChangeSprite(SpriteOf(trans), RendererOf(copy));
}

void CharacterComponent::ChangeSprite(Engine::SpriteRenderer* target,
                                      const Engine::SpriteRenderer* copySprite) {
    if (!target) return;
    // No source means an empty look: the sprite is cleared and the position stays.
    if (!copySprite) {
        target->SetSprite(nullptr);
        return;
    }
    target->SetSprite(copySprite->GetSprite());
    Engine::Node* n = target->GetNode();
    const Engine::Node* from = copySprite->GetNode();
    if (n && from) {
        const Engine::Vec3 p = from->LocalPosition();
        // The offset comes from the template but z is reset, so depth is governed by the parent
        // nodes, such as those Body places with SetLocalZ.
        n->SetLocalPosition({p.x, p.y, 0});
    }
}

void CharacterComponent::ChangeSpriteColor(const Engine::Node* trans, Engine::Color32 color) {
    ChangeSpriteColor(SpriteOf(trans), color);
}

void CharacterComponent::ChangeSpriteColor(Engine::SpriteRenderer* renderer, Engine::Color32 color) {
    if (renderer) renderer->SetColor(color);
}

Engine::Node* CharacterComponent::Child(const char* path) const {
    Engine::Node* n = transform.Get();
    if (!n) return nullptr;
    // A null or empty path means the part's own node.
    return path && *path ? n->Find(path) : n;
}

void CharacterComponent::SetLocalZ(const char* path, float z) {
    if (Engine::Node* n = Child(path)) {
        // Keeps x and y, so only the drawing depth changes.
        const Engine::Vec3 p = n->LocalPosition();
        n->SetLocalPosition({p.x, p.y, z});
    }
}

}  // namespace Game::Characters
