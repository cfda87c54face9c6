// A named node of the scene tree: transform, activity, layer, ordered children and components.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace Engine {

class World;

class Node final : public Object {
public:
    // ---- identity ----
    const std::string& Name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    World& GetWorld() const { return *world_; }

    // ---- hierarchy ----
    Node* Parent() const { return parent_; }
    size_t ChildCount() const { return children_.size(); }
    Node* Child(size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
    const std::vector<Node*>& Children() const { return children_; }
    int SiblingIndex() const;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();
    /// Moves this node under parent (nullptr: a root). worldPositionStays keeps the drawn world
    /// transform (position, orientation, scale); otherwise the local values are kept as they are.
    /// The node becomes the last child.
    void SetParent(Node* parent, bool worldPositionStays = true);
    bool IsChildOf(const Node* ancestor) const;  ///< true for itself too
    /// Slash-separated path relative to this node; each segment is the first child with exactly that
    /// name. Inactive nodes are found too. Missing: nullptr.
    Node* Find(std::string_view path) const;
    /// First direct child with that name, or nullptr.
    Node* FindChild(std::string_view name) const;
    /// Path from the root, for logs and dumps.
    std::string Path() const;

    // ---- local transform ----
    Vec3 LocalPosition() const { return localPosition_; }
    void SetLocalPosition(Vec3 p);
    Quat LocalRotation() const { return localRotation_; }
    void SetLocalRotation(Quat q);
    /// Local rotation about z in degrees, in [0, 360).
    float LocalEulerZ() const { return localRotation_.AngleZ(); }
    void SetLocalEulerZ(float degrees) { SetLocalRotation(Quat::FromAngleZ(degrees)); }
    Vec3 LocalScale() const { return localScale_; }
    void SetLocalScale(Vec3 s);

    // ---- world transform ----
    const Affine& LocalToWorld() const;
    Affine WorldToLocal() const { return LocalToWorld().Inverse(); }
    Vec3 Position() const { return LocalToWorld().t; }
    void SetPosition(Vec3 world);
    /// Product of the local rotations of the chain (scale and mirroring excluded).
    Quat Rotation() const;
    void SetRotation(Quat world);
    float EulerZ() const { return Rotation().AngleZ(); }
    void SetEulerZ(float degrees) { SetRotation(Quat::FromAngleZ(degrees)); }
    /// World scale: lengths of the world x and y axes, each signed by the product of the local scale
    /// signs along the chain (a node under a mirrored parent reads a negative x-scale).
    Vec3 LossyScale() const;
    Vec3 TransformPoint(Vec3 local) const { return LocalToWorld().MulPoint(local); }
    Vec3 InverseTransformPoint(Vec3 world) const { return WorldToLocal().MulPoint(world); }

    // ---- activity and layer ----
    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    int Layer() const { return layer_; }
    void SetLayer(int layer);

    // ---- components ----
    const std::vector<Component*>& Components() const { return components_; }
    template <class T, class... Args>
    T* AddComponent(Args&&... args) {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        AttachComponent(std::move(c));
        return raw;
    }
    /// Attaches an already built component (template instantiation, copies).
    Component* AttachComponent(std::unique_ptr<Component> c);
    template <class T>
    T* GetComponent() const {
        for (Component* c : components_)
            if (!c->IsDestroyPending())
                if (auto* t = dynamic_cast<T*>(c)) return t;
        return nullptr;
    }
    template <class T>
    void GetComponents(std::vector<T*>& out) const {
        for (Component* c : components_)
            if (!c->IsDestroyPending())
                if (auto* t = dynamic_cast<T*>(c)) out.push_back(t);
    }
    /// Components of type T on this node and its descendants, in pre-order.
    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive) const {
        if (!includeInactive && !activeInHierarchy_) return;
        GetComponents(out);
        for (Node* c : children_) c->GetComponentsInChildren(out, includeInactive);
    }
    template <class T>
    T* GetComponentInChildren(bool includeInactive) const {
        std::vector<T*> v;
        GetComponentsInChildren(v, includeInactive);
        return v.empty() ? nullptr : v.front();
    }
    template <class T>
    T* GetComponentInParent() const {
        for (const Node* n = this; n; n = n->parent_)
            if (T* t = n->GetComponent<T>()) return t;
        return nullptr;
    }

    bool IsDestroyPending() const { return destroyPending_; }
    /// True when this node or an ancestor waits for deferred destruction.
    bool IsDestroyPendingInHierarchy() const;

    ~Node() override;

private:
    friend class World;
    Node(World& world, std::string name);
    void MarkWorldDirty();
    void UpdateActiveInHierarchy(bool parentActive);
    void NotifyHierarchyChanged();

    World* world_;
    std::string name_;
    Node* parent_ = nullptr;
    std::vector<Node*> children_;         // owned
    std::vector<Component*> components_;  // owned
    Vec3 localPosition_;
    Quat localRotation_;
    Vec3 localScale_{1, 1, 1};
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyPending_ = false;
    int layer_ = 0;
    mutable bool worldDirty_ = true;
    mutable Affine worldMatrix_;
    mutable Quat worldRotation_;
};

}  // namespace Engine
