#include "engine/physics/Rigidbody2D.h"

#include "engine/core/Node.h"
#include "engine/physics/Collider.h"

namespace Engine {

void Rigidbody2D::RestartColliders() {
    Node* root = GetNode();
    if (!root) return;
    // The colliders whose body this is: the subtree down to (not into) nested bodies, whose colliders
    // keep belonging to them.
    std::vector<Handle<Collider>> handles;
    auto walk = [&](auto& self, Node* n) -> void {
        if (n != root && FindBodyNode(n) == n) return;
        for (Component* c : n->Components())
            if (auto* col = dynamic_cast<Collider*>(c))
                if (!col->IsDestroyPending()) handles.emplace_back(col);
        for (Node* child : n->Children()) self(self, child);
    };
    walk(walk, root);
    // Exit callbacks may change the tree: go by handle.
    for (const Handle<Collider>& h : handles)
        if (Collider* c = h.Get()) c->Restart();
}

void Rigidbody2D::Awake() {
    RestartColliders();
}

void Rigidbody2D::OnDisable() {
    // Removal (Destroy) disables first; deactivation of the node ends the colliders' contacts anyway.
    RestartColliders();
}

void Rigidbody2D::OnDestroy() {
    dying_ = true;
    RestartColliders();
}

std::unique_ptr<Component> Rigidbody2D::Clone() const {
    return std::make_unique<Rigidbody2D>();
}

Node* Rigidbody2D::FindBodyNode(const Node* node) {
    for (const Node* n = node; n; n = n->Parent())
        for (Component* c : n->Components())
            if (auto* b = dynamic_cast<Rigidbody2D*>(c))
                if (b->IsLive()) return const_cast<Node*>(n);
    return nullptr;
}

}  // namespace Engine
