// Base of the 2D colliders. A collider is a shape in its node's local units; its world shape is the
// node's full world transform applied to it (rotation, mirroring and, under rotated parents with
// non-uniform scale, skew). Its layer is its node's layer. It belongs to the nearest node at or above
// its own that carries a Rigidbody2D (its body), and it takes part in trigger contacts and queries
// while it is enabled, its node is effectively active and not waiting to be destroyed.
//
// Changing the trigger flag, the enabled flag, the shape, the node's layer, activity or body ends the
// collider's contacts at once (exit callbacks from inside the call); pairs that still qualify are found
// again as new contacts at the next trigger step.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/physics/Geometry.h"

namespace Engine {

class PhysicsWorld;
class Rigidbody2D;
struct ContactPair;

class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    /// Centre of the shape in node-local units.
    Vec2 Offset() const { return offset_; }
    void SetOffset(Vec2 offset);
    /// Trigger colliders make contacts with every collider they touch; two solid ones never do.
    bool IsTrigger() const { return isTrigger_; }
    void SetIsTrigger(bool trigger);
    /// A disabled collider is in no contact and no query (its shape values stay readable).
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);

    /// Whether this is a BoxCollider.
    virtual bool IsBox() const { return false; }
    /// World-space box around the shape under the node's current transform (also when disabled).
    Aabb Bounds() const;
    /// Whether the world point lies in the shape under the current transform (boundary included).
    bool OverlapPoint(Vec2 worldPoint) const;
    /// The layer of the collider's node.
    int Layer() const;
    /// The node of the nearest Rigidbody2D at or above this collider's node, now; nullptr: no body.
    Node* BodyNode() const;
    Rigidbody2D* AttachedRigidbody() const;
    /// Order of creation among all colliders (copies count as new colliders); breaks ties in queries
    /// and orders contact callbacks.
    uint64_t CreationSeq() const { return seq_; }
    /// Colliders this one is in contact with now (from the last trigger step and later changes).
    std::vector<Collider*> Contacts() const;

    /// Appends the world pieces of the shape under the transform m.
    virtual void BuildWorldPieces(const Affine& m, std::vector<ConvexPiece>& out) const = 0;

    void OnEnable() override;
    void OnDisable() override;
    void OnLayerChanged() override;
    void OnHierarchyChanged() override;

protected:
    /// Subclasses call this whenever their shape values changed: contacts restart.
    void ShapeChanged();
    /// Copies offset, trigger and enabled flags into a copy of this collider.
    void CopyBaseTo(Collider& copy) const;

private:
    friend class PhysicsWorld;
    friend class Rigidbody2D;
    /// Ends every contact now and looks for pairs again at the next step.
    void Restart();

    Vec2 offset_;
    bool isTrigger_ = false;
    bool enabled_ = true;
    uint64_t seq_ = 0;

    // Bookkeeping of the physics world while registered (node effectively active).
    PhysicsWorld* world_ = nullptr;
    int registryIndex_ = -1;
    int proxy_ = -1;
    std::vector<ConvexPiece> pieces_;
    Aabb aabb_;
    float cachedMatrix_[6] = {};
    bool shapeDirty_ = true;
    uint32_t shapeVersion_ = 0;
    bool needsPairSearch_ = false;
    bool bodyDirty_ = true;
    Handle<Node> body_;
    bool stepAlive_ = false;
    bool badTransformLogged_ = false;
    std::vector<ContactPair*> pairs_;
};

}  // namespace Engine
