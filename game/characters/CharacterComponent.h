// Base of the plain objects that wrap the nodes of a character's rig (body, head, face, hair, arms,
// legs). Every look change copies a sprite from a variant node of the shared character library; the
// rig nodes that receive it keep their renderer on a child "Sprite".
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/render/SpriteRenderer.h"

namespace Game::Characters {

class CharacterComponent {
public:
    explicit CharacterComponent(Engine::Node* node);
    virtual ~CharacterComponent() = default;

    Engine::Handle<Engine::Node> transform;  ///< the part's node
    Engine::Handle<Engine::SpriteRenderer>
        spriteRenderer;  ///< renderer of the node's child "Sprite", or none

    /// The renderer on trans's child "Sprite", or nullptr.
    static Engine::SpriteRenderer* SpriteOf(const Engine::Node* trans);
    /// The renderer on copy itself, or nullptr.
    static Engine::SpriteRenderer* RendererOf(const Engine::Node* copy);

    /// Own renderer takes copy's sprite (a missing copy clears it).
    void ChangeSprite(const Engine::Node* copy);
    /// The renderer of trans's "Sprite" takes copy's sprite.
    static void ChangeSprite(const Engine::Node* trans, const Engine::Node* copy);
    /// target takes copySprite's sprite and its node's local x/y (z 0); a missing copySprite clears it.
    static void ChangeSprite(Engine::SpriteRenderer* target, const Engine::SpriteRenderer* copySprite);
    static void ChangeSpriteColor(const Engine::Node* trans, Engine::Color32 color);
    static void ChangeSpriteColor(Engine::SpriteRenderer* renderer, Engine::Color32 color);

protected:
    /// Sets the local z of the node at path below the part (the part's node itself for an empty path).
    void SetLocalZ(const char* path, float z);
    Engine::Node* Child(const char* path) const;
};

}  // namespace Game::Characters
