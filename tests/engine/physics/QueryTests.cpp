// Queries: point overlaps, rays (directional and point probes) and box casts; what they see, in what
// order, and what a hit carries.
#include <algorithm>
#include <cmath>

#include "PhysicsFixture.h"

using namespace Engine;
using PhysicsTest::Names;

namespace {

// Lays out small scenes of boxes and puts questions to Physics2D about them straight away, without
// running a physics step in between. The tests place their boxes through At, mostly solid ones on
// layer 9, and compare node names in sequence, because Names keeps the order of the hits.
// Positions, depths and creation order are picked so that a wrong sort key or a missing filter
// changes the list. The fixture gives each test a new, empty world.
class Queries : public PhysicsTest::Fixture {
protected:
    // pos is local to the parent, so under a moved parent the box ends up elsewhere in the world.
    // The two false arguments make the collider solid and leave out the Recorder, as queries send
    // no callbacks.
    Node* At(const std::string& name, Vec3 pos, Vec2 size, int layer = 9, Node* parent = nullptr) {
        Node* n = world.CreateNode(name, parent);
        n->SetLocalPosition(pos);
        n->SetLayer(layer);
        AddBox(n, size, false, false);
        return n;
    }
};

TEST_F(Queries, PointOverlapIsFrontMostFirstWithTiesByCreation) {
    // Smaller z is nearer the front. Creation order alone would give Back, TieFirst, Front,
    // TieSecond, so the expected list needs the sort by z, with creation order used just for the
    // two boxes at z 1.
    At("Back", {0, 0, 2}, {2, 2});
    At("TieFirst", {0, 0, 1}, {2, 2});
    At("Front", {0, 0, -1}, {2, 2});
    At("TieSecond", {0, 0, 1}, {2, 2});
    // Has the smallest z of all, so it would lead the list if the point test let it through.
    At("Elsewhere", {5, 0, -9}, {1, 1});
    EXPECT_EQ(Names(Physics2D::OverlapPointAll({0.5f, 0.5f})),
              (std::vector<std::string>{"Front", "TieFirst", "TieSecond", "Back"}));
    Hit2D first = Physics2D::OverlapPoint({0.5f, 0.5f});
    ASSERT_TRUE(first);
    EXPECT_EQ(first.node->Name(), "Front");
    EXPECT_EQ(first.point, (Vec2{0.5f, 0.5f}));
    EXPECT_FALSE(Physics2D::OverlapPoint({3, 3}));
}

TEST_F(Queries, WorldZOfTheNodeDecidesNotItsLocalZ) {
    Node* far = world.CreateNode("Far");
    far->SetLocalPosition({0, 0, 5});
    // Local z alone would put this box (-4) before Middle (0); its world z of 5 - 4 = 1 puts it
    // behind.
    At("ChildOfFar", {0, 0, -4}, {1, 1}, 9, far);  // world z 1
    At("Middle", {0, 0, 0}, {1, 1});
    EXPECT_EQ(Names(Physics2D::OverlapPointAll({0, 0})), (std::vector<std::string>{"Middle", "ChildOfFar"}));
}

TEST_F(Queries, WhatQueriesSeeAndLeaveOut) {
    // Each box covers the origin and has its own z, so a name can be absent only because a filter
    // dropped it.
    At("Plain", {0, 0, 0}, {1, 1});
    Node* trig = At("Trigger", {0, 0, 1}, {1, 1});
    trig->GetComponent<BoxCollider>()->SetIsTrigger(true);
    At("Disabled", {0, 0, 2}, {1, 1})->GetComponent<BoxCollider>()->SetEnabled(false);
    At("Inactive", {0, 0, 3}, {1, 1})->SetActive(false);
    // No frame runs between Destroy and the query, so the box has to drop out at once.
    world.Destroy(At("Dying", {0, 0, 4}, {1, 1}));
    Node* parentDying = world.CreateNode("ParentDying");
    At("ChildOfDying", {0, 0, 5}, {1, 1}, 9, parentDying);
    // Destroying the parent must hide the child's collider too, though the child was never passed
    // to Destroy.
    world.Destroy(parentDying);
    At("OtherLayer", {0, 0, 6}, {1, 1}, 10);
    EXPECT_EQ(Names(Physics2D::OverlapPointAll({0, 0}, Physics2D::LayerMask(9))),
              (std::vector<std::string>{"Plain", "Trigger"}));
    EXPECT_EQ(Names(Physics2D::OverlapPointAll({0, 0}, Physics2D::LayerMask(9) | Physics2D::LayerMask(10))),
              (std::vector<std::string>{"Plain", "Trigger", "OtherLayer"}));
    EXPECT_TRUE(Physics2D::OverlapPointAll({0, 0}, 0).empty());
    // Shifting a 32-bit value by 32 is undefined in C++, so a layer past 31 needs its own answer:
    // the empty mask.
    EXPECT_EQ(Physics2D::LayerMask(32), 0u);
}

TEST_F(Queries, BoundaryPointsCountAsInside) {
    // Spans x from -1 to 1 and y from -0.5 to 0.5. The hits lie on edges and corners, the misses
    // 0.001 beyond, so any tolerance has to stay below that.
    At("Box", {0, 0, 0}, {2, 1});
    for (Vec2 p : {Vec2{1, 0}, Vec2{-1, 0.5f}, Vec2{1, -0.5f}, Vec2{0, 0.5f}})
        EXPECT_TRUE(Physics2D::OverlapPoint(p)) << p.x << "," << p.y;
    for (Vec2 p : {Vec2{1.001f, 0}, Vec2{0, -0.501f}})
        EXPECT_FALSE(Physics2D::OverlapPoint(p)) << p.x << "," << p.y;
}

// No step in between: queries read the transforms and values of the moment.
TEST_F(Queries, SeeChangesMadeEarlierInTheSameCallChain) {
    Node* n = At("Box", {0, 0, 0}, {1, 1});
    EXPECT_TRUE(Physics2D::OverlapPoint({0, 0}));
    n->SetLocalPosition({3, 0, 0});
    EXPECT_FALSE(Physics2D::OverlapPoint({0, 0}));
    EXPECT_TRUE(Physics2D::OverlapPoint({3, 0}));
    auto* box = n->GetComponent<BoxCollider>();
    // Ten wide around x = 3 reaches from -2 to 8, which covers the origin again.
    box->SetSize({10, 1});
    EXPECT_TRUE(Physics2D::OverlapPoint({0, 0}));
    box->SetEnabled(false);
    EXPECT_FALSE(Physics2D::OverlapPoint({0, 0}));
    box->SetEnabled(true);
    EXPECT_TRUE(Physics2D::OverlapPoint({0, 0}));
    Node* parent = world.CreateNode("Parent");
    n->SetParent(parent, false);
    // The box's own local position stays at 3; only its ancestor moves, and the query must still
    // find it at 100 + 3.
    parent->SetLocalPosition({100, 0, 0});
    EXPECT_TRUE(Physics2D::OverlapPoint({103, 0}));
}

TEST_F(Queries, HitNodeIsTheCollidersOwnNodeNotItsBody) {
    Node* item = world.CreateNode("Item");
    item->AddComponent<Rigidbody2D>();
    // The body sits on the root and the collider on this child, so the two candidates for the
    // hit's node differ.
    At("Model", {0, 0, 0}, {1, 1}, 9, item);
    Hit2D h = Physics2D::OverlapPoint({0, 0});
    ASSERT_TRUE(h);
    EXPECT_EQ(h.node->Name(), "Model");
    EXPECT_EQ(h.collider->GetNode(), h.node.Get());
}

TEST_F(Queries, RayHitsEachColliderOnceNearestFirst) {
    // Top edges are at y = -7.5 for Far, -1.5 for Near and -3 for Tall. Creation order and z both
    // disagree with the order by distance, so neither can pass for it.
    At("Far", {0, -8, 0}, {4, 1});
    At("Near", {0, -2, 5}, {4, 1});
    At("Tall", {0, -5, -5}, {1, 4});  // y from -7 to -3
    At("Beyond", {0, -30, 0}, {4, 1});
    At("Aside", {3, -5, 0}, {1, 1});
    // The direction has length 2. Used as it stands, it would give Near a distance of 0.75 instead
    // of 1.5.
    auto hits = Physics2D::RaycastAll({0, 0}, {0, -2}, 20, Physics2D::LayerMask(9));
    ASSERT_EQ(Names(hits), (std::vector<std::string>{"Near", "Tall", "Far"}));
    EXPECT_NEAR(hits[0].distance, 1.5f, 1e-4f) << "unnormalised direction: distance in world units";
    EXPECT_NEAR(hits[0].point.y, -1.5f, 1e-4f);
    EXPECT_NEAR(hits[1].distance, 3.0f, 1e-4f);
    EXPECT_NEAR(hits[2].distance, 7.5f, 1e-4f);
    EXPECT_NEAR(hits[2].point.x, 0, 1e-6f);
    EXPECT_EQ(Physics2D::Raycast({0, 0}, {0, -1}, 20).node->Name(), "Near");
    EXPECT_TRUE(Physics2D::RaycastAll({0, 0}, {0, -1}, 1.4f).empty()) << "length limits the ray";
    EXPECT_EQ(Physics2D::RaycastAll({0, 0}, {0, -1}, 1.5f).size(), 1u) << "reaching the edge counts";
}

TEST_F(Queries, RayStartingInsideHitsAtDistanceZeroAtTheOrigin) {
    At("Around", {0, 0, 3}, {4, 4});
    At("Next", {0, -3, 0}, {4, 1});
    // The origin lies within Around, so the hit carries the origin itself and not a point on the
    // box's outline. Next follows at 2.75, from y = 0.25 down to its top edge at -2.5.
    auto hits = Physics2D::RaycastAll({0.5f, 0.25f}, {0, -1}, 20);
    ASSERT_EQ(Names(hits), (std::vector<std::string>{"Around", "Next"}));
    EXPECT_EQ(hits[0].distance, 0.0f);
    EXPECT_EQ(hits[0].point, (Vec2{0.5f, 0.25f}));
}

TEST_F(Queries, RayTiesGoByZThenCreation) {
    At("Second", {-1, -2, 1}, {1, 1});
    At("Third", {1, -2, 1}, {1, 1});
    At("First", {0, -2, 0}, {3, 1});
    At("Twin", {-1, -2, 1}, {1, 1});  // same place and z as Second, made later
    // Starting on a shared corner: all at distance 0.
    auto hits = Physics2D::RaycastAll({-1.5f, -1.5f}, {0, -1}, 20);
    // Third begins at x = 0.5, so the downward ray at x = -1.5 misses it. First leads through its
    // z of 0 although it was made after Second.
    EXPECT_EQ(Names(hits), (std::vector<std::string>{"First", "Second", "Twin"}));
    // Grazing the shared top edge: First, Second and Twin at 1.5, Third at 3.5.
    hits = Physics2D::RaycastAll({-3, -1.5f}, {1, 0}, 20);
    EXPECT_EQ(Names(hits), (std::vector<std::string>{"First", "Second", "Twin", "Third"}));
}

TEST_F(Queries, ZeroDirectionRayIsAPointProbe) {
    At("Back", {0, 0, 1}, {2, 2});
    At("Front", {0, 0, -1}, {2, 2});
    At("Below", {0, -3, -5}, {2, 2});
    // The length of 15 must not matter without a direction: Below is within that reach and has the
    // smallest z, yet stays out.
    auto hits = Physics2D::RaycastAll({0.5f, 0.5f}, {0, 0}, 15);
    EXPECT_EQ(Names(hits), (std::vector<std::string>{"Front", "Back"}));
    for (const Hit2D& h : hits) {
        EXPECT_EQ(h.distance, 0.0f);
        EXPECT_EQ(h.point, (Vec2{0.5f, 0.5f}));
    }
    EXPECT_EQ(Physics2D::Raycast({0.5f, 0.5f}, {0, 0}, 0).node->Name(), "Front");
    EXPECT_FALSE(Physics2D::Raycast({9, 9}, {0, 0}, 15));
}

TEST_F(Queries, ZeroDirectionBoxCastIsAnAxisAlignedOverlapByZ) {
    At("Inside", {0, 0, 2}, {0.5f, 0.5f});
    At("Touching", {2, 0, 1}, {1, 1});  // left edge at 1.5, the box's right edge
    At("Clear", {2.1f, 0, 0}, {1, 1});
    At("Front", {-1, 0.5f, -1}, {1, 1});
    // The cast box spans x from -1.5 to 1.5 and y from -0.5 to 0.5. Clear starts at x = 1.6 and is
    // missed.
    auto hits = Physics2D::BoxCastAll({0, 0}, {3, 1}, 0, {0, 0}, 15);
    EXPECT_EQ(Names(hits), (std::vector<std::string>{"Front", "Touching", "Inside"}));
    EXPECT_EQ(Names(Physics2D::OverlapBoxAll({0, 0}, {3, 1})), Names(hits));
    for (const Hit2D& h : hits) EXPECT_EQ(h.distance, 0.0f);
    // A collider turned 45 degrees whose bounding box reaches into the cast box but whose shape does not.
    Node* d = At("Diamond", {2.2f, 1.2f, 0}, {1, 1});
    // The turned box covers offsets with |dx| + |dy| up to about 0.707. From the cast box's corner
    // (1.5, 0.5) to the centre (2.2, 1.2) that sum is 1.4, a miss; from (1.8, 0.8) it is 0.6, a
    // hit.
    d->SetLocalEulerZ(45);
    auto names = Names(Physics2D::BoxCastAll({0, 0}, {3, 1}, 0, {0, 0}, 15));
    EXPECT_EQ(std::count(names.begin(), names.end(), "Diamond"), 0);
    d->SetLocalPosition({1.8f, 0.8f, 0});  // now a corner reaches in
    names = Names(Physics2D::BoxCastAll({0, 0}, {3, 1}, 0, {0, 0}, 15));
    EXPECT_EQ(std::count(names.begin(), names.end(), "Diamond"), 1);
}

TEST_F(Queries, DirectionalBoxCastReportsFirstContactDistance) {
    At("Wall", {5, 0, 0}, {1, 4});    // left face at x = 4.5
    At("Behind", {8, 0, 0}, {1, 4});  // left face at x = 7.5
    auto hits = Physics2D::BoxCastAll({0, 0}, {1, 1}, 0, {2, 0}, 10);
    ASSERT_EQ(Names(hits), (std::vector<std::string>{"Wall", "Behind"}));
    // The cast box's leading face starts at x = 0.5, so it travels 4.5 - 0.5 = 4 before it touches
    // Wall.
    EXPECT_NEAR(hits[0].distance, 4.0f, 1e-3f);
    // The point is the cast box's centre at contact, not the touched face at x = 4.5.
    EXPECT_NEAR(hits[0].point.x, 4.0f, 1e-3f);
    EXPECT_NEAR(hits[1].distance, 7.0f, 1e-3f);
    EXPECT_TRUE(Physics2D::BoxCastAll({0, 0}, {1, 1}, 0, {1, 0}, 3.9f).empty());
}

TEST_F(Queries, BadInputGivesNoHits) {
    At("Box", {0, 0, 0}, {1, 1});
    float nan = std::nanf("");
    EXPECT_TRUE(Physics2D::OverlapPointAll({nan, 0}).empty());
    EXPECT_TRUE(Physics2D::RaycastAll({0, 0}, {nan, 1}, 5).empty());
    EXPECT_TRUE(Physics2D::RaycastAll({0, 0}, {0, 1}, nan).empty());
    // Infinity is a valid length, unlike NaN.
    EXPECT_EQ(Physics2D::RaycastAll({0, -3}, {0, 1}, INFINITY).size(), 1u);
    // The length counts as 0, and the origin inside the box still gives a hit.
    EXPECT_EQ(Physics2D::RaycastAll({0, 0}, {0, 1}, -5).size(), 1u) << "a negative length is no length";
    EXPECT_TRUE(Physics2D::BoxCastAll({0, 0}, {nan, 1}, 0, {0, 0}, 1).empty());
}

TEST_F(Queries, NoPhysicsYetMeansNoHits) {
    // Nothing has been added to this world, so queries have to cope before any collider or body
    // exists.
    EXPECT_FALSE(Physics2D::OverlapPoint({0, 0}));
    EXPECT_TRUE(Physics2D::RaycastAll({0, 0}, {1, 0}, 20).empty());
}

}  // namespace
