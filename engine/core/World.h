// The world: every node of the running game, the component passes of a frame, deferred destruction,
// and hooks through which engine systems (physics, tweens, drawing, store) take their turn in a frame.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Node.h"

namespace Engine {

/// Points of the frame where systems run; see Application::RunFrame for the whole order.
enum class FrameStage {
    Physics,      ///< trigger step, before start callbacks and the update pass
    UpdateBegin,  ///< UI event dispatch, first thing of the update pass
    UpdateEnd,    ///< tweens, last thing of the update pass
    LateEnd,      ///< scroll views, last thing of the late pass
    Particles,    ///< particle simulation and audio bookkeeping
    Render,       ///< world pass then interface pass
    FrameEnd,     ///< after the end-of-frame routines: store commit
    FocusLost,    ///< right after the focus-lost callbacks: synchronous store commit
    Shutdown,     ///< the application is about to quit
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    /// The world created last (the engine runs one world at a time).
    static World* Current();

    Node* CreateNode(std::string name, Node* parent = nullptr);
    const std::vector<Node*>& Roots() const { return roots_; }
    Node* FindRoot(std::string_view name) const;
    /// Path whose first segment names a root node ("Canvas/UILayer").
    Node* Find(std::string_view path) const;

    /// Deep copy of source (names, child order, active flags, layers, local transforms and every
    /// component that can be copied) as the last child of parent, keeping the copy's local values.
    Node* Instantiate(const Node* source, Node* parent);

    /// Deferred destruction: processed after the late pass and after the end-of-frame routines.
    void Destroy(Node* node);
    void Destroy(Component* component);
    /// Destroys at once (callbacks run first).
    void DestroyImmediate(Node* node);
    void DestroyImmediate(Component* component);
    void ProcessDestroys();

    // ---- passes (called by the application) ----
    void RunStarts();
    void RunUpdate();
    void RunLateUpdate();
    void BroadcastFocus(bool focused);

    // ---- stage hooks ----
    using Hook = std::function<void()>;
    int AddStageHook(FrameStage stage, Hook hook, int order = 0);
    void RemoveStageHook(int id);
    void RunStage(FrameStage stage);

    /// Destroys every node immediately (end of run and between tests).
    void Clear();

    size_t NodeCount() const { return nodeCount_; }

private:
    friend class Node;
    friend class Component;
    void Register(Component* c);
    void DestroyNow(Node* node);
    void DestroyComponentNow(Component* c);
    void CollectDisableAndDestroy(Node* node);
    void RunPass(std::vector<ObjectId>& list, bool late);

    std::vector<Node*> roots_;
    std::vector<ObjectId> updateList_;
    std::vector<ObjectId> lateList_;
    std::vector<ObjectId> pendingStart_;
    std::vector<ObjectId> focusList_;
    std::vector<ObjectId> pendingDestroyNodes_;
    std::vector<ObjectId> pendingDestroyComponents_;
    struct StageHook {
        int id;
        FrameStage stage;
        int order;
        Hook hook;
    };
    std::vector<StageHook> hooks_;
    int nextHookId_ = 1;
    uint64_t nextSeq_ = 1;
    size_t nodeCount_ = 0;
    bool listsDirty_ = false;
};

}  // namespace Engine
