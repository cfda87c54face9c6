/*
 * Checks when components receive their callbacks and when nodes and handles die. Probe components
 * append to a list held by the test, so order and count are compared in one go. Destroy only marks
 * a node and ProcessDestroys removes it, while DestroyImmediate does not wait. Start and Update
 * run when the test calls RunStarts and RunUpdate.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/World.h"

using namespace Engine;

namespace {
struct Probe : Component {
    std::vector<std::string>* events = nullptr;
    std::string tag;
    Probe(std::vector<std::string>* e, std::string t) : events(e), tag(std::move(t)) {
        // Asks for both kinds of update; LateUpdate is not overridden, so it would leave no entry
        // in the list.
        receivesUpdate = true;
        receivesLateUpdate = true;
    }
    void Start() override { events->push_back(tag + ".start"); }
    void Update() override { events->push_back(tag + ".update"); }
    void OnEnable() override { events->push_back(tag + ".enable"); }
    void OnDisable() override { events->push_back(tag + ".disable"); }
    void OnDestroy() override { events->push_back(tag + ".destroy"); }
};
}  // namespace

TEST(Lifetime, DeferredDestroyKeepsNodeFindableUntilProcessedThenHandlesReadNull) {
    std::vector<std::string> ev;  // outlives the world, whose end still reports to it
    World w;
    Node* root = w.CreateNode("root");
    Node* child = w.CreateNode("child", root);
    Probe* p = child->AddComponent<Probe>(&ev, "p");
    Handle<Node> hRoot(root), hChild(child);
    Handle<Probe> hProbe(p);

    w.Destroy(root);
    EXPECT_TRUE(hRoot);
    EXPECT_EQ(w.Find("root/child"), child);
    EXPECT_TRUE(root->IsDestroyPending());
    // Only root was passed to Destroy; the child counts as pending through its parent.
    EXPECT_TRUE(child->IsDestroyPendingInHierarchy());

    w.ProcessDestroys();
    EXPECT_FALSE(hRoot);
    EXPECT_FALSE(hChild);
    EXPECT_FALSE(hProbe);
    EXPECT_EQ(hProbe.Get(), nullptr);
    EXPECT_EQ(w.FindRoot("root"), nullptr);
    // No p.start, because RunStarts was never called before the node died.
    EXPECT_EQ((std::vector<std::string>{"p.enable", "p.disable", "p.destroy"}), ev);
}

TEST(Lifetime, ChildReparentedOutOfADyingNodeSurvives) {
    World w;
    Node* dying = w.CreateNode("dying");
    Node* effect = w.CreateNode("effect", dying);
    Node* pool = w.CreateNode("pool");
    Handle<Node> h(effect);
    w.Destroy(dying);
    // Moved after the mark but before the removal, so effect is no longer below dying when that
    // subtree goes.
    effect->SetParent(pool, false);
    w.ProcessDestroys();
    EXPECT_TRUE(h);
    EXPECT_EQ(pool->Child(0), effect);
}

TEST(Lifetime, HandlesOfAReusedSlotStayNull) {
    World w;
    Node* a = w.CreateNode("a");
    Handle<Node> h(a);
    // The id is copied now because the pointer dangles after DestroyImmediate.
    ObjectId old = a->Id();
    w.DestroyImmediate(a);
    Node* b = w.CreateNode("b");  // likely reuses the slot with a new generation
    EXPECT_FALSE(h);
    EXPECT_FALSE(b->Id() == old);
}

TEST(Lifetime, StartRunsBeforeFirstUpdateNeverInsideAddAndWaitsForActivation) {
    std::vector<std::string> ev;  // outlives the world, whose end still reports to it
    World w;
    Node* n = w.CreateNode("n");
    n->AddComponent<Probe>(&ev, "a");
    EXPECT_EQ((std::vector<std::string>{"a.enable"}), ev);
    Node* hidden = w.CreateNode("hidden");
    hidden->SetActive(false);
    hidden->AddComponent<Probe>(&ev, "b");
    w.RunStarts();
    w.RunUpdate();
    EXPECT_EQ((std::vector<std::string>{"a.enable", "a.start", "a.update"}), ev);
    ev.clear();
    hidden->SetActive(true);
    w.RunUpdate();  // not started yet: no update
    w.RunStarts();
    w.RunUpdate();
    EXPECT_EQ((std::vector<std::string>{"b.enable", "a.update", "b.start", "a.update", "b.update"}), ev);
}

TEST(Lifetime, DeactivatingAParentDisablesDescendantsOnce) {
    std::vector<std::string> ev;  // outlives the world, whose end still reports to it
    World w;
    Node* root = w.CreateNode("root");
    Node* mid = w.CreateNode("mid", root);
    mid->AddComponent<Probe>(&ev, "m");
    // Only changes of the active state in the hierarchy are reported: mid off disables, root off
    // changes nothing more, mid on is still under an inactive root, and root on enables.
    mid->SetActive(false);
    root->SetActive(false);
    mid->SetActive(true);  // still inactive in the hierarchy
    root->SetActive(true);
    EXPECT_EQ((std::vector<std::string>{"m.enable", "m.disable", "m.enable"}), ev);
}
