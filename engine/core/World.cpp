/*
 * Owns the node tree and drives the callbacks of the components attached to it. Register queues a
 * new component's id for its start and for the passes it receives; RunStarts starts the active
 * ones, and the update and late passes call only started, active components. Lists hold ids rather
 * than pointers, so an object destroyed in between resolves to null and is skipped. Destroy queues
 * an object for ProcessDestroys, while DestroyImmediate deletes in place. Both ways stop hosted
 * routines and run OnDisable before OnDestroy, then free the object.
 */
#include "engine/core/World.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace Engine {
namespace {
World* g_current = nullptr;
}

World::World() {
    g_current = this;
}

World::~World() {
    Clear();
    // Only the current world clears the pointer, so destroying an older world leaves a newer one
    // in place.
    if (g_current == this) g_current = nullptr;
}

World* World::Current() {
    return g_current;
}

Node* World::CreateNode(std::string name, Node* parent) {
    Node* n = new Node(*this, std::move(name));
    ++nodeCount_;
    n->parent_ = parent;
    if (parent) {
        parent->children_.push_back(n);
        n->activeInHierarchy_ = parent->activeInHierarchy_;
    } else {
        roots_.push_back(n);
    }
    return n;
}

Node* World::FindRoot(std::string_view name) const {
    for (Node* n : roots_)
        if (n->Name() == name) return n;
    return nullptr;
}

Node* World::Find(std::string_view path) const {
    size_t slash = path.find('/');
    // Without a slash, substr(0, npos) is the whole path, so the root itself is the answer.
    // "Canvas/UILayer/Menu" looks up root Canvas and passes "UILayer/Menu" on to it.
    Node* root = FindRoot(path.substr(0, slash));
    if (!root || slash == std::string_view::npos) return root;
    return root->Find(path.substr(slash + 1));
}

Node* World::Instantiate(const Node* source, Node* parent) {
    if (!source) return nullptr;
    // First the whole node tree, then the components, so that a component's Awake sees its children.
    std::vector<std::pair<const Node*, Node*>> pairs;
    auto copyTree = [&](auto& self, const Node* src, Node* dstParent) -> Node* {
        Node* n = CreateNode(src->Name(), dstParent);
        n->localPosition_ = src->localPosition_;
        n->localRotation_ = src->localRotation_;
        n->localScale_ = src->localScale_;
        n->layer_ = src->layer_;
        n->activeSelf_ = src->activeSelf_;
        // CreateNode took the parent's state alone; the copied activeSelf_ must be combined with
        // it. Parents are built first, so each child reads a final value.
        n->activeInHierarchy_ = src->activeSelf_ && (dstParent ? dstParent->activeInHierarchy_ : true);
        pairs.emplace_back(src, n);
        for (Node* c : src->children_)
            if (!c->destroyPending_) self(self, c, n);
        return n;
    };
    Node* copy = copyTree(copyTree, source, parent);
    for (auto& [src, dst] : pairs)
        for (Component* c : src->components_) {
            if (c->destroyPending_) continue;
            if (auto clone = c->Clone()) dst->AttachComponent(std::move(clone));
        }
    return copy;
}

void World::Register(Component* c) {
    c->creationSeq_ = nextSeq_++;
    pendingStart_.push_back(c->Id());
    if (c->receivesUpdate) updateList_.push_back(c->Id());
    if (c->receivesLateUpdate) lateList_.push_back(c->Id());
    focusList_.push_back(c->Id());
    if (c->executionOrder != 0) listsDirty_ = true;
}

void World::Destroy(Node* node) {
    if (!node || node->destroyPending_) return;
    node->destroyPending_ = true;
    pendingDestroyNodes_.push_back(node->Id());
}

void World::Destroy(Component* c) {
    if (!c || c->destroyPending_) return;
    // Ends its effects (contacts, drawing) at once; the object itself goes at the next processing.
    if (c->enabledCalled_) {
        // Cleared before the callback so that the later deletion does not call OnDisable a second
        // time.
        c->enabledCalled_ = false;
        c->OnDisable();
    }
    c->destroyPending_ = true;
    pendingDestroyComponents_.push_back(c->Id());
}

void World::DestroyImmediate(Node* node) {
    if (!node) return;
    DestroyNow(node);
}

void World::DestroyImmediate(Component* c) {
    if (!c) return;
    DestroyComponentNow(c);
}

// Works in full passes over the tree, so the OnDisable calls come before the first OnDestroy.
// Hosted routines stop before either, so none is left waiting on a component about to go.
void World::CollectDisableAndDestroy(Node* node) {
    // Disable everything first (contacts end with their exits while the tree is intact)...
    std::vector<Node*> all;
    auto walk = [&](auto& self, Node* n) -> void {
        all.push_back(n);
        for (Node* c : n->children_) self(self, c);
    };
    walk(walk, node);
    std::vector<ObjectId> hosts;
    for (Node* n : all)
        for (Component* c : n->components_) hosts.push_back(c->Id());
    RoutineScheduler::Get().StopHostedBy(hosts);
    for (Node* n : all)
        for (Component* c : std::vector<Component*>(n->components_))
            if (c->enabledCalled_) {
                c->enabledCalled_ = false;
                c->OnDisable();
            }
    // ...then the destruction callbacks.
    for (Node* n : all)
        for (Component* c : std::vector<Component*>(n->components_)) c->OnDestroy();
}

void World::DestroyNow(Node* node) {
    // Callbacks may destroy this node themselves, so it is kept by id and resolved again before
    // the pointer is used.
    ObjectId id = node->Id();
    CollectDisableAndDestroy(node);
    node = static_cast<Node*>(Object::Resolve(id));
    if (!node) return;  // a callback destroyed it already
    auto& list = node->parent_ ? node->parent_->children_ : roots_;
    list.erase(std::remove(list.begin(), list.end(), node), list.end());
    // Counted while the tree still exists: a node with two leaf children lowers nodeCount_ by 3.
    size_t count = 0;
    auto countTree = [&](auto& self, Node* n) -> void {
        ++count;
        for (Node* c : n->children_) self(self, c);
    };
    countTree(countTree, node);
    nodeCount_ -= count;
    delete node;
}

void World::DestroyComponentNow(Component* c) {
    ObjectId id = c->Id();
    RoutineScheduler::Get().StopHostedBy({id});
    if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->OnDisable();
    }
    c->OnDestroy();
    c = static_cast<Component*>(Object::Resolve(id));
    if (!c) return;
    Node* n = c->node_;
    n->components_.erase(std::remove(n->components_.begin(), n->components_.end(), c), n->components_.end());
    delete c;
}

void World::ProcessDestroys() {
    // Destructions requested by callbacks during processing are handled in the same call.
    while (!pendingDestroyNodes_.empty() || !pendingDestroyComponents_.empty()) {
        // Components go before nodes. If both a node and its component were queued, the node finds
        // the component already gone; an id whose object died earlier resolves to null.
        std::vector<ObjectId> comps;
        comps.swap(pendingDestroyComponents_);
        for (ObjectId id : comps)
            if (auto* c = static_cast<Component*>(Object::Resolve(id))) DestroyComponentNow(c);
        std::vector<ObjectId> nodes;
        nodes.swap(pendingDestroyNodes_);
        for (ObjectId id : nodes)
            if (auto* n = static_cast<Node*>(Object::Resolve(id))) DestroyNow(n);
    }
}

// Components registered from a Start callback go into the emptied pendingStart_ and wait for the
// next call. Those still inactive are put back ahead of them, preserving order.
void World::RunStarts() {
    std::vector<ObjectId> snapshot;
    snapshot.swap(pendingStart_);
    std::vector<ObjectId> keep;
    for (ObjectId id : snapshot) {
        auto* c = static_cast<Component*>(Object::Resolve(id));
        if (!c || c->started_) continue;
        if (!c->IsActiveAndAlive()) {
            keep.push_back(id);  // starts once its node becomes active
            continue;
        }
        c->started_ = true;
        c->Start();
    }
    keep.insert(keep.end(), pendingStart_.begin(), pendingStart_.end());
    pendingStart_.swap(keep);
}

void World::RunPass(std::vector<ObjectId>& list, bool late) {
    // Sorts by execution order, then creation: orders 5, -1 and 0 run as -1, 0, 5. Both lists are
    // sorted here because they share one flag.
    if (listsDirty_) {
        auto order = [](ObjectId id) {
            auto* c = static_cast<Component*>(Object::Resolve(id));
            return c ? std::pair<int, uint64_t>{c->executionOrder, c->creationSeq_}
                     : std::pair<int, uint64_t>{0, 0};
        };
        auto cmp = [&](ObjectId a, ObjectId b) { return order(a) < order(b); };
        std::stable_sort(updateList_.begin(), updateList_.end(), cmp);
        std::stable_sort(lateList_.begin(), lateList_.end(), cmp);
        listsDirty_ = false;
    }
    // The copy keeps the loop valid while callbacks register components; a newcomer is first seen
    // in the next pass of this list.
    std::vector<ObjectId> snapshot = list;
    bool sawDead = false;
    for (ObjectId id : snapshot) {
        auto* c = static_cast<Component*>(Object::Resolve(id));
        if (!c) {
            sawDead = true;
            continue;
        }
        if (!c->started_ || !c->IsActiveAndAlive()) continue;
        if (late)
            c->LateUpdate();
        else
            c->Update();
    }
    if (sawDead)
        list.erase(std::remove_if(list.begin(), list.end(), [](ObjectId id) { return !Object::Resolve(id); }),
                   list.end());
}

void World::RunUpdate() {
    RunPass(updateList_, false);
}
void World::RunLateUpdate() {
    RunPass(lateList_, true);
}

// Needs only an active component, not a started one, so the callback can arrive before Start.
void World::BroadcastFocus(bool focused) {
    std::vector<ObjectId> snapshot = focusList_;
    for (ObjectId id : snapshot)
        if (auto* c = static_cast<Component*>(Object::Resolve(id)))
            if (c->IsActiveAndAlive()) c->OnApplicationFocus(focused);
    focusList_.erase(std::remove_if(focusList_.begin(), focusList_.end(),
                                    [](ObjectId id) { return !Object::Resolve(id); }),
                     focusList_.end());
}

int World::AddStageHook(FrameStage stage, Hook hook, int order) {
    int id = nextHookId_++;
    hooks_.push_back({id, stage, order, std::move(hook)});
    // Keeps hooks grouped by stage, then by ascending order; the stable sort leaves equal ones in
    // the sequence they were added.
    std::stable_sort(hooks_.begin(), hooks_.end(), [](const StageHook& a, const StageHook& b) {
        return a.stage != b.stage ? int(a.stage) < int(b.stage) : a.order < b.order;
    });
    return id;
}

void World::RemoveStageHook(int id) {
    hooks_.erase(
        std::remove_if(hooks_.begin(), hooks_.end(), [id](const StageHook& h) { return h.id == id; }),
        hooks_.end());
}

void World::RunStage(FrameStage stage) {
    // Runs copies, so hooks may add or remove hooks; a hook removed by an earlier one in the same
    // stage still runs this time.
    std::vector<Hook> run;
    for (auto& h : hooks_)
        if (h.stage == stage) run.push_back(h.hook);
    for (auto& h : run) h();
}

void World::Clear() {
    // Queued destructions go first, then roots from the back; DestroyNow unlinks each root, which
    // is what ends the loop. Stage hooks stay registered.
    ProcessDestroys();
    while (!roots_.empty()) DestroyNow(roots_.back());
    pendingStart_.clear();
    updateList_.clear();
    lateList_.clear();
    focusList_.clear();
}

}  // namespace Engine
