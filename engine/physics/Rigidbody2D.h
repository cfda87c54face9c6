// A kinematic 2D body. Nothing is simulated: no gravity, no velocity, no collision response. Its
// presence makes its node a body: every collider at or below the node, up to the next body, belongs
// to it. Colliders of one body never make contacts with each other, and a contact needs at least one
// collider that belongs to a body. Adding or removing a body restarts the contacts of the colliders
// whose body it is (those below it up to any nested body).
#pragma once

#include <memory>

#include "engine/core/Component.h"

namespace Engine {

class Node;

class Rigidbody2D final : public Component {
public:
    enum class BodyType {
        Kinematic,  ///< moved only by its node's transform (the only kind)
    };
    BodyType Type() const { return BodyType::Kinematic; }

    /// Whether this body still defines membership (false once it is being removed).
    bool IsLive() const { return !dying_ && !IsDestroyPending(); }

    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;
    std::unique_ptr<Component> Clone() const override;

    /// The node of the nearest live body at or above node, or nullptr.
    static Node* FindBodyNode(const Node* node);

private:
    void RestartColliders();
    bool dying_ = false;
};

}  // namespace Engine
