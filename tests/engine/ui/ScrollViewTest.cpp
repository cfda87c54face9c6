// Scroll views driven by real frames of the application loop: drags, flings, elastic ends, the
// value-changed report and forwarded drags.
#include <gtest/gtest.h>

#include <map>

#include "UiTestUtil.h"
#include "engine/core/Time.h"
#include "engine/ui/RectClip.h"
#include "engine/ui/ScrollView.h"

using namespace Engine;
using namespace UiTest;

namespace {
// Passes its drags on to a scroll view, as the map's place buttons do.
class ForwardDrags : public PointerHandler {
public:
    // Must be set before the first drag arrives, since the handler calls through it without a null
    // check.
    ScrollView* target = nullptr;
    // Click is claimed along with the drags so that a click following a scroll would land here and
    // be counted. Other kinds, such as the pointer going down, are refused.
    bool HandlesPointerEvent(PointerEventKind k) const override {
        return k == PointerEventKind::BeginDrag || k == PointerEventKind::Drag ||
               k == PointerEventKind::EndDrag || k == PointerEventKind::Click;
    }
    void OnPointerEvent(PointerEventKind k, PointerEventData& d) override {
        if (k == PointerEventKind::BeginDrag) target->OnBeginDrag(d);
        if (k == PointerEventKind::Drag) target->OnDrag(d);
        if (k == PointerEventKind::EndDrag) target->OnEndDrag(d);
        if (k == PointerEventKind::Click) ++clicks;
    }
    int clicks = 0;
};

// Members are initialised in the order they are declared, so platform and world must stay above
// app, which is built from them.
struct MapScreen {
    FakePlatform platform{1024, 768};
    World world;
    Application app{platform, world, RunOptions{1.0 / 60, -1, false}};
    Canvas* canvas;
    ScrollView* scroll;
    RectTransform* content;
    // Keyed by Time::frameCount, so two reports within one frame add up under one key. Frames
    // without a report have no entry.
    std::map<int64_t, int> reportsPerFrame;
    std::vector<float> reported;
    // Shared by Down, Move and Up, so that the three events count as one pointer's gesture.
    uint64_t finger = 40;

    // The content hangs from the viewport's left edge and stretches over its height. Its anchored
    // x is therefore 0 with the left edges together and 1024 - contentWidth with the right edges
    // together, which is -3072 for the default width.
    explicit MapScreen(float contentWidth = 4096) {
        // Input is static state that outlives a test. It is reset here and again in the
        // destructor, so a finger left down by one test can't reach the next.
        Input::Reset();
        canvas = MakeCanvas(world, {1024, 768});
        world.CreateNode("EventSystem")->AddComponent<EventSystem>();
        // Anchors from (0, 0) to (1, 1) with a zero size delta make the view fill the canvas, and
        // the viewport fills the view in the same way.
        RectTransform* view = MakeRect(canvas->GetNode(), "ScrollView", {0, 0}, {0, 0}, {0, 0}, {1, 1});
        RectTransform* viewport = MakeRect(view->GetNode(), "Viewport", {0, 0}, {0, 0}, {0, 0}, {1, 1});
        content =
            MakeRect(viewport->GetNode(), "Content", {0, 0}, {contentWidth, 0}, {0, 0}, {0, 1}, {0, 0.5f});
        content->GetNode()->AddComponent<Image>();  // the picture takes the touches
        scroll = view->GetNode()->AddComponent<ScrollView>();
        scroll->vertical = false;
        // The callback holds this, so a MapScreen must stay where it was built; helpers take it by
        // reference.
        scroll->onValueChanged = [this](Vec2 p) {
            ++reportsPerFrame[Time::frameCount];
            reported.push_back(p.x);
        };
    }
    ~MapScreen() { Input::Reset(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) app.RunFrame();
    }
    // Down, Move and Up each inject one event and run one frame, so a gesture advances by a single
    // event per frame and the per-frame report counts stay meaningful.
    void Down(Vec2 p) {
        app.InjectPointer({RawPointerEvent::Kind::Down, finger, p});
        app.RunFrame();
    }
    void Move(Vec2 p) {
        app.InjectPointer({RawPointerEvent::Kind::Move, finger, p});
        app.RunFrame();
    }
    void Up(Vec2 p) {
        app.InjectPointer({RawPointerEvent::Kind::Up, finger, p});
        app.RunFrame();
    }
    float X() const { return scroll->HorizontalNormalizedPosition(); }
    // Gives 0 when nothing was reported, so a test expecting 1 also proves that a report came.
    int MaxReportsInAFrame() const {
        int m = 0;
        for (auto& [f, n] : reportsPerFrame) m = std::max(m, n);
        return m;
    }
};
}  // namespace

TEST(ScrollView, NormalisedPositionMapsTheContentBetweenItsEnds) {
    MapScreen s;
    EXPECT_FLOAT_EQ(0.0f, s.X()) << "left edges together";
    // The position is -x / (4096 - 1024), so 0.5 puts the content at x = -1536.
    s.scroll->SetHorizontalNormalizedPosition(0.5f);
    EXPECT_NEAR(-(4096 - 1024) * 0.5f, s.content->AnchoredPosition().x, 1e-2);
    EXPECT_NEAR(0.5f, s.X(), 1e-5);
    s.scroll->SetHorizontalNormalizedPosition(1);
    EXPECT_NEAR(-(4096 - 1024), s.content->AnchoredPosition().x, 1e-2);
    s.scroll->SetHorizontalNormalizedPosition(-0.1f);  // past the end is allowed when set
    EXPECT_NEAR(-0.1f, s.X(), 1e-5);
    // The fixture adds no RectClip itself, so finding one here shows that the scroll view supplies
    // it.
    EXPECT_TRUE(s.canvas->GetNode()->Find("ScrollView/Viewport")->GetComponent<RectClip>())
        << "the viewport clips its content";
}

TEST(ScrollView, ContentFollowsTheDragOneToOneAndAFlingSettlesInsideTheLimits) {
    MapScreen s;
    s.scroll->SetHorizontalNormalizedPosition(0.5f);
    // Gives a report caused by the jump to the middle a frame to arrive before the records are
    // cleared; otherwise it could be counted with the drag's.
    s.Frames(1);
    s.reportsPerFrame.clear();
    s.reported.clear();
    float start = s.content->AnchoredPosition().x;
    Vec2 p{700, 400};
    s.Down(p);
    s.Move(p + Vec2{-12, 0});  // the drag begins here
    float atBegin = s.content->AnchoredPosition().x;
    EXPECT_EQ(start, atBegin);
    // The finger goes from -12 to -112, so the content must move by 100. The 12 units that started
    // the drag are not made up for.
    s.Move(p + Vec2{-112, 0});
    EXPECT_NEAR(atBegin - 100, s.content->AnchoredPosition().x, 1e-3) << "one to one";
    // A quick flick to the left, then let go.
    for (int i = 1; i <= 6; ++i) s.Move(p + Vec2{-112 - 60.0f * i, 0});
    float released = s.X();
    // Six moves of 60 after -112 end at -472, the same point as this release, so letting go adds
    // no movement of its own.
    s.Up(p + Vec2{-112 - 360, 0});
    // No touch is down in these frames, so a further advance can come only from inertia. Moving
    // left raises the normalised position.
    s.Frames(2);
    EXPECT_GT(s.X(), released) << "inertia keeps it going";
    EXPECT_GT(std::fabs(s.scroll->Velocity().x), 0);
    s.Frames(400);
    // Compared exactly, so the speed has to reach zero and not merely shrink towards it.
    EXPECT_EQ(0, s.scroll->Velocity().x) << "it comes to rest";
    EXPECT_GE(s.X(), 0);
    EXPECT_LE(s.X(), 1);
    EXPECT_EQ(1, s.MaxReportsInAFrame()) << "value-changed at most once a frame";
    size_t n = s.reported.size();
    s.Frames(10);
    EXPECT_EQ(n, s.reported.size()) << "no reports while nothing moves";
}

TEST(ScrollView, AFlingPastTheEndSpringsBackIntoZeroToOne) {
    MapScreen s;
    s.scroll->SetHorizontalNormalizedPosition(0.9f);
    s.Frames(1);
    Vec2 p{800, 400};
    s.Down(p);
    // From 0.9 there are 0.1 × 3072 = 307.2 units left to the end, while these moves take the
    // finger 640 units.
    for (int i = 1; i <= 8; ++i) s.Move(p + Vec2{-80.0f * i, 0});
    s.Up(p + Vec2{-640, 0});
    float peak = 0;
    for (int i = 0; i < 240; ++i) {
        // Stepped frame by frame to catch the highest point after the release; the final position
        // alone would not show the overshoot.
        s.Frames(1);
        peak = std::max(peak, s.X());
    }
    EXPECT_GT(peak, 1.0f) << "the fling carries it past the end";
    EXPECT_NEAR(1.0f, s.X(), 1e-4) << "and it springs back";
    EXPECT_EQ(0, s.scroll->Velocity().x);
}

TEST(ScrollView, AHandlerThatClampsThePositionIsNotCalledAgainForItsOwnMove) {
    MapScreen s;
    // Limits outside 0..1 leave room for an elastic pull: -0.087 lets the content go about 267
    // units past its left end.
    const float left = -0.087f, right = 1.127f;
    int depth = 0, maxDepth = 0;
    // Replaces the fixture's callback, so reports must be counted here by hand and s.reported
    // stays empty.
    s.scroll->onValueChanged = [&](Vec2 pos) {
        ++depth;
        maxDepth = std::max(maxDepth, depth);
        ++s.reportsPerFrame[Time::frameCount];
        // Setting the position from inside its own report is the case under test. If it reported
        // again at once, depth would reach 2.
        if (pos.x < left) s.scroll->SetHorizontalNormalizedPosition(left);
        if (pos.x > right) s.scroll->SetHorizontalNormalizedPosition(right);
        --depth;
    };
    Vec2 p{100, 400};
    s.Down(p);
    float lowest = 0;
    // Twenty moves of 40 take the finger 800 units, far more than the 267 to the limit. The
    // position is read after the frame, when the handler has already clamped it.
    for (int i = 1; i <= 20; ++i) {  // pull the picture far past its left end
        s.Move(p + Vec2{40.0f * i, 0});
        lowest = std::min(lowest, s.X());
    }
    EXPECT_NEAR(left, lowest, 1e-4) << "held at the limit while pulled";
    s.Up(p + Vec2{800, 0});
    s.Frames(120);
    EXPECT_NEAR(0.0f, s.X(), 1e-4);
    // Exactly 1 means the handler did run and was never entered from within itself. The count per
    // frame also rules out a second, later call in the same frame.
    EXPECT_EQ(1, maxDepth);
    EXPECT_EQ(1, s.MaxReportsInAFrame());
}

TEST(ScrollView, DragsForwardedFromAChildBehaveLikeDragsOfTheView) {
    // Five moves of 30 take the finger 150 to the left, and 30 more frames let the fling act. The
    // same steps run on both screens, so their end positions can be compared.
    auto gesture = [](MapScreen& s) {
        Vec2 p{512, 384};
        s.Down(p);
        for (int i = 1; i <= 5; ++i) s.Move(p + Vec2{-30.0f * i, 0});
        s.Up(p + Vec2{-150, 0});
        s.Frames(30);
        return s.content->AnchoredPosition().x;
    };
    MapScreen direct;
    float byView = gesture(direct);

    // Built after the first gesture has finished, because its constructor resets the input both
    // screens share.
    MapScreen forwarded;
    // A place button over the touch point, with its image forwarding the drags.
    RectTransform* btn =
        MakeRect(forwarded.content->GetNode(), "BtnSceneC", {512, 0}, {200, 200}, {0, 0.5f}, {0, 0.5f});
    // The button's centre is 512 from the content's left edge at half height, which is (512, 384)
    // on screen, exactly where the gesture touches. This image lies over the content's picture and
    // takes the touch.
    Image* img = MakeImage(btn->GetNode(), "Image", {0, 0}, {200, 200});
    auto* fwd = img->GetNode()->AddComponent<ForwardDrags>();
    fwd->target = forwarded.scroll;
    float byButton = gesture(forwarded);
    EXPECT_FLOAT_EQ(byView, byButton);
    // The finger itself travels only 150, so anything below -150 needs the fling's share.
    EXPECT_LT(byButton, -150) << "moved by the drag and the fling after it";
    EXPECT_EQ(0, fwd->clicks) << "scrolling across the button does not open it";
}

TEST(ScrollView, AVerticalListClipsAndHitsOnlyInsideItsViewport) {
    MapScreen s;
    Node* root = s.canvas->GetNode();
    RectTransform* list = MakeRect(root, "List", {0, 0}, {400, 300});
    RectTransform* viewport = MakeRect(list->GetNode(), "Viewport", {0, 0}, {0, 0}, {0, 0}, {1, 1});
    RectTransform* content =
        MakeRect(viewport->GetNode(), "Content", {0, 0}, {0, 1000}, {0, 1}, {1, 1}, {0.5f, 1});
    for (int i = 0; i < 5; ++i) {
        // Rows are 180 high and start 200 apart, leaving 10 units free above the first and below
        // the last, so five of them fill the content's 1000.
        RectTransform* row = MakeRect(content->GetNode(), std::to_string(i), {0, -200.0f * i - 10},
                                      {380, 180}, {0.5f, 1}, {0.5f, 1}, {0.5f, 1});
        row->GetNode()->AddComponent<Image>();
    }
    auto* sv = list->GetNode()->AddComponent<ScrollView>();
    sv->horizontal = false;
    // Vertical positions count from the bottom: 1 shows the top of the list, 0 its end.
    EXPECT_NEAR(1.0f, sv->VerticalNormalizedPosition(), 1e-5) << "top edges together";
    // Row 2 lies below the viewport (which spans y 234..534 on screen): clipped, not hit.
    auto hits = EventSystem::RaycastAll({512, 234 - 20});
    // The fixture's own picture is also called Content and covers the screen behind the list, so
    // it may be hit here. A row would show up under its number.
    EXPECT_TRUE(hits.empty() || hits.front().node->Name() == "Content");
    // Scroll to the bottom: the last row is visible and hit.
    sv->SetVerticalNormalizedPosition(0);
    // At the bottom the content spans y 234..1234, which puts row 4 at 244..424 and the point 300
    // inside it.
    hits = EventSystem::RaycastAll({512, 300});
    ASSERT_FALSE(hits.empty());
    EXPECT_EQ("4", hits.front().node->Name());
}
