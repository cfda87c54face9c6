// Base of everything attached to a node: engine parts (renderers, colliders, ...) and game behaviours.
#pragma once

#include <memory>

#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace Engine {

class Node;
class Collider;

class Component : public Object {
public:
    ~Component() override;

    Node* GetNode() const { return node_; }
    /// Whether the node is effectively active (itself and all its ancestors).
    bool IsActiveAndAlive() const;

    /// Callback kinds the world should deliver every frame. Set in the constructor of a subclass.
    bool receivesUpdate = false;
    bool receivesLateUpdate = false;
    /// Lower runs earlier inside the update and late passes; equal priorities keep creation order.
    int executionOrder = 0;

    // Callbacks, in the order of a component's life.
    virtual void Awake() {}  ///< inside AddComponent / instantiation, once the node is set
    virtual void Start() {}  ///< once, before the first Update or LateUpdate, never inside the add
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnEnable() {}   ///< the node became effectively active (also right after Awake if it is)
    virtual void OnDisable() {}  ///< the node stopped being effectively active (also before destruction)
    virtual void OnTriggerEnter(Collider* /*other*/) {}
    virtual void OnTriggerExit(Collider* /*other*/) {}
    virtual void OnLayerChanged() {}      ///< the node's own layer changed
    virtual void OnHierarchyChanged() {}  ///< the node or an ancestor was re-parented
    virtual void OnApplicationFocus(bool /*focused*/) {}
    virtual void OnDestroy() {}  ///< once, when the engine finally destroys the component or its node

    /// Copy of this component's configured values for template instantiation and node copies.
    /// Components that cannot be copied return nullptr (the copy simply lacks them).
    virtual std::unique_ptr<Component> Clone() const { return nullptr; }

    /// Starts a routine hosted by this component: it stops when the node is destroyed or deactivated.
    RoutineHandle StartRoutine(Co routine);
    void StopRoutine(RoutineHandle h);

    bool IsDestroyPending() const { return destroyPending_; }

private:
    friend class Node;
    friend class World;
    Node* node_ = nullptr;
    bool started_ = false;
    bool destroyPending_ = false;
    bool enabledCalled_ = false;  // OnEnable delivered and not yet matched by OnDisable
    uint64_t creationSeq_ = 0;
};

}  // namespace Engine
