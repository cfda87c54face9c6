// Trigger contacts: who qualifies, who is told, when contacts end and restart, callback order, and
// handlers that change the physics from inside a callback.
#include "PhysicsFixture.h"

using namespace Engine;
using PhysicsTest::Calls;
using PhysicsTest::Recorder;

namespace {

// A call reads as the recorder's name, "+" for an enter or "-" for an exit, and the other
// collider's node: "A+B" means that A was told it met B. In BoxNode the first flag makes the box a
// trigger and the second gives the node a body of its own.
class Contacts : public PhysicsTest::Fixture {};

// 0: no body; 1: under body X; 2: under body Y.
struct PairCase {
    const char* name;
    bool aTrigger, bTrigger;
    int aBody, bBody;
    int aLayer, bLayer;
    bool meet;
};

// X and Y carry the bodies and have no colliders themselves; a case chooses which of them, if any,
// is the parent of A and B.
class PairRules : public PhysicsTest::Fixture, public ::testing::WithParamInterface<PairCase> {};

TEST_P(PairRules, WhoMeets) {
    const PairCase& c = GetParam();
    Node* x = world.CreateNode("X");
    x->AddComponent<Rigidbody2D>();
    Node* y = world.CreateNode("Y");
    y->AddComponent<Rigidbody2D>();
    auto parentOf = [&](int body) { return body == 1 ? x : body == 2 ? y : nullptr; };
    Node* a = BoxNode("A", {0, 0}, {1, 1}, c.aTrigger, false, parentOf(c.aBody));
    // A spans x from -0.5 to 0.5 and B starts at 0.4, so the boxes overlap by 0.1 in each case and
    // only the rules decide.
    Node* b = BoxNode("B", {0.9f, 0}, {1, 1}, c.bTrigger, false, parentOf(c.bBody));
    // Layers are set before the first step, so the change has no contact to restart.
    a->SetLayer(c.aLayer);
    b->SetLayer(c.bLayer);
    Step();
    EXPECT_EQ(Take(), (c.meet ? Calls{"A+B", "B+A"} : Calls{}));
    EXPECT_EQ(Physics().ContactCount(), c.meet ? 1u : 0u);
}

// Together the cases say that a pair meets when at least one side is a trigger, at least one side
// has a body and the two do not share a body. The layers make no difference, as the pair 0 and 31
// shows.
INSTANTIATE_TEST_SUITE_P(
    Rules, PairRules,
    ::testing::Values(PairCase{"TriggerMeetsSolidKinematicItem", true, false, 1, 2, 9, 9, true},
                      PairCase{"TwoKinematicTriggers", true, true, 1, 2, 9, 9, true},
                      PairCase{"SolidPairNever", false, false, 1, 2, 9, 9, false},
                      PairCase{"BodylessPairNever", true, true, 0, 0, 9, 9, false},
                      PairCase{"TriggerBodyAgainstBodylessSolid", true, false, 1, 0, 9, 8, true},
                      PairCase{"SolidBodyAgainstBodylessTrigger", false, true, 1, 0, 9, 11, true},
                      PairCase{"SameBodyNever", true, true, 1, 1, 9, 11, false},
                      PairCase{"EveryLayerPairTakesPart", true, false, 1, 2, 0, 31, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Contacts, TouchingEdgesCountAndSeparationEnds) {
    Node* a = BoxNode("A", {0, 0}, {1, 1}, true, true);
    BoxNode("B", {1, 0}, {1, 1}, false, true);  // shares the edge x = 0.5
    Step();
    EXPECT_EQ(Take(), (Calls{"A+B", "B+A"}));
    Step();
    EXPECT_EQ(Take(), Calls{}) << "a lasting contact is reported once";
    // A's right edge moves from 0.5 to 0.49, so a gap of 0.01 is enough to end the contact.
    a->SetLocalPosition({-0.01f, 0, 0});
    Step();
    EXPECT_EQ(Take(), (Calls{"A-B", "B-A"}));
    a->SetLocalPosition({5, 0, 0});  // far: leaves the broad phase's fat boxes too
    Step();
    // A's right edge is now at 0.7, well inside B, so coming back from far away must be found
    // anew.
    a->SetLocalPosition({0.2f, 0, 0});
    Step();
    EXPECT_EQ(Take(), (Calls{"A+B", "B+A"}));
}

TEST_F(Contacts, OwnNodeThenBodyNodeAreTold) {
    Node* cup = world.CreateNode("Cup");
    cup->AddComponent<Rigidbody2D>();
    cup->AddComponent<Recorder>(&log, "Cup");
    Node* model = world.CreateNode("Model", cup);
    AddBox(model, {1, 1}, true);
    Node* table = world.CreateNode("Table");
    Node* area = world.CreateNode("Area", table);
    // This box has neither a body nor a recorder on its parent, so Table is not told anything.
    AddBox(area, {2, 1}, false);
    Step();
    // The older collider (Model) is told first, on its node and then its body's node.
    EXPECT_EQ(Take(), (Calls{"Model+Area", "Cup+Area", "Area+Model"}));
    // A collider on the body node itself is told once.
    Node* lid = BoxNode("Lid", {0.9f, 0}, {0.2f, 0.2f}, true, true);  // on Area, clear of Model
    // Lid spans x from 0.8 to 1.0, inside Area's -1 to 1 but beyond Model's 0.5. Both recorders on
    // its node are told, in the order they were added.
    lid->AddComponent<Recorder>(&log, "LidAgain");
    Step();
    EXPECT_EQ(Take(), (Calls{"Area+Lid", "Lid+Area", "LidAgain+Area"}));
}

// The cup rests on its table (solid body collider); touch-down makes it a trigger, which restarts its
// contacts: the table is entered again at the next step, whatever the table area's own flag.
TEST_F(Contacts, PickedUpItemSeesItsTableAgainAfterBecomingTrigger) {
    for (bool areaIsTrigger : {true, false}) {
        SCOPED_TRACE(areaIsTrigger ? "trigger area" : "solid area");
        world.Clear();
        // Cleared after the world, so that calls caused by the clearing itself do not leak into
        // this pass.
        log.clear();
        Node* table = world.CreateNode("Table");
        Node* area = world.CreateNode("Area", table);
        area->SetLayer(11);
        AddBox(area, {3, 0.5f}, areaIsTrigger);
        Node* cup = world.CreateNode("Cup");
        cup->AddComponent<Rigidbody2D>();
        cup->AddComponent<Recorder>(&log, "Cup");
        Node* model = world.CreateNode("Model", cup);
        model->SetLayer(9);
        // The last argument leaves this box without a recorder, so the cup hears of its contacts
        // only as the node of the body.
        auto* coll = AddBox(model, {0.5f, 0.5f}, false, false);
        // The cup's box now reaches down to 0.4 - 0.25 = 0.15 while the area's top is at 0.25, so
        // they overlap by 0.1.
        cup->SetLocalPosition({0, 0.4f, 0});
        Step();
        // With a solid area both sides are solid, so there is no contact yet and nothing to end
        // when the flag changes below.
        EXPECT_EQ(Take(), (areaIsTrigger ? Calls{"Area+Model", "Cup+Area"} : Calls{}));

        coll->SetIsTrigger(true);
        EXPECT_EQ(Take(), (areaIsTrigger ? Calls{"Area-Model", "Cup-Area"} : Calls{}))
            << "exits inside the call";
        Step();
        EXPECT_EQ(Take(), (Calls{"Area+Model", "Cup+Area"}));
    }
}

TEST_F(Contacts, DisablingEndsContactsAtOnceAndEnablingFindsThemAgain) {
    Node* a = BoxNode("A", {0, 0}, {1, 1}, true, true);
    BoxNode("B", {0.5f, 0}, {1, 1}, false, true);
    Step();
    Take();
    auto* box = a->GetComponent<BoxCollider>();
    box->SetEnabled(false);
    EXPECT_EQ(Take(), (Calls{"A-B", "B-A"}));
    Step();
    EXPECT_EQ(Take(), Calls{});
    // Disabling a disabled box again has no effect: no second exit is told.
    box->SetEnabled(false);
    box->SetEnabled(true);
    EXPECT_EQ(Take(), Calls{}) << "enters wait for the step";
    Step();
    EXPECT_EQ(Take(), (Calls{"A+B", "B+A"}));
}

// The change receives the world, body node X, node A and A's box; a case with restarts set to
// false must cause no calls at all, neither in the change nor in the next step.
struct RestartCase {
    const char* name;
    std::function<void(World&, Node* x, Node* a, BoxCollider* box)> change;
    bool restarts;
};

class Restarts : public PhysicsTest::Fixture, public ::testing::WithParamInterface<RestartCase> {};

// A (trigger) sits under body X, B is a solid body; every change that touches A's qualification ends
// the contact inside the call, and the pair, still qualifying, meets again at the next step.
TEST_P(Restarts, StateChangeEndsContactAtOnce) {
    Node* x = world.CreateNode("X");
    x->AddComponent<Rigidbody2D>();
    // Sub and Z are targets for the reparenting cases: Sub keeps A under X's body, Z moves it to
    // another one.
    world.CreateNode("Sub", x);
    Node* z = world.CreateNode("Z");
    z->AddComponent<Rigidbody2D>();
    Node* a = BoxNode("A", {0, 0}, {1, 1}, true, false, x);
    BoxNode("B", {0.5f, 0}, {1, 1}, false, true);
    Step();
    ASSERT_EQ(Take(), (Calls{"A+B", "B+A"}));
    GetParam().change(world, x, a, a->GetComponent<BoxCollider>());
    if (!GetParam().restarts) {
        // Run here as well, so that both kinds of case go through the same sequence of calls
        // before the step.
        world.ProcessDestroys();
        Step();
        EXPECT_EQ(Take(), Calls{});
        return;
    }
    EXPECT_EQ(Take(), (Calls{"A-B", "B-A"}));
    // Deferred destructions are carried out before the step, so the step sees a removed body as
    // really gone.
    world.ProcessDestroys();
    Step();
    EXPECT_EQ(Take(), (Calls{"A+B", "B+A"}));
}

INSTANTIATE_TEST_SUITE_P(
    Changes, Restarts,
    ::testing::Values(
        RestartCase{"Layer", [](World&, Node*, Node* a, BoxCollider*) { a->SetLayer(12); }, true},
        RestartCase{"Size",
                    [](World&, Node*, Node*, BoxCollider* b) {
                        // A then spans x from -0.6 to 0.6 and B from 0 to 1, so the pair still
                        // overlaps and can meet again.
                        b->SetSize({1.2f, 1});
                    },
                    true},
        RestartCase{"Offset",
                    [](World&, Node*, Node*, BoxCollider* b) {
                        // A then spans x from -0.4 to 0.6, which still overlaps B.
                        b->SetOffset({0.1f, 0});
                    },
                    true},
        RestartCase{"BodyAddedOnOwnNode",
                    [](World&, Node*, Node* a, BoxCollider*) { a->AddComponent<Rigidbody2D>(); }, true},
        RestartCase{"BodyRemovedAtOnce",
                    [](World& w, Node* x, Node*, BoxCollider*) {
                        // Without X's body the pair still qualifies, because A is a trigger and B
                        // has a body of its own.
                        w.DestroyImmediate(x->GetComponent<Rigidbody2D>());
                    },
                    true},
        RestartCase{"BodyRemovedDeferred",
                    [](World& w, Node* x, Node*, BoxCollider*) { w.Destroy(x->GetComponent<Rigidbody2D>()); },
                    true},
        RestartCase{"ReparentedIntoOtherBody",
                    [](World& w, Node*, Node* a, BoxCollider*) { a->SetParent(w.Find("Z"), true); }, true},
        RestartCase{"SameLayer", [](World&, Node*, Node* a, BoxCollider*) { a->SetLayer(a->Layer()); },
                    false},
        RestartCase{"SameSize", [](World&, Node*, Node*, BoxCollider* b) { b->SetSize(b->Size()); }, false},
        RestartCase{"SameTriggerFlag", [](World&, Node*, Node*, BoxCollider* b) { b->SetIsTrigger(true); },
                    false},
        RestartCase{"ReparentedWithinItsBody",
                    [](World& w, Node*, Node* a, BoxCollider*) { a->SetParent(w.Find("X/Sub"), true); },
                    false}),
    [](const auto& info) { return std::string(info.param.name); });

struct EndCase {
    const char* name;
    std::function<void(World&, Node* a)> end;
    Calls atOnce;        // told inside the call
    Calls atProcessing;  // told when destructions are processed
};

class Endings : public PhysicsTest::Fixture, public ::testing::WithParamInterface<EndCase> {};

// Components of an inactive node are not told, those of a node being destroyed are; the other side
// always is.
TEST_P(Endings, DeactivationAndDestructionSendExits) {
    // A parent without a body, there so that the ancestor cases can deactivate or destroy A from
    // above.
    Node* holder = world.CreateNode("Holder");
    Node* a = BoxNode("A", {0, 0}, {1, 1}, true, true, holder);
    BoxNode("B", {0.5f, 0}, {1, 1}, false, true);
    Step();
    ASSERT_EQ(Take(), (Calls{"A+B", "B+A"}));
    GetParam().end(world, a);
    EXPECT_EQ(Take(), GetParam().atOnce);
    // B spans x from 0 to 1, so the origin lies on its edge and counts. A is gone from queries
    // even in the deferred case, where its exits have not been told yet.
    EXPECT_EQ(Physics2D::OverlapPointAll({0, 0}).size(), 1u) << "only B is left for queries";
    world.ProcessDestroys();
    EXPECT_EQ(Take(), GetParam().atProcessing);
    Step();
    EXPECT_EQ(Take(), Calls{});
    EXPECT_EQ(Physics().ContactCount(), 0u);
}

// Destroying a node with Destroy delays the exits until processing, but destroying just the
// collider that way tells them inside the call. Deactivation tells B alone, as A's recorder is on
// an inactive node.
INSTANTIATE_TEST_SUITE_P(
    Ends, Endings,
    ::testing::Values(
        EndCase{"NodeDeactivated", [](World&, Node* a) { a->SetActive(false); }, {"B-A"}, {}},
        EndCase{"AncestorDeactivated", [](World&, Node* a) { a->Parent()->SetActive(false); }, {"B-A"}, {}},
        EndCase{"DestroyedAtOnce", [](World& w, Node* a) { w.DestroyImmediate(a); }, {"A-B", "B-A"}, {}},
        EndCase{"AncestorDestroyedAtOnce",
                [](World& w, Node* a) { w.DestroyImmediate(a->Parent()); },
                {"A-B", "B-A"},
                {}},
        EndCase{"DestroyedDeferred", [](World& w, Node* a) { w.Destroy(a); }, {}, {"A-B", "B-A"}},
        EndCase{"ColliderDestroyed",
                [](World& w, Node* a) { w.Destroy(a->GetComponent<BoxCollider>()); },
                {"A-B", "B-A"},
                {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Contacts, ReactivatedNodeMeetsAgain) {
    Node* a = BoxNode("A", {0, 0}, {1, 1}, true, true);
    BoxNode("B", {0.5f, 0}, {1, 1}, false, true);
    Step();
    a->SetActive(false);
    // Drops the exit that B was told on deactivation, so that the final check sees only the new
    // enters.
    Take();
    a->SetActive(true);
    Step();
    EXPECT_EQ(Take(), (Calls{"A+B", "B+A"}));
}

// A step that still sees a node waiting for destruction ends its contacts like a separation.
TEST_F(Contacts, NodeMarkedForDestructionLeavesAtTheNextStep) {
    Node* a = BoxNode("A", {0, 0}, {1, 1}, true, true);
    BoxNode("B", {0.5f, 0}, {1, 1}, false, true);
    Step();
    Take();
    world.Destroy(a);
    // Without this step the exits would come from ProcessDestroys; having been told here, they are
    // not repeated there.
    Step();
    EXPECT_EQ(Take(), (Calls{"A-B", "B-A"}));
    world.ProcessDestroys();
    EXPECT_EQ(Take(), Calls{});
}

// The names follow creation order, so the expected lists can be read as sorted by age.
TEST_F(Contacts, EntersByColliderAgeExitsByContactAge) {
    Node* n1 = BoxNode("1", {10, 0}, {1, 1}, true, true);
    Node* n2 = BoxNode("2", {20, 0}, {1, 1}, true, true);
    Node* n3 = BoxNode("3", {0, 0}, {1, 1}, true, true);
    Node* n4 = BoxNode("4", {0, 0}, {1, 1}, true, true);
    Step();
    EXPECT_EQ(Take(), (Calls{"3+4", "4+3"}));
    n1->SetLocalPosition({0, 0, 0});
    n2->SetLocalPosition({0, 0, 0});
    Step();
    // Pairs are ordered by their older collider, then by the younger one. The pair 3 and 4 is
    // absent because its contact simply continues.
    EXPECT_EQ(Take(), (Calls{"1+2", "2+1", "1+3", "3+1", "1+4", "4+1", "2+3", "3+2", "2+4", "4+2"}));
    // Everyone apart at once: exits in the order the contacts began, older collider's side first.
    n1->SetLocalPosition({10, 0, 0});
    n2->SetLocalPosition({20, 0, 0});
    n3->SetLocalPosition({30, 0, 0});
    n4->SetLocalPosition({40, 0, 0});
    Step();
    // The pair 3 and 4 now comes first, since its contact began a step earlier than the others,
    // although its colliders are the youngest.
    EXPECT_EQ(Take(),
              (Calls{"3-4", "4-3", "1-2", "2-1", "1-3", "3-1", "1-4", "4-1", "2-3", "3-2", "2-4", "4-2"}));
}

// A collider belongs to the nearest body above it, so the cup's boxes are the cup's although the
// shelf has a body too. CupModel and CupArea overlap but share that body, so they do not meet.
TEST_F(Contacts, AttachedChildItemWithItsOwnBodyMeetsItsParent) {
    Node* shelf = world.CreateNode("Shelf");
    shelf->AddComponent<Rigidbody2D>();
    AddBox(world.CreateNode("ShelfModel", shelf), {2, 1}, false);
    Node* cup = world.CreateNode("Cup", shelf);
    cup->AddComponent<Rigidbody2D>();
    AddBox(world.CreateNode("CupModel", cup), {0.5f, 0.5f}, true);
    AddBox(world.CreateNode("CupArea", cup), {0.5f, 0.5f}, true);
    Step();
    EXPECT_EQ(Take(), (Calls{"ShelfModel+CupModel", "CupModel+ShelfModel", "ShelfModel+CupArea",
                             "CupArea+ShelfModel"}));
}

// The shelf becomes a body: its own collider changes body and restarts; the cup on it keeps its own
// body and its contacts.
TEST_F(Contacts, BodyAddedAboveANestedItemRestartsOnlyItsOwnColliders) {
    Node* shelf = world.CreateNode("Shelf");
    AddBox(world.CreateNode("ShelfModel", shelf), {2, 1}, false);
    Node* cup = world.CreateNode("Cup", shelf);
    cup->AddComponent<Rigidbody2D>();
    AddBox(world.CreateNode("CupModel", cup), {0.5f, 0.5f}, true);
    // Spans x from -0.05 to 0.45, so it overlaps both the cup and the shelf; it does not meet
    // ShelfModel because both are solid.
    BoxNode("Other", {0.2f, 0}, {0.5f, 0.5f}, false, true);
    Step();
    ASSERT_EQ(Take(),
              (Calls{"ShelfModel+CupModel", "CupModel+ShelfModel", "CupModel+Other", "Other+CupModel"}));
    // Until now the shelf's box had no body and met the cup through the cup's body. Gaining one
    // ends its contacts at once, while the contact of CupModel and Other stays silent.
    shelf->AddComponent<Rigidbody2D>();
    EXPECT_EQ(Take(), (Calls{"ShelfModel-CupModel", "CupModel-ShelfModel"}));
    Step();
    EXPECT_EQ(Take(), (Calls{"ShelfModel+CupModel", "CupModel+ShelfModel"}));
}

// ---- handlers that change the physics ----

TEST_F(Contacts, EnterHandlerDestroyingAnotherColliderSkipsItsPendingEnter) {
    Node* t = BoxNode("T", {0, 0}, {1, 1}, true, true);
    BoxNode("A", {0.2f, 0}, {1, 1}, false, true);
    BoxNode("B", {-0.2f, 0}, {1, 1}, false, true);
    // T is the oldest and A is older than B, so T hears of A first, while the enter for B is still
    // pending.
    t->GetComponent<Recorder>()->onEnter = [&](Collider* other) {
        if (other->GetNode()->Name() == "A") world.DestroyImmediate(world.Find("B"));
    };
    Step();
    EXPECT_EQ(Take(), (Calls{"T+A", "A+T"}));
    // Only T and A remain in contact; the pair with B was dropped without an enter or an exit.
    EXPECT_EQ(Physics().ContactCount(), 1u);
}

TEST_F(Contacts, ExitHandlerDestroyingTheOtherOfAPendingExitIsSafe) {
    Node* t = BoxNode("T", {0, 0}, {1, 1}, true, true);
    BoxNode("A", {0.2f, 0}, {1, 1}, false, true);
    BoxNode("B", {-0.2f, 0}, {1, 1}, false, true);
    Step();
    Take();
    t->GetComponent<Recorder>()->onExit = [&](Collider* other) {
        if (other->GetNode()->Name() == "A") world.DestroyImmediate(world.Find("B"));
    };
    // Moves T away from both boxes, so two exits are due in the same step and the first handler
    // removes the subject of the second.
    t->SetLocalPosition({9, 0, 0});
    Step();
    EXPECT_EQ(Take(), (Calls{"T-A", "A-T"}));
}

TEST_F(Contacts, HandlerDeactivatingItsOwnNodeEndsTheContactItIsToldAbout) {
    Node* t = BoxNode("T", {0, 0}, {1, 1}, true, true);
    t->AddComponent<Recorder>(&log, "T2");
    BoxNode("A", {0.2f, 0}, {1, 1}, false, true);
    // The flag makes the handler act on the first enter only; otherwise the second step would
    // deactivate the node again.
    bool once = true;
    t->GetComponent<Recorder>()->onEnter = [&](Collider*) {
        if (once) t->SetActive(false);
        once = false;
    };
    Step();
    // The contact ends during its first call, so neither the second recorder on T nor A is told,
    // and no exit follows either.
    EXPECT_EQ(Take(), Calls{"T+A"}) << "nobody else hears of a contact that ended before it was told";
    t->SetActive(true);
    Step();
    EXPECT_EQ(Take(), (Calls{"T+A", "T2+A", "A+T"}));
}

TEST_F(Contacts, HandlerDisablingMovingAndCreatingCollidersTakesEffectSafely) {
    Node* t = BoxNode("T", {0, 0}, {1, 1}, true, true);
    Node* a = BoxNode("A", {0.2f, 0}, {1, 1}, false, true);
    Node* b = BoxNode("B", {-0.2f, 0}, {1, 1}, false, true);
    t->GetComponent<Recorder>()->onEnter = [&](Collider* other) {
        if (other->GetNode() != a) return;
        b->GetComponent<BoxCollider>()->SetEnabled(false);  // its enter not told yet: nothing to end
        a->SetLocalPosition({5, 0, 0});                     // seen by the next step
        BoxNode("C", {0, 0.1f}, {1, 1}, false, true);       // meets T at the next step
    };
    Step();
    // A is still told although it has moved away by then: the contact was found at its old
    // position, and moving a node ends nothing until the next step.
    EXPECT_EQ(Take(), (Calls{"T+A", "A+T"}));
    t->GetComponent<Recorder>()->onEnter = nullptr;
    Step();
    // In one step the exits are told before the enters. B is absent from both lists, as its enter
    // was still pending when it was disabled.
    EXPECT_EQ(Take(), (Calls{"T-A", "A-T", "T+C", "C+T"}));
}

TEST_F(Contacts, DestroyingAColliderFromAnExitIsSafe) {
    Node* a = BoxNode("A", {0, 0}, {1, 1}, true, true);
    BoxNode("B", {0.2f, 0}, {1, 1}, false, true);
    BoxNode("C", {-0.2f, 0}, {1, 1}, false, true);
    Step();
    Take();
    // Runs while A itself is being destroyed, after A is told about B and before the contact with
    // C has its turn.
    a->GetComponent<Recorder>()->onExit = [&](Collider*) { world.DestroyImmediate(world.Find("C")); };
    world.DestroyImmediate(a);
    EXPECT_EQ(Take(), (Calls{"A-B", "B-A"})) << "C went before its exit was told";
    // Only B is left: A was destroyed by the test and C by the handler.
    EXPECT_EQ(Physics().ColliderCount(), 1u);
}

}  // namespace
