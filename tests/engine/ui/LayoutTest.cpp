#include <gtest/gtest.h>

#include <cmath>

#include "UiTestUtil.h"

using namespace Engine;
using namespace UiTest;

namespace {
void ExpectRect(const Rect& want, const Rect& got, const char* what) {
    EXPECT_NEAR(want.x, got.x, 1e-3) << what;
    EXPECT_NEAR(want.y, got.y, 1e-3) << what;
    EXPECT_NEAR(want.width, got.width, 1e-3) << what;
    EXPECT_NEAR(want.height, got.height, 1e-3) << what;
}
}  // namespace

TEST(CanvasScaling, MatchHeightKeepsTheReferenceHeightOnEveryScreen) {
    World world;
    struct Case {
        Vec2 screen;
        float scale;
        Vec2 size;
    } cases[] = {
        {{1024, 768}, 1.0f, {1024, 768}},
        {{1280, 720}, 720.0f / 768.0f, {1280 * 768.0f / 720.0f, 768}},
        {{2048, 1536}, 2.0f, {1024, 768}},
        {{800, 1200}, 1200.0f / 768.0f, {800 * 768.0f / 1200.0f, 768}},
    };
    Canvas* c = MakeCanvas(world, {1024, 768});
    for (const Case& k : cases) {
        c->screenSizeOverride = k.screen;
        EXPECT_NEAR(k.scale, c->ScaleFactor(), 1e-5) << k.screen.x;
        EXPECT_NEAR(k.size.x, c->Size().x, 1e-2) << k.screen.x;
        EXPECT_NEAR(k.size.y, c->Size().y, 1e-2) << k.screen.x;
    }
    c->matchWidthOrHeight = 0;  // match the width instead
    c->screenSizeOverride = {2048, 768};
    EXPECT_NEAR(2.0f, c->ScaleFactor(), 1e-5);
    EXPECT_NEAR(384.0f, c->Size().y, 1e-3);
}

TEST(RectLayout, AnchorsPivotsAndSizesPlaceTheRectangle) {
    World world;
    Canvas* c = MakeCanvas(world, {1280, 720}, {1280, 720});
    Node* root = c->GetNode();
    // Canvas: 1280 × 720 units centred on its origin. Screen pixel = canvas unit + (640, 360).
    struct Case {
        const char* name;
        Vec2 amin, amax, pivot, pos, size;
        Rect screen;  // expected screen rectangle
    } cases[] = {
        {"centre", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {590, 335, 100, 50}},
        {"lowerLeftCorner", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {10, 20, 100, 50}},
        {"topRightPivot", {1, 1}, {1, 1}, {1, 1}, {-5, -5}, {100, 50}, {1175, 665, 100, 50}},
        {"stretchFull", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {0, 0, 1280, 720}},
        {"stretchWithMargins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -20}, {20, 10, 1240, 700}},
        {"topBar", {0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {0, 80}, {0, 640, 1280, 80}},
        {"offsetPivotAtTop", {0.5f, 1}, {0.5f, 1}, {0.5f, 1}, {-300, -20}, {200, 170}, {240, 530, 200, 170}},
    };
    for (const Case& k : cases) {
        RectTransform* rt = MakeRect(root, k.name, k.pos, k.size, k.amin, k.amax, k.pivot);
        Rect got;
        ASSERT_TRUE(RectTransform::ScreenRect(rt->GetNode(), got));
        ExpectRect(k.screen, got, k.name);
    }
}

TEST(RectLayout, ChildrenFollowTheirParentsSizeScaleAndRotation) {
    World world;
    Canvas* c = MakeCanvas(world, {1024, 768});
    RectTransform* panel = MakeRect(c->GetNode(), "Panel", {100, 0}, {400, 200});
    RectTransform* child = MakeRect(panel->GetNode(), "Child", {0, 0}, {0, 0}, {0, 0.5f}, {1, 0.5f}, {0, 0});
    // The child stretches over the panel's width from its left edge at half height.
    Rect r;
    ASSERT_TRUE(RectTransform::ScreenRect(child->GetNode(), r));
    ExpectRect({412, 384, 400, 0}, r, "stretched child");

    // A new panel size moves and resizes the child at once.
    panel->SetSizeDelta({600, 200});
    ASSERT_TRUE(RectTransform::ScreenRect(child->GetNode(), r));
    ExpectRect({312, 384, 600, 0}, r, "after resize");

    // Scale and rotation of the panel node apply around its pivot.
    panel->GetNode()->SetLocalScale({2, 2, 1});
    panel->GetNode()->SetLocalEulerZ(90);
    Vec2 s;
    ASSERT_TRUE(RectTransform::LocalPointToScreen(child->GetNode(), {0, 0}, s));
    // The child's origin is the panel's left-middle point: 300 units left of the pivot, which a
    // quarter turn and a scale of 2 put 600 pixels below it.
    EXPECT_NEAR(512 + 100, s.x, 1e-2);
    EXPECT_NEAR(384 - 600, s.y, 1e-2);
    Vec2 back;
    ASSERT_TRUE(RectTransform::ScreenPointToLocal(child->GetNode(), s, back));
    EXPECT_NEAR(0, back.x, 1e-3);
    EXPECT_NEAR(0, back.y, 1e-3);
}

TEST(RectLayout, MovingTheNodeMovesTheAnchoredPositionAndBack) {
    World world;
    Canvas* c = MakeCanvas(world, {1024, 768});
    RectTransform* rt = MakeRect(c->GetNode(), "Logo", {10, 20}, {100, 100}, {0, 1}, {0, 1}, {0, 1});
    // Anchored at the top-left corner: the node sits at that corner + the anchored position.
    EXPECT_EQ(Vec3(-512 + 10, 384 + 20, 0), rt->GetNode()->LocalPosition());
    // Code that moves the node's local x (the logo sway) moves the rectangle the same.
    Vec3 p = rt->GetNode()->LocalPosition();
    rt->GetNode()->SetLocalPosition({p.x + 15, p.y, 3});
    EXPECT_EQ(Vec2(25, 20), rt->AnchoredPosition());
    c->Layout();
    EXPECT_EQ(Vec3(-512 + 25, 384 + 20, 3), rt->GetNode()->LocalPosition()) << "layout keeps the move and z";
    // And the other way round.
    rt->SetAnchoredPosition({0, 0});
    EXPECT_EQ(Vec3(-512, 384, 3), rt->GetNode()->LocalPosition());
}

TEST(RectLayout, ReparentingKeepsLocalLayoutOrWorldPlace) {
    World world;
    Canvas* c = MakeCanvas(world, {1024, 768});
    Node* layer = world.CreateNode("UILayer", c->GetNode());  // a plain node: the canvas's rectangle
    RectTransform* other = MakeRect(c->GetNode(), "Other", {200, 100}, {100, 100});
    RectTransform* view = MakeRect(c->GetNode(), "View", {-50, 30}, {300, 200}, {0, 0}, {0, 0}, {0, 0});

    // Keeping local values keeps the anchored position in the new parent.
    view->GetNode()->SetParent(layer, false);
    EXPECT_EQ(Vec2(-50, 30), view->AnchoredPosition());
    Rect r;
    ASSERT_TRUE(RectTransform::ScreenRect(view->GetNode(), r));
    ExpectRect({-50, 30, 300, 200}, r, "under the plain layer");

    // Keeping the world place keeps the rectangle where it is on screen.
    view->GetNode()->SetParent(other->GetNode(), true);
    ASSERT_TRUE(RectTransform::ScreenRect(view->GetNode(), r));
    ExpectRect({-50, 30, 300, 200}, r, "under Other, same place");
    other->SetAnchoredPosition({210, 100});
    ASSERT_TRUE(RectTransform::ScreenRect(view->GetNode(), r));
    ExpectRect({-40, 30, 300, 200}, r, "moves with its new parent");
}

TEST(RectLayout, InstantiatedCopiesKeepTheirLayoutValues) {
    World world;
    Canvas* c = MakeCanvas(world, {1024, 768});
    RectTransform* content =
        MakeRect(c->GetNode(), "Content", {0, 0}, {600, 400}, {0.5f, 1}, {0.5f, 1}, {0.5f, 1});
    RectTransform* demo =
        MakeRect(content->GetNode(), "Demo", {0, 0}, {500, 150}, {0.5f, 1}, {0.5f, 1}, {0.5f, 1});
    demo->GetNode()->SetActive(false);
    for (int i = 0; i < 3; ++i) {
        Node* row = world.Instantiate(demo->GetNode(), content->GetNode());
        row->GetComponent<RectTransform>()->SetAnchoredPosition({-300, -170.0f * i - 20});
    }
    // Rows anchored at the content's top: the top edge of row i is 170 × i + 20 below the top.
    for (int i = 0; i < 3; ++i) {
        Node* row = content->GetNode()->Child(size_t(i) + 1);
        Rect r;
        ASSERT_TRUE(RectTransform::ScreenRect(row, r));
        EXPECT_NEAR(768 - (170.0f * i + 20), r.y + r.height, 1e-3) << i;
        EXPECT_NEAR(512 - 300 - 250, r.x, 1e-3) << i;
        EXPECT_FALSE(row->ActiveSelf());
    }
    // Growing the content keeps rows anchored to its top edge.
    content->SetSizeDelta({600, 1000});
    Rect r;
    ASSERT_TRUE(RectTransform::ScreenRect(content->GetNode()->Child(3), r));
    EXPECT_NEAR(768 - 360, r.y + r.height, 1e-3);
}

TEST(RectLayout, NativeSizeIsTheSpritePixelSize) {
    World world;
    Canvas* c = MakeCanvas(world, {1024, 768});
    auto tex = Texture::CreateWritable(64, 64, TextureFormat::RGBA8);
    Image* img = MakeImage(c->GetNode(), "Icon", {0, 0}, {10, 10});
    img->GetRectTransform()->SetAnchors({0, 0}, {1, 1});
    img->sprite = std::make_shared<Sprite>("icon", tex, Rect{0, 0, 48, 32}, Vec2{0, 0});
    img->SetNativeSize();
    EXPECT_EQ(Vec2(48, 32), img->GetRectTransform()->Size());
    EXPECT_EQ(img->GetRectTransform()->AnchorMin(), img->GetRectTransform()->AnchorMax());
}
