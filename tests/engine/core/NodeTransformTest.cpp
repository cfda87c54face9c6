/*
 * Checks how local values of nodes combine with their parents into world position, rotation and
 * scale, and how setters and SetParent undo that. Expected values are worked out by hand, with
 * mirrored and rotated parents where the order of scale and rotation matters. Vectors are mostly
 * compared through ExpectNear with a tolerance, since the results pass through trigonometry. The
 * last tests cover lookup by path, sibling order and copying of trees.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"

using namespace Engine;

namespace {
void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(NodeTransform, MirroredParentMirrorsChildPositionAndWorldScaleSign) {
    World w;
    Node* parent = w.CreateNode("parent");
    parent->SetLocalPosition({10, 0, 1});
    parent->SetLocalScale({-1, 1, 1});
    Node* child = w.CreateNode("child", parent);
    child->SetLocalPosition({2, 3, 0.5f});
    // Scale applies before the offset: 10 + -1 * 2 = 8 in x, while y and z just add up.
    ExpectNear(child->Position(), {8, 3, 1.5f});
    EXPECT_LT(child->LossyScale().x, 0);
    child->SetLocalScale({-2, 1, 1});  // mirrored twice reads positive
    EXPECT_NEAR(child->LossyScale().x, 2, 1e-5f);
}

TEST(NodeTransform, RotatedParentRotatesChildAndWorldRotationExcludesScale) {
    World w;
    Node* parent = w.CreateNode("parent");
    parent->SetLocalEulerZ(90);
    parent->SetLocalScale({2, 2, 1});
    Node* child = w.CreateNode("child", parent);
    child->SetLocalPosition({1, 0, 0});
    child->SetLocalEulerZ(30);
    // (1, 0) is scaled to (2, 0), then turned by 90 degrees to (0, 2).
    ExpectNear(child->Position(), {0, 2, 0});
    EXPECT_NEAR(child->EulerZ(), 120, 1e-3f);
    ExpectNear(child->LossyScale(), {2, 2, 1});
}

TEST(NodeTransform, SetParentKeepsWorldOrLocalValues) {
    World w;
    Node* a = w.CreateNode("a");
    a->SetLocalPosition({5, 1, 0});
    a->SetLocalEulerZ(45);
    a->SetLocalScale({2, 2, 1});
    Node* b = w.CreateNode("b");
    b->SetLocalPosition({1, 2, 3});
    b->SetLocalEulerZ(10);
    b->SetLocalScale({-1, 1, 1});

    b->SetParent(a, true);
    ExpectNear(b->Position(), {1, 2, 3});
    EXPECT_NEAR(b->EulerZ(), 10, 1e-3f);
    ExpectNear(b->LossyScale(), {-1, 1, 1});
    // World scale divided by the parent's 2: -1 / 2 and 1 / 2.
    ExpectNear(b->LocalScale(), {-0.5f, 0.5f, 1});

    Vec3 local = b->LocalPosition();
    // With false the local numbers stay and the world place may change; the node joins the end of
    // the root list.
    b->SetParent(nullptr, false);
    ExpectNear(b->LocalPosition(), local);
    EXPECT_EQ(w.Roots().back(), b);
}

TEST(NodeTransform, KeepWorldUnderAMirroredParentKeepsTheDrawnTransformAndMirrorsAlongX) {
    World w;
    Node* flipped = w.CreateNode("flipped");
    flipped->SetLocalPosition({4, 0, 0});
    flipped->SetLocalEulerZ(30);
    flipped->SetLocalScale({-1, 1, 1});
    Node* item = w.CreateNode("item");
    item->SetLocalPosition({2, 1, 0});
    item->SetLocalEulerZ(20);
    // A point off both axes, so a wrong mirror or angle would move it.
    Vec3 corner = item->TransformPoint({1, 0.5f, 0});
    item->SetParent(flipped, true);
    ExpectNear(item->TransformPoint({1, 0.5f, 0}), corner);
    EXPECT_LT(item->LocalScale().x, 0);         // the item is mirrored back inside its mirrored parent
    ExpectNear(item->LossyScale(), {1, 1, 1});  // drawn unmirrored, as before
}

TEST(NodeTransform, WorldPositionAndRotationSettersInvertTheParent) {
    World w;
    Node* p = w.CreateNode("p");
    p->SetLocalPosition({3, 4, 0});
    p->SetLocalEulerZ(90);
    p->SetLocalScale({-1, 1, 1});
    Node* c = w.CreateNode("c", p);
    // The setter has to solve for the local place. The offset (4, -6) turned back by 90 degrees is
    // (-6, -4), and the mirror makes it (6, -4).
    c->SetPosition({7, -2, 0.25f});
    ExpectNear(c->Position(), {7, -2, 0.25f});
    c->SetRotation(Quat::FromAngleZ(200));
    EXPECT_NEAR(c->EulerZ(), 200, 1e-3f);
}

TEST(NodeTransform, EulerReadsInZeroTo360AndQuaternionZKeepsSign) {
    World w;
    Node* n = w.CreateNode("n");
    n->SetLocalEulerZ(-30);
    EXPECT_NEAR(n->LocalEulerZ(), 330, 1e-3f);
    // 330 and -30 are the same turn, but z is the sine of half the angle, sin(-15) here, and keeps
    // the sign that was set.
    EXPECT_LT(n->LocalRotation().z, 0);
    n->SetLocalEulerZ(30);
    EXPECT_GT(n->LocalRotation().z, 0);
    // Goes the short way, 20 degrees up from 350, and does not wrap the result to 0.
    EXPECT_NEAR(LerpAngle(350, 10, 0.5f), 360, 1e-4f);
    EXPECT_NEAR(LerpAngle(0, 180, 0.5f), 90, 1e-4f);
    EXPECT_NEAR(LerpAngle(180, 360, 0.5f), 270, 1e-4f);
}

TEST(NodeTree, PathLookupFindsInactiveNodesAndFirstOfEqualNames) {
    World w;
    Node* root = w.CreateNode("Model");
    Node* body = w.CreateNode("Body", root);
    body->SetActive(false);
    Node* first = w.CreateNode("Eye", body);
    w.CreateNode("Eye", body);
    Node* normal = w.CreateNode("Normal", first);
    EXPECT_EQ(root->Find("Body/Eye/Normal"), normal);
    EXPECT_EQ(w.Find("Model/Body/Eye"), first);
    EXPECT_EQ(root->Find("Body/Nose"), nullptr);
    // Inactive through Body, though its own flag is still on.
    EXPECT_FALSE(normal->ActiveInHierarchy());
    EXPECT_TRUE(normal->ActiveSelf());
}

TEST(NodeTree, SiblingOrderAndInstantiateCopiesTreeAsLastChild) {
    World w;
    Node* src = w.CreateNode("src");
    Node* a = w.CreateNode("a", src);
    w.CreateNode("b", src)->SetLayer(12);
    a->SetActive(false);
    a->SetLocalPosition({1, 2, 3});
    Node* parent = w.CreateNode("parent");
    w.CreateNode("existing", parent);
    Node* copy = w.Instantiate(src, parent);
    ASSERT_EQ(parent->ChildCount(), 2u);
    EXPECT_EQ(parent->Child(1), copy);
    ASSERT_EQ(copy->ChildCount(), 2u);
    EXPECT_EQ(copy->Child(0)->Name(), "a");
    EXPECT_FALSE(copy->Child(0)->ActiveSelf());
    EXPECT_EQ(copy->Child(0)->LocalPosition(), (Vec3{1, 2, 3}));
    EXPECT_EQ(copy->Child(1)->Layer(), 12);
    // Moves b from index 1 to 0, so a is now second.
    copy->Child(1)->SetAsFirstSibling();
    EXPECT_EQ(copy->Child(0)->Name(), "b");
}
