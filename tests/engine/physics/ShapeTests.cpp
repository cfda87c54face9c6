// World shapes under full transforms (skew, mirroring), polygon and edge colliders, and the broad
// phase's tree against brute force.
#include <algorithm>
#include <cmath>
#include <random>
#include <set>

#include "PhysicsFixture.h"
#include "engine/core/Log.h"
#include "engine/physics/DynamicTree.h"
#include "engine/physics/EdgeCollider.h"
#include "engine/physics/PolygonCollider.h"

using namespace Engine;
using PhysicsTest::Calls;
using PhysicsTest::Names;

namespace {

// Compares collider shapes with geometry worked out apart from them: corners from a matrix
// product, hand-computed distances and a brute-force loop over boxes. The skew tests share
// MakeSkewed and probe just inside and just outside an edge, first with point queries and then
// with trigger contacts. Contacts reach the log only through Step, so each move is followed by
// one, while queries need none. The tree test uses no world and draws from a fixed seed, so a
// failure repeats.
class Shapes : public PhysicsTest::Fixture {};

// A unit box turned 45 degrees under a parent turned 30 degrees and stretched (2, 1): a parallelogram
// whose axis-aligned bounds hold points well outside it.
struct Skewed {
    // World positions in order around the outline, so corners i and (i + 1) % 4 share an edge.
    Vec2 corners[4];
    Vec2 centre;
    Node* child;
};

// Describes the same transform twice, as nodes for the collider and as a matrix product for the
// expected corners, so the two can be checked against each other. A change to one must be made in
// the other.
Skewed MakeSkewed(World& world) {
    Node* parent = world.CreateNode("Parent");
    parent->SetLocalPosition({3, 1, 0});
    parent->SetLocalEulerZ(30);
    parent->SetLocalScale({2, 1, 1});
    Node* child = world.CreateNode("Skewed", parent);
    child->SetLocalEulerZ(45);
    child->AddComponent<BoxCollider>()->SetSize({1, 1});
    // The parent's matrix stands on the left, so a point is turned by 45 degrees first and
    // stretched afterwards. Swapped, the stretch would come first and leave a plain 2 by 1
    // rectangle without skew.
    Affine m = Affine::TRS({3, 1, 0}, Quat::FromAngleZ(30), {2, 1, 1}) *
               Affine::TRS({0, 0, 0}, Quat::FromAngleZ(45), {1, 1, 1});
    Skewed s;
    const Vec2 local[4] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
    for (int i = 0; i < 4; ++i) s.corners[i] = m.MulPoint({local[i].x, local[i].y, 0}).XY();
    s.centre = {3, 1};
    s.child = child;
    return s;
}

TEST_F(Shapes, SkewedBoxIsTheTransformedParallelogram) {
    Skewed s = MakeSkewed(world);
    Vec2 e1 = s.corners[1] - s.corners[0], e2 = s.corners[3] - s.corners[0];
    // Before the parent's turn the edges are about (1.41, 0.71) and (-1.41, 0.71), with a dot
    // product of -2 + 0.5 = -1.5. The turn keeps that value, and a rectangle would give 0.
    ASSERT_GT(std::fabs(Vec2::Dot(e1, e2)), 0.5f) << "the edges are not at right angles: skewed";

    Aabb b = s.child->GetComponent<BoxCollider>()->Bounds();
    float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
    for (Vec2 c : s.corners) {
        minX = std::min(minX, c.x), maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y), maxY = std::max(maxY, c.y);
    }
    EXPECT_NEAR(b.min.x, minX, 1e-5f);
    EXPECT_NEAR(b.max.x, maxX, 1e-5f);
    EXPECT_NEAR(b.min.y, minY, 1e-5f);
    EXPECT_NEAR(b.max.y, maxY, 1e-5f);

    EXPECT_TRUE(Physics2D::OverlapPoint(s.centre));
    for (int i = 0; i < 4; ++i) {
        Vec2 a = s.corners[i], c = s.corners[(i + 1) % 4];
        Vec2 mid = (a + c) * 0.5f;
        Vec2 out = (mid - s.centre).Normalized();
        // In a skewed shape the line from the centre to an edge's middle is not at right angles to
        // that edge. The normal therefore comes from the edge itself, and out only decides its
        // sign.
        Vec2 n = Vec2{-(c - a).y, (c - a).x}.Normalized();
        if (Vec2::Dot(n, out) < 0) n = -n;
        Vec2 inside = mid - n * 0.02f, outside = mid + n * 0.02f;
        ASSERT_TRUE(b.Contains(outside)) << "the miss is inside the bounds: an approximation would hit";
        EXPECT_TRUE(Physics2D::OverlapPoint(inside)) << "edge " << i;
        EXPECT_FALSE(Physics2D::OverlapPoint(outside)) << "edge " << i;
    }
}

TEST_F(Shapes, SkewedBoxesMeetOnlyWhereTheyTouch) {
    Skewed s = MakeSkewed(world);
    s.child->GetComponent<BoxCollider>()->SetIsTrigger(true);
    // The body goes on the parent while the collider and the Recorder stay on the child, so the
    // callbacks must reach the collider's node.
    s.child->Parent()->AddComponent<Rigidbody2D>();
    s.child->AddComponent<PhysicsTest::Recorder>(&log, "Skewed");
    Vec2 a = s.corners[1], c = s.corners[2];
    Vec2 mid = (a + c) * 0.5f;
    Vec2 n = Vec2{-(c - a).y, (c - a).x}.Normalized();
    if (Vec2::Dot(n, mid - s.centre) < 0) n = -n;
    // A small probe, itself turned and scaled, just off the edge: a miss; then pushed onto it: a contact.
    Node* probe = world.CreateNode("Probe");
    probe->SetLocalEulerZ(20);
    probe->SetLocalScale({0.5f, 2, 1});
    // With the scale of (0.5, 2) this becomes a 0.01 by 0.01 square that reaches at most about
    // 0.007 from its centre. At 0.05 from the edge it is clear; at 0.001 it overlaps.
    AddBox(probe, {0.02f, 0.005f}, false);
    probe->AddComponent<Rigidbody2D>();
    Vec2 off = mid + n * 0.05f;
    probe->SetLocalPosition({off.x, off.y, 0});
    Step();
    EXPECT_EQ(Take(), Calls{});
    Vec2 on = mid + n * 0.001f;
    probe->SetLocalPosition({on.x, on.y, 0});
    Step();
    EXPECT_EQ(Take(), (Calls{"Skewed+Probe", "Probe+Skewed"}));
}

TEST_F(Shapes, MirroredParentMirrorsTheShape) {
    Node* parent = world.CreateNode("Mirror");
    // A negative scale on one axis reverses the winding of the corners, so a test that relied on
    // the winding would turn the shape inside out.
    parent->SetLocalScale({-1, 1, 1});
    Node* child = world.CreateNode("Box", parent);
    auto* box = child->AddComponent<BoxCollider>();
    box->SetSize({1, 2});
    // Local x from 1.5 to 2.5 becomes -2.5 to -1.5 in the world, hence the ray's distance of 1.5.
    box->SetOffset({2, 0});
    EXPECT_TRUE(Physics2D::OverlapPoint({-2, 0.9f}));
    EXPECT_FALSE(Physics2D::OverlapPoint({2, 0}));
    auto hits = Physics2D::RaycastAll({0, 0}, {-1, 0}, 20);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_NEAR(hits[0].distance, 1.5f, 1e-5f);
    EXPECT_TRUE(box->IsBox());
}

TEST_F(Shapes, ZeroSizeBoxIsAPoint) {
    Node* n = world.CreateNode("Dot");
    n->SetLocalPosition({1, 1, 0});
    // A box without area still answers at its exact position, and with a zero height it acts as a
    // segment, here from x = -1 to 1.
    n->AddComponent<BoxCollider>()->SetSize({0, 0});
    EXPECT_TRUE(Physics2D::OverlapPoint({1, 1}));
    EXPECT_FALSE(Physics2D::OverlapPoint({1.01f, 1}));
    Node* flat = world.CreateNode("Flat");
    flat->AddComponent<BoxCollider>()->SetSize({2, 0});
    EXPECT_TRUE(Physics2D::OverlapPoint({0.9f, 0}));
    EXPECT_FALSE(Physics2D::OverlapPoint({1.1f, 0}));
    EXPECT_FALSE(Physics2D::OverlapPoint({0, 0.01f}));
}

TEST_F(Shapes, ConcavePolygonHasItsNotch) {
    const std::vector<Vec2> ell = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
    for (bool reversed : {false, true}) {
        // Removes the polygon of the previous pass, which would otherwise answer for the reversed
        // one.
        world.Clear();
        Node* n = world.CreateNode("Ell");
        auto* poly = n->AddComponent<PolygonCollider>();
        std::vector<Vec2> pts = ell;
        // The list runs counter-clockwise; reversed it runs clockwise, and the shape must come out
        // the same.
        if (reversed) std::reverse(pts.begin(), pts.end());
        poly->SetPoints(pts);
        EXPECT_FALSE(poly->IsBox());
        EXPECT_TRUE(Physics2D::OverlapPoint({0.5f, 1.5f}));
        EXPECT_TRUE(Physics2D::OverlapPoint({1.5f, 0.5f}));
        EXPECT_TRUE(Physics2D::OverlapPoint({1, 1})) << "the inner corner is on the boundary";
        EXPECT_FALSE(Physics2D::OverlapPoint({1.5f, 1.5f})) << "the notch";
        auto hits = Physics2D::RaycastAll({1.5f, 3}, {0, -1}, 20);
        ASSERT_EQ(hits.size(), 1u);
        EXPECT_NEAR(hits[0].distance, 2.0f, 1e-4f) << "the ray passes the notch and enters at y = 1";
    }
}

TEST_F(Shapes, SelfCrossingPolygonFallsBackToItsHull) {
    // Has to exist before SetPoints is called, since that is when the messages are logged.
    LogCapture capture;
    Node* n = world.CreateNode("Bow");
    n->AddComponent<PolygonCollider>()->SetPoints({{0, 0}, {2, 2}, {2, 0}, {0, 2}});
    EXPECT_TRUE(capture.Contains("crosses itself"));
    // The outline crosses at (1, 1) and leaves two lobes, left and right. This point lies between
    // them, outside the outline but inside the hull, the 2 by 2 square.
    EXPECT_TRUE(Physics2D::OverlapPoint({1, 0.2f}));
    Node* m = world.CreateNode("Line");
    m->SetLocalPosition({10, 0, 0});
    m->AddComponent<PolygonCollider>()->SetPoints({{0, 0}, {1, 1}, {2, 2}});
    EXPECT_TRUE(capture.Contains("no area"));
    // The point lies right on the line of points, yet a polygon without area gives no hit, unlike
    // a flat BoxCollider.
    EXPECT_FALSE(Physics2D::OverlapPoint({11, 1}));
}

TEST_F(Shapes, PolygonAndEdgeCollidersMakeContactsAndAnswerNotABox) {
    Node* ground = world.CreateNode("Ground");
    auto* edge = ground->AddComponent<EdgeCollider>();
    // A valley with height y = -1 + |x| / 5, so -0.5 at x = 2.5.
    edge->SetPoints({{-5, 0}, {0, -1}, {5, 0}});
    ground->AddComponent<PhysicsTest::Recorder>(&log, "Ground");
    EXPECT_FALSE(edge->IsBox());
    Node* rock = world.CreateNode("Rock");
    rock->AddComponent<Rigidbody2D>();
    auto* poly = rock->AddComponent<PolygonCollider>();
    poly->SetPoints({{-0.5f, 0}, {0.5f, 0}, {0, 1}});
    // Only Rock has a body and only Rock is a trigger, yet both nodes get the callback.
    poly->SetIsTrigger(true);
    rock->AddComponent<PhysicsTest::Recorder>(&log, "Rock");
    rock->SetLocalPosition({0, -0.5f, 0});  // the valley's bottom is at y = -1: clear
    Step();
    EXPECT_EQ(Take(), Calls{});
    // The triangle now spans y from -1.2 to -0.2, which puts the valley's bottom point inside it.
    rock->SetLocalPosition({0, -1.2f, 0});
    Step();
    EXPECT_EQ(Take(), (Calls{"Ground+Rock", "Rock+Ground"}));

    auto hits = Physics2D::RaycastAll({2.5f, 3}, {0, -1}, 20, Physics2D::ALL_LAYERS);
    ASSERT_EQ(Names(hits), (std::vector<std::string>{"Ground"}));
    EXPECT_NEAR(hits[0].distance, 3.5f, 1e-4f);
    // An edge has no inside: a point on the line hits, and one 0.1 above it does not.
    EXPECT_TRUE(Physics2D::OverlapPoint({2.5f, -0.5f}));
    EXPECT_FALSE(Physics2D::OverlapPoint({2.5f, -0.4f}));
    // An empty list leaves the component without a shape, so the same ray now finds nothing.
    edge->SetPoints({});
    EXPECT_TRUE(Physics2D::RaycastAll({2.5f, 3}, {0, -1}, 20).empty());
}

// ---- broad phase ----

bool SegmentMeets(const Aabb& b, Vec2 o, Vec2 d, float len) {
    // Keeps the stretch of the ray, from t0 to t1, that lies within the box on both axes; d must
    // have length 1 for len to be a distance. For a box with x from 2 to 4 and a ray along x from
    // the origin at matching height, t0 becomes 2, so a len of 40 meets it and a len of 1 does
    // not.
    float t0 = 0, t1 = len;
    for (int i = 0; i < 2; ++i) {
        float oi = i ? o.y : o.x, di = i ? d.y : d.x, lo = i ? b.min.y : b.min.x, hi = i ? b.max.y : b.max.x;
        // Parallel to this axis there is nothing to divide by, so the origin alone decides.
        if (std::fabs(di) < 1e-12f) {
            if (oi < lo || oi > hi) return false;
            continue;
        }
        float a = (lo - oi) / di, c = (hi - oi) / di;
        // With a negative direction the high side is reached first.
        if (a > c) std::swap(a, c);
        t0 = std::max(t0, a), t1 = std::min(t1, c);
        if (t0 > t1) return false;
    }
    return true;
}

TEST(DynamicTreeTest, AgreesWithBruteForceThroughInsertsMovesAndRemovals) {
    DynamicTree tree;
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(-50, 50), ext(0.05f, 3), step(-1, 1);
    std::vector<int> leaves;
    std::vector<Aabb> boxes;
    auto randomBox = [&](Vec2 c) {
        Vec2 h{ext(rng), ext(rng)};
        return Aabb{c - h, c + h};
    };
    for (int i = 0; i < 600; ++i) {
        boxes.push_back(randomBox({pos(rng), pos(rng)}));
        // The user pointer carries the index itself and is never dereferenced; the callbacks turn
        // it back to name the box.
        leaves.push_back(tree.Create(boxes.back(), reinterpret_cast<void*>(intptr_t(i))));
    }
    for (int round = 0; round < 30; ++round) {
        for (size_t i = 0; i < leaves.size(); ++i) {
            if (leaves[i] < 0) continue;
            // About a quarter of the leaves move each round. The others face a second draw, which
            // destroys about 1 in 50 of them, so updates run against a tree that keeps shrinking.
            if (rng() % 4 == 0) {
                boxes[i] = randomBox(boxes[i].Center() + Vec2{step(rng), step(rng)});
                tree.Move(leaves[i], boxes[i]);
                // The stored box may be larger than the real one but must cover it, or queries
                // would miss the leaf.
                ASSERT_TRUE(tree.FatBox(leaves[i]).Contains(boxes[i]));
            } else if (rng() % 50 == 0) {
                tree.Destroy(leaves[i]);
                leaves[i] = -1;
            }
        }
        ASSERT_TRUE(tree.Validate()) << "round " << round;
        Aabb q = randomBox({pos(rng), pos(rng)}).Expanded(5);
        std::set<int> got, want;
        tree.Query(q, [&](int leaf) {
            got.insert(int(intptr_t(tree.User(leaf))));
            return true;
        });
        // Compares with the stored fat boxes, because those are what the tree searches; the exact
        // boxes would give fewer matches.
        for (size_t i = 0; i < leaves.size(); ++i)
            if (leaves[i] >= 0 && tree.FatBox(leaves[i]).Overlaps(q)) want.insert(int(i));
        ASSERT_EQ(got, want);
        // Normalised so that 40 means the same length to the tree and to SegmentMeets.
        Vec2 o{pos(rng), pos(rng)}, d = Vec2{step(rng), step(rng)}.Normalized();
        got.clear(), want.clear();
        tree.RayCast(o, d, 40, [&](int leaf) {
            got.insert(int(intptr_t(tree.User(leaf))));
            return true;
        });
        for (size_t i = 0; i < leaves.size(); ++i)
            if (leaves[i] >= 0 && SegmentMeets(tree.FatBox(leaves[i]), o, d, 40)) want.insert(int(i));
        ASSERT_EQ(got, want);
    }
    // A binary tree with 600 leaves needs at least 10 levels, and one grown into a chain would
    // need hundreds.
    EXPECT_LE(tree.Height(), 24) << "the tree stays balanced";
}

}  // namespace
