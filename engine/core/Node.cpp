/*
 * Maintains the scene tree and the state that flows down it. A node sits in its parent's children_
 * or, without a parent, in the world's roots_, and the order of that list is the sibling order.
 * Transform setters store local values and mark the subtree dirty; LocalToWorld rebuilds the
 * cached world values on the next read, ancestors first. SetActive and SetParent pass activity
 * down the tree, which triggers the enable and disable callbacks.
 */
#include "engine/core/Node.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"

namespace Engine {

Node::Node(World& world, std::string name) : world_(&world), name_(std::move(name)) {}

// Children are deleted recursively, after this node's components. The node does not remove itself
// from its parent's list or from the roots.
Node::~Node() {
    for (Component* c : components_) delete c;
    components_.clear();
    for (Node* c : children_) delete c;
    children_.clear();
}

int Node::SiblingIndex() const {
    const auto& list = parent_ ? parent_->children_ : world_->roots_;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : int(it - list.begin());
}

void Node::SetSiblingIndex(int index) {
    auto& list = parent_ ? parent_->children_ : world_->roots_;
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end()) return;
    // The index refers to the list without this node: in A, B, C, moving A to 1 gives B, A, C.
    // Out-of-range values go to the nearest end.
    list.erase(it);
    index = std::clamp(index, 0, int(list.size()));
    list.insert(list.begin() + index, this);
}

void Node::SetAsLastSibling() {
    auto& list = parent_ ? parent_->children_ : world_->roots_;
    SetSiblingIndex(int(list.size()));
}

bool Node::IsChildOf(const Node* ancestor) const {
    for (const Node* n = this; n; n = n->parent_)
        if (n == ancestor) return true;
    return false;
}

void Node::SetParent(Node* parent, bool worldPositionStays) {
    if (parent == this || (parent && parent->IsChildOf(this))) return;  // would make a cycle
    // The world values must be read before relinking, because both calls walk the current parent_
    // chain.
    Affine world;
    float wantedSignX = 1;
    if (worldPositionStays) {
        world = LocalToWorld();
        Vec3 ws = LossyScale();
        Vec3 ps = parent ? parent->LossyScale() : Vec3{1, 1, 1};
        // The local x sign that yields the world sign under the new parent: a mirrored node under
        // an unmirrored parent needs -1, and under a mirrored one +1.
        wantedSignX = (ws.x < 0) != (ps.x < 0) ? -1.0f : 1.0f;
    }
    auto& oldList = parent_ ? parent_->children_ : world_->roots_;
    // Setting the same parent again also passes through here, so it moves the node to the end of
    // the list.
    oldList.erase(std::remove(oldList.begin(), oldList.end(), this), oldList.end());
    parent_ = parent;
    auto& newList = parent_ ? parent_->children_ : world_->roots_;
    newList.push_back(this);
    if (worldPositionStays) {
        // The drawn transform stays exactly what it was: local = parent^-1 x world, decomposed into
        // rotation about z and scale. Of the two decompositions of a mirrored matrix, the one whose
        // x-scale sign follows (world x-scale sign / parent x-scale sign) is kept, so a mirrored item
        // stays mirrored along x.
        Affine local = parent_ ? parent_->LocalToWorld().Inverse() * world : world;
        localPosition_ = local.t;
        // The first column is the rotated x axis times the x scale, so its length gives the size
        // of that scale and its direction the angle.
        float c0x = local.m[0][0], c0y = local.m[1][0];
        float det = local.m[0][0] * local.m[1][1] - local.m[0][1] * local.m[1][0];
        float sx = std::sqrt(c0x * c0x + c0y * c0y);
        float angle = std::atan2(c0y, c0x) * RAD2DEG;
        // Negating the x scale and turning by 180 degrees describes the same axis. For a local
        // matrix with diagonal (-2, 3), sx = 2 and angle = 180 become -2 and 360, which wraps to
        // 0; sy is then -6 / -2 = 3.
        if (wantedSignX < 0) {
            sx = -sx;
            angle += 180.0f;
        }
        // For rotation and scale the determinant is sx * sy, so the division also recovers the
        // sign of sy. A zero x scale leaves nothing to divide by.
        float sy = std::fabs(sx) > 1e-20f ? det / sx : local.m[1][1];
        localRotation_ = Quat::FromAngleZ(Repeat360(angle));
        localScale_ = {sx, sy, local.m[2][2]};
    }
    MarkWorldDirty();
    // A root counts as having an active parent. Activity is settled before OnHierarchyChanged
    // runs, so those callbacks see the new state.
    UpdateActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
    NotifyHierarchyChanged();
}

void Node::NotifyHierarchyChanged() {
    // Iterates over a copy, because a callback may attach components and so reallocate the list.
    for (Component* c : std::vector<Component*>(components_))
        if (!c->destroyPending_) c->OnHierarchyChanged();
    for (Node* ch : std::vector<Node*>(children_)) ch->NotifyHierarchyChanged();
}

Node* Node::FindChild(std::string_view name) const {
    for (Node* c : children_)
        if (c->name_ == name) return c;
    return nullptr;
}

Node* Node::Find(std::string_view path) const {
    const Node* n = this;
    size_t pos = 0;
    // A trailing slash leaves pos equal to the size, where substr still returns an empty segment.
    while (n && pos <= path.size()) {
        size_t slash = path.find('/', pos);
        std::string_view seg =
            path.substr(pos, slash == std::string_view::npos ? std::string_view::npos : slash - pos);
        // Empty segments are skipped: "a//b" equals "a/b", a leading slash stays relative to this
        // node, and an empty path returns the node itself.
        if (!seg.empty()) n = n->FindChild(seg);
        if (slash == std::string_view::npos) break;
        pos = slash + 1;
    }
    return const_cast<Node*>(n);
}

std::string Node::Path() const {
    std::string p = name_;
    for (const Node* n = parent_; n; n = n->parent_) p = n->name_ + "/" + p;
    return p;
}

void Node::MarkWorldDirty() {
    if (worldDirty_) return;  // descendants of a dirty node are dirty already
    worldDirty_ = true;
    for (Node* c : children_) c->MarkWorldDirty();
}

void Node::SetLocalPosition(Vec3 p) {
    localPosition_ = p;
    worldDirty_ = false;  // force the walk: children may be clean
    MarkWorldDirty();
}
void Node::SetLocalRotation(Quat q) {
    localRotation_ = q;
    worldDirty_ = false;
    MarkWorldDirty();
}
void Node::SetLocalScale(Vec3 s) {
    localScale_ = s;
    worldDirty_ = false;
    MarkWorldDirty();
}

// Reading a node cleans its ancestors first, so a clean node never has a dirty ancestor.
// MarkWorldDirty depends on this when it stops early.
const Affine& Node::LocalToWorld() const {
    if (worldDirty_) {
        Affine local = Affine::TRS(localPosition_, localRotation_, localScale_);
        if (parent_) {
            worldMatrix_ = parent_->LocalToWorld() * local;
            // Kept apart from the matrix, where scale and mirroring are mixed into the rotation.
            worldRotation_ = parent_->Rotation() * localRotation_;
        } else {
            worldMatrix_ = local;
            worldRotation_ = localRotation_;
        }
        worldDirty_ = false;
    }
    return worldMatrix_;
}

Quat Node::Rotation() const {
    // Called for its side effect of refreshing worldRotation_.
    LocalToWorld();
    return worldRotation_;
}

void Node::SetPosition(Vec3 w) {
    // If the parent's matrix can't be inverted, Inverse gives the identity and w is stored as the
    // local position.
    if (parent_)
        SetLocalPosition(parent_->LocalToWorld().Inverse().MulPoint(w));
    else
        SetLocalPosition(w);
}

void Node::SetRotation(Quat w) {
    // World rotation is parent * local, so the local one is the parent's inverse times w.
    SetLocalRotation(parent_ ? parent_->Rotation().Inverse() * w : w);
}

Vec3 Node::LossyScale() const {
    // Magnitudes are the lengths of the world axes; each sign is the product of the local signs along
    // the chain, so a mirrored parent reads negative whatever the rotations.
    const Affine& m = LocalToWorld();
    // The matrix alone can't tell: mirroring both axes looks the same as turning by 180 degrees.
    // Two negative x scales in the chain cancel out.
    float signX = 1, signY = 1;
    for (const Node* n = this; n; n = n->parent_) {
        if (n->localScale_.x < 0) signX = -signX;
        if (n->localScale_.y < 0) signY = -signY;
    }
    float sx = std::sqrt(m.m[0][0] * m.m[0][0] + m.m[1][0] * m.m[1][0]);
    float sy = std::sqrt(m.m[0][1] * m.m[0][1] + m.m[1][1] * m.m[1][1]);
    return {signX * sx, signY * sy, m.m[2][2]};
}

void Node::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    // Under an inactive parent this changes no effective state, so no callback runs.
    UpdateActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
}

void Node::UpdateActiveInHierarchy(bool parentActive) {
    bool now = parentActive && activeSelf_;
    if (now == activeInHierarchy_) {
        // Children may still differ when the node moved under another parent.
        for (Node* c : std::vector<Node*>(children_)) c->UpdateActiveInHierarchy(now);
        return;
    }
    activeInHierarchy_ = now;
    // Routines hosted by these components are stopped before OnDisable is called.
    if (!now) {
        std::vector<ObjectId> hosts;
        for (Component* c : components_) hosts.push_back(c->Id());
        RoutineScheduler::Get().StopHostedBy(hosts);
    }
    for (Component* c : std::vector<Component*>(components_)) {
        if (c->destroyPending_) continue;
        // enabledCalled_ keeps the callbacks paired: OnDisable runs only after an OnEnable, and
        // neither runs twice in a row.
        if (now && !c->enabledCalled_) {
            c->enabledCalled_ = true;
            c->OnEnable();
        } else if (!now && c->enabledCalled_) {
            c->enabledCalled_ = false;
            c->OnDisable();
        }
    }
    for (Node* c : std::vector<Node*>(children_)) c->UpdateActiveInHierarchy(now);
}

// Applies to this node only; children keep their layers.
void Node::SetLayer(int layer) {
    if (layer_ == layer) return;
    layer_ = layer;
    for (Component* c : std::vector<Component*>(components_))
        if (!c->destroyPending_) c->OnLayerChanged();
}

Component* Node::AttachComponent(std::unique_ptr<Component> c) {
    Component* raw = c.release();
    raw->node_ = this;
    components_.push_back(raw);
    world_->Register(raw);
    // Awake runs even on an inactive node, and only once the component is linked and registered.
    // It may change activity itself, so the conditions below are read afterwards.
    raw->Awake();
    if (activeInHierarchy_ && !raw->destroyPending_ && !raw->enabledCalled_) {
        raw->enabledCalled_ = true;
        raw->OnEnable();
    }
    return raw;
}

bool Node::IsDestroyPendingInHierarchy() const {
    for (const Node* n = this; n; n = n->parent_)
        if (n->destroyPending_) return true;
    return false;
}

}  // namespace Engine
