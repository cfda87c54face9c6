/*
 * Funnels changes to a collider's settings, shape, layer or body into Restart(), and answers
 * geometry questions from world pieces built anew on each call. Since Bounds() and OverlapPoint()
 * use neither the stored pieces nor the enabled flag, they also work on a disabled collider,
 * provided it has a node.
 */
#include "engine/physics/Collider.h"

#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

namespace Engine {
namespace {
uint64_t g_nextColliderSeq = 1;

Aabb PiecesBounds(const std::vector<ConvexPiece>& pieces, Vec2 fallback) {
    // A shape without pieces, such as an edge chain with no points, yields a zero-size box at the
    // fallback, the node's world position.
    if (pieces.empty()) return {fallback, fallback};
    Aabb b = pieces[0].Bounds();
    for (size_t i = 1; i < pieces.size(); ++i) b = b.Union(pieces[i].Bounds());
    return b;
}
}  // namespace

Collider::Collider() : seq_(g_nextColliderSeq++) {}

Collider::~Collider() {
    if (world_) world_->Detach(this);
}

void Collider::SetOffset(Vec2 offset) {
    if (offset == offset_) return;
    offset_ = offset;
    ShapeChanged();
}

void Collider::SetIsTrigger(bool trigger) {
    if (trigger == isTrigger_) return;
    isTrigger_ = trigger;
    Restart();
}

void Collider::SetEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    Restart();
}

void Collider::ShapeChanged() {
    shapeDirty_ = true;
    Restart();
}

// The flags are set before contacts end, because exit callbacks run inside this call and must find
// the collider already marked.
void Collider::Restart() {
    needsPairSearch_ = true;
    bodyDirty_ = true;
    if (world_) world_->EndContacts(this);
}

// Writes the fields directly, so no restart runs; the copy keeps its own sequence number and world
// bookkeeping.
void Collider::CopyBaseTo(Collider& copy) const {
    copy.offset_ = offset_;
    copy.isTrigger_ = isTrigger_;
    copy.enabled_ = enabled_;
}

Aabb Collider::Bounds() const {
    if (!GetNode()) return {};
    std::vector<ConvexPiece> pieces;
    const Affine& m = GetNode()->LocalToWorld();
    BuildWorldPieces(m, pieces);
    return PiecesBounds(pieces, {m.t.x, m.t.y});
}

bool Collider::OverlapPoint(Vec2 worldPoint) const {
    if (!GetNode()) return false;
    std::vector<ConvexPiece> pieces;
    BuildWorldPieces(GetNode()->LocalToWorld(), pieces);
    for (const ConvexPiece& p : pieces)
        if (Geometry::Contains(p, worldPoint)) return true;
    return false;
}

int Collider::Layer() const {
    return GetNode() ? GetNode()->Layer() : 0;
}

Node* Collider::BodyNode() const {
    return GetNode() ? Rigidbody2D::FindBodyNode(GetNode()) : nullptr;
}

Rigidbody2D* Collider::AttachedRigidbody() const {
    Node* n = BodyNode();
    if (!n) return nullptr;
    for (Component* c : n->Components())
        if (auto* b = dynamic_cast<Rigidbody2D*>(c))
            if (b->IsLive()) return b;
    return nullptr;
}

std::vector<Collider*> Collider::Contacts() const {
    std::vector<Collider*> out;
    // The list also holds pairs that are not touching, and this collider may be either side of a
    // pair.
    for (const ContactPair* p : pairs_)
        if (p->touching) out.push_back(p->a == this ? p->b : p->a);
    return out;
}

void Collider::OnEnable() {
    PhysicsWorld::For(GetNode()->GetWorld()).Add(this);
}

void Collider::OnDisable() {
    if (world_) world_->Remove(this);
}

void Collider::OnLayerChanged() {
    Restart();
}

void Collider::OnHierarchyChanged() {
    if (!world_) return;
    Node* body = Rigidbody2D::FindBodyNode(GetNode());
    // Moving within the hierarchy under the same body keeps the contacts, unless the stored body
    // is already marked stale.
    if (bodyDirty_ || !(body_ == body)) Restart();
}

}  // namespace Engine
