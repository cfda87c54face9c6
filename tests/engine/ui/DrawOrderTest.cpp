// Draw order, opacity groups, clipping and the hit test that follows them.
#include <gtest/gtest.h>

#include "UiTestUtil.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectClip.h"

using namespace Engine;
using namespace UiTest;

namespace {
// Builds small canvases in code and compares the order in which graphics are collected for drawing
// with the order in which a pointer hits them. Names and AlphaOf read the list from
// Canvas::CollectAll, back to front, while Hits asks the EventSystem at a screen point and gets
// the topmost node first. Where graphics overlap at the point, one list is the reverse of the
// other. The tests then change sorting, activity, opacity, clipping and transforms and read the
// lists again, with no frame run in between.
std::vector<std::string> Names(const std::vector<UiDrawItem>& list) {
    std::vector<std::string> out;
    for (const auto& i : list)
        if (i.graphic) out.push_back(i.graphic->GetNode()->Name());
    return out;
}
// Gives the nodes under a screen point, topmost first. An empty result means the pointer would
// pass through the UI there.
std::vector<std::string> Hits(Vec2 p) {
    std::vector<std::string> out;
    for (const auto& r : EventSystem::RaycastAll(p)) out.push_back(r.node->Name());
    return out;
}
// Returns the alpha of the first item whose node has this name, so names must be unique within a
// test. A missing name gives -1, which no expected alpha equals, so the comparison fails instead
// of passing by chance.
float AlphaOf(const std::vector<UiDrawItem>& list, const std::string& name) {
    for (const auto& i : list)
        if (i.graphic && i.graphic->GetNode()->Name() == name) return i.alpha;
    return -1;
}
}  // namespace

TEST(UiDrawOrder, HierarchyOrderParentsFirstSiblingsInOrder) {
    World world;
    Canvas* c = MakeCanvas(world, {1024, 768});
    Image* a = MakeImage(c->GetNode(), "A", {0, 0}, {100, 100});
    MakeImage(a->GetNode(), "A1", {0, 0}, {50, 50});
    MakeImage(a->GetNode(), "A2", {0, 0}, {50, 50});
    Image* b = MakeImage(c->GetNode(), "B", {0, 0}, {100, 100});
    // Created last, it would be drawn on top; being inactive, it must be absent from both the draw
    // list and the hits.
    MakeImage(c->GetNode(), "Hidden", {0, 0}, {100, 100})->GetNode()->SetActive(false);
    EXPECT_EQ((std::vector<std::string>{"A", "A1", "A2", "B"}), Names(Canvas::CollectAll()));
    // (512, 384) is the middle of the 1024 × 768 canvas, where all the images overlap, so the hits
    // are the full draw list reversed.
    EXPECT_EQ((std::vector<std::string>{"B", "A2", "A1", "A"}), Hits({512, 384}));

    // Bringing A to the front of its siblings draws it (and its children) last.
    a->GetNode()->SetAsLastSibling();
    EXPECT_EQ((std::vector<std::string>{"B", "A", "A1", "A2"}), Names(Canvas::CollectAll()));
    // This switches off the component, not the node; the graphic leaves the list all the same.
    b->enabled = false;
    EXPECT_EQ((std::vector<std::string>{"A", "A1", "A2"}), Names(Canvas::CollectAll()));
}

TEST(UiDrawOrder, AViewWithAHigherSortOrderStaysAboveViewsAddedAfterIt) {
    World world;
    Canvas* c = MakeCanvas(world, {1024, 768});
    Node* layer = world.CreateNode("UILayer", c->GetNode());
    // Anchors from 0 to 1 with no size of its own stretch the view over its parent, so both views
    // cover the centre and compete for the hit there.
    RectTransform* loading = MakeRect(layer, "LoadingView", {0, 0}, {0, 0}, {0, 0}, {1, 1});
    auto* sorted = loading->GetNode()->AddComponent<Canvas>();
    sorted->overrideSorting = true;
    // The order applies to the nested canvas as a whole: Icon, a child without a canvas, rises
    // above MapView together with LoadingView.
    sorted->sortingOrder = 100;
    loading->GetNode()->AddComponent<Image>();
    MakeImage(loading->GetNode(), "Icon", {0, 0}, {64, 64});
    RectTransform* map = MakeRect(layer, "MapView", {0, 0}, {0, 0}, {0, 0}, {1, 1});
    map->GetNode()->AddComponent<Image>();
    MakeImage(map->GetNode(), "BtnBack", {0, 0}, {64, 64});

    EXPECT_EQ((std::vector<std::string>{"MapView", "BtnBack", "LoadingView", "Icon"}),
              Names(Canvas::CollectAll()));
    EXPECT_EQ("Icon", Hits({512, 384}).front());
    // Sorting on its own does not make a nested canvas a root; it still belongs to the canvas
    // above it.
    EXPECT_TRUE(sorted->IsRootCanvas() == false);
    // Without the override the view is drawn in hierarchy order again.
    sorted->overrideSorting = false;
    EXPECT_EQ((std::vector<std::string>{"LoadingView", "Icon", "MapView", "BtnBack"}),
              Names(Canvas::CollectAll()));
}

TEST(UiDrawOrder, RootCanvasesDrawBySortOrderThenCreation) {
    World world;
    Canvas* back = MakeCanvas(world, {1024, 768}, {1024, 768}, "Back");
    Canvas* front = MakeCanvas(world, {1024, 768}, {1024, 768}, "Front");
    MakeImage(back->GetNode(), "InBack", {0, 0}, {10, 10});
    MakeImage(front->GetNode(), "InFront", {0, 0}, {10, 10});
    EXPECT_EQ((std::vector<std::string>{"InBack", "InFront"}), Names(Canvas::CollectAll()));
    // With equal orders the canvas created first was at the back; a higher order outweighs
    // creation.
    back->sortingOrder = 1;
    EXPECT_EQ((std::vector<std::string>{"InFront", "InBack"}), Names(Canvas::CollectAll()));
}

TEST(UiOpacity, NestedGroupsMultiply) {
    World world;
    Canvas* c = MakeCanvas(world, {1024, 768});
    RectTransform* view = MakeRect(c->GetNode(), "View", {0, 0}, {400, 400});
    view->GetNode()->AddComponent<CanvasGroup>()->alpha = 0.5f;
    view->GetNode()->AddComponent<Image>();
    RectTransform* icon = MakeRect(view->GetNode(), "Icon", {0, 0}, {100, 100});
    icon->GetNode()->AddComponent<CanvasGroup>()->alpha = 0.4f;
    // The two groups give 0.5 × 0.4 = 0.2 for Picture. The list leaves out the image's own 0.5, so
    // a drawer that skipped it would show 0.2 instead of 0.1.
    MakeImage(icon->GetNode(), "Picture", {0, 0}, {50, 50})->color.a = 0.5f;
    MakeImage(c->GetNode(), "Outside", {0, 0}, {50, 50});

    auto list = Canvas::CollectAll();
    EXPECT_FLOAT_EQ(0.5f, AlphaOf(list, "View"));
    EXPECT_FLOAT_EQ(0.2f, AlphaOf(list, "Picture"));  // the image's own alpha multiplies when drawn
    EXPECT_FLOAT_EQ(1.0f, AlphaOf(list, "Outside"));
    // Opacity plays no part in hit tests: a fully transparent group still takes pointers.
    view->GetNode()->GetComponent<CanvasGroup>()->alpha = 0;
    // Outside comes first because it is a later sibling of View and so is drawn above it.
    EXPECT_EQ((std::vector<std::string>{"Outside", "Picture", "View"}), Hits({512, 384}));
}

TEST(UiHitTest, OnlyActiveRaycastTargetsInsideTheirClipsUnlessAGroupLetsThrough) {
    World world;
    Canvas* c = MakeCanvas(world, {1024, 768});
    // A viewport of 200 × 200 at the centre that clips a wider content.
    RectTransform* viewport = MakeRect(c->GetNode(), "Viewport", {0, 0}, {200, 200});
    viewport->GetNode()->AddComponent<RectClip>();
    // Unclipped, this image spans x 12 to 1012, while the viewport spans only 412 to 612. The
    // point at x 712 is therefore inside the image but outside the clip.
    Image* wide = MakeImage(viewport->GetNode(), "Wide", {0, 0}, {1000, 100});
    Image* deco = MakeImage(c->GetNode(), "Deco", {0, 0}, {100, 100});
    // Deco lies above Wide at the centre, so the hit list there shows that it is skipped and does
    // not shield what is below it.
    deco->raycastTarget = false;
    Image* mask = MakeImage(c->GetNode(), "Mask", {300, 0}, {100, 100});
    mask->color.a = 0;  // transparent blockers still block

    EXPECT_EQ((std::vector<std::string>{"Wide"}), Hits({512, 384}));
    EXPECT_TRUE(Hits({512 + 200, 384}).empty()) << "outside the viewport the content is clipped away";
    // Wide's rectangle reaches x 812 too, but the clip ends at 612, which leaves Mask alone.
    EXPECT_EQ((std::vector<std::string>{"Mask"}), Hits({512 + 300, 384}));
    EXPECT_TRUE(EventSystem::IsPointerOverUI({512 + 300, 384}));

    auto* group = viewport->GetNode()->AddComponent<CanvasGroup>();
    // The group sits on the viewport and takes its child Wide out of the hit test as well.
    group->blocksRaycasts = false;
    EXPECT_TRUE(Hits({512, 384}).empty());
    group->blocksRaycasts = true;
    // The viewport has no graphic of its own, so without Wide nothing at the centre can take a
    // pointer.
    wide->GetNode()->SetActive(false);
    EXPECT_FALSE(EventSystem::IsPointerOverUI({512, 384}));
    wide->GetNode()->SetActive(true);
    c->GetNode()->SetActive(false);
    EXPECT_FALSE(EventSystem::IsPointerOverUI({512, 384})) << "an inactive canvas shows and takes nothing";
}

TEST(UiHitTest, RotatedAndScaledGraphicsAreHitInTheirOwnShape) {
    World world;
    Canvas* c = MakeCanvas(world, {1024, 768});
    Image* bar = MakeImage(c->GetNode(), "Bar", {0, 0}, {400, 20});
    // The quarter turn makes the 400 × 20 bar 20 wide and 400 tall: x 502 to 522, y 184 to 584. So
    // (662, 384) misses and (512, 534) hits, the opposite of the unrotated shape.
    bar->GetNode()->SetLocalEulerZ(90);
    EXPECT_FALSE(EventSystem::IsPointerOverUI({512 + 150, 384}));
    EXPECT_TRUE(EventSystem::IsPointerOverUI({512, 384 + 150}));
    // A zero scale has no inverse, so a screen point cannot be mapped back into the bar's own
    // space; this must count as a miss.
    bar->GetNode()->SetLocalScale({1, 0, 1});  // collapsed: nothing to hit
    EXPECT_FALSE(EventSystem::IsPointerOverUI({512, 384}));
}
