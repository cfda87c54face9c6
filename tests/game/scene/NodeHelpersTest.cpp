/*
 * Checks the triangle wave against a table of times and values, then runs the transform setters in
 * sequence on one child node, so each expected vector also shows that earlier parts were kept.
 */
#include <gtest/gtest.h>

#include "engine/core/World.h"
#include "game/scene/MathUtil.h"
#include "game/scene/VoTransform.h"

using Game::Utils::MathUtil;
using Game::Vo::VoTransform;

TEST(MathUtil, TriangleWaveOfPeriodFourAndAmplitudeOne) {
    // Inputs are times, never negative; the remainder keeps the sign, so a small negative value is
    // itself.
    const float cases[][2] = {{0, 0}, {0.5f, 0.5f}, {1, 1},        {2, 0},   {3, -1},       {3.5f, -0.5f},
                              {4, 0}, {5, 1},       {6.5f, -0.5f}, {401, 1}, {-0.5f, -0.5f}};
    // Late times wrap by the period: 6.5 leaves 2.5, past the zero crossing at 2, giving -0.5; 401
    // leaves 1, the peak.
    for (const auto& c : cases) EXPECT_NEAR(c[1], MathUtil::GetCurveValue(c[0]), 1e-4f) << c[0];
}

TEST(VoTransform, ChangesOnlyTheNamedPartsAndIgnoresMissingNodes) {
    Engine::World world;
    Engine::Node* parent = world.CreateNode("p");
    parent->SetPosition({10, 0, 0});
    Engine::Node* n = world.CreateNode("n", parent);
    n->SetLocalPosition({1, 2, 3});
    n->SetLocalScale({2, 3, 4});
    VoTransform::SetLocalZ(n, 9);
    VoTransform::SetLocalXY(n, 5, 6);
    EXPECT_EQ((Engine::Vec3{5, 6, 9}), n->LocalPosition());
    // SetX takes a world x: with the parent at 10, world 11 becomes local 1.
    VoTransform::SetX(n, 11);
    EXPECT_EQ((Engine::Vec3{1, 6, 9}), n->LocalPosition());
    VoTransform::SetLocalScaleY(n, -1);
    VoTransform::SetLocalScaleX(n, 7);
    EXPECT_EQ((Engine::Vec3{7, -1, 4}), n->LocalScale());
    EXPECT_FLOAT_EQ(-1, VoTransform::GetLocalScaleY(n));
    VoTransform::SetObjectActive(n, false);
    EXPECT_FALSE(n->ActiveSelf());

    // With a null node the setters must simply return, while the scale getter answers 1.
    VoTransform::SetLocalZ(nullptr, 1);
    VoTransform::SetY(nullptr, 1);
    VoTransform::SetLocalScaleXY(nullptr, 1, 1);
    VoTransform::SetObjectActive(nullptr, true);
    EXPECT_FLOAT_EQ(1, VoTransform::GetLocalScaleY(nullptr));
}
