#include <gtest/gtest.h>

#include "RenderTestSupport.h"
#include "engine/core/Node.h"

using namespace Engine;

TEST(Camera, ScreenAndWorldConvertBothWaysWithALowerLeftOrigin) {
    World world;
    Node* n = world.CreateNode("Main Camera");
    auto* cam = n->AddComponent<Camera>();
    cam->screenSizeOverride = {1280, 720};
    float wSize = 1280.0f / 720.0f * 5.12f;
    n->SetLocalPosition({wSize, 5.12f, -6});
    EXPECT_EQ(Camera::Main(), cam);
    EXPECT_NEAR(cam->HalfWidth(), 9.1022f, 1e-4);

    struct Case {
        Vec3 screen, world;
    } cases[] = {
        {{0, 0, 6}, {0, 0, 0}},                    // lower-left corner: the place's left edge, y 0
        {{1280, 720, 6}, {2 * wSize, 10.24f, 0}},  // upper-right corner
        {{640, 360, 0}, {wSize, 5.12f, -6}},       // centre, at the camera's own depth
        {{1, 0, 11}, {2 * wSize / 1280, 0, 5}},    // one pixel is pixelWSize
    };
    for (const Case& c : cases) {
        Vec3 w = cam->ScreenToWorld(c.screen);
        EXPECT_NEAR(w.x, c.world.x, 1e-4);
        EXPECT_NEAR(w.y, c.world.y, 1e-4);
        EXPECT_NEAR(w.z, c.world.z, 1e-4);
        Vec3 s = cam->WorldToScreen(c.world);
        EXPECT_NEAR(s.x, c.screen.x, 1e-2);
        EXPECT_NEAR(s.y, c.screen.y, 1e-2);
        EXPECT_NEAR(s.z, c.screen.z, 1e-4);
    }
    // Moving the camera moves the mapping with it.
    n->SetLocalPosition({20, 5.12f, -6});
    EXPECT_NEAR(cam->ScreenToWorld({0, 360, 0}).x, 20 - wSize, 1e-4);

    // The main camera is the one on the root "Main Camera" only.
    world.CreateNode("Other")->AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), cam);
    world.DestroyImmediate(n);
    EXPECT_EQ(Camera::Main(), nullptr);
    world.Clear();
}
