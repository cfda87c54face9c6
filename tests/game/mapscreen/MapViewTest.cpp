// The town map built from the test content's map template and driven by real frames and touches.
// What the screen asks of the rest of the game (switching, the gate, clearing, sounds) is recorded.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "engine/app/Application.h"
#include "engine/assets/Template.h"
#include "engine/assets/TemplateSource.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Input.h"
#include "engine/core/Routine.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiComponents.h"
#include "engine/ui/UiTestUtil.h"
#include "game/data/SaveManager.h"
#include "game/data/SceneModel.h"
#include "game/mapscreen/MapView.h"

using namespace Engine;
using Game::MapScreen::MapView;
using Game::Screens::SceneType;

namespace {

// The map with its requests to the game written down instead of carried out.
class RecordingMapView : public MapView {
public:
    // The base gets no owner; the view receives its nodes later, when Map::Open sets prefab and
    // transform by hand.
    RecordingMapView() : MapView(nullptr) {}
    // Requests in the order the view made them, so a test can compare a whole sequence as well as
    // count one entry.
    std::vector<std::string> calls;
    // The answer the view gets when it asks whether a scene change is under way; a test sets it to
    // see presses refused.
    bool switching = false;
    int Count(const std::string& call) const { return int(std::count(calls.begin(), calls.end(), call)); }

protected:
    // The scene type is written as its enum number, so the back button gives "scene 0" and
    // BtnSceneC gives "scene 1".
    void ChangeScene(SceneType type) override { calls.push_back("scene " + std::to_string(int(type))); }
    void OpenValidation() override { calls.push_back("gate"); }
    void ClearArchive() override { calls.push_back("clear"); }
    bool IsSwitching() const override { return switching; }
    void PlaySound(const char* name) override { calls.push_back(std::string("sound ") + name); }
    void PlayMusic(const char* name) override { calls.push_back(std::string("music ") + name); }
    void PlayResetSound(const char* name) override { calls.push_back(std::string("reset ") + name); }
    void StopResetSound() override { calls.push_back("reset stop"); }
};

// Expands and parses the template on the first call and returns the same asset afterwards. Open
// instantiates a new copy from it, so each view starts with its own nodes.
std::shared_ptr<TemplateAsset> MapTemplate() {
    static std::shared_ptr<TemplateAsset> tmpl = [] {
        RegisterUiComponents();
        std::ifstream in(std::string(ZORVO_TEST_DATA_DIR) +
                         "/../content/templates/prefabs/ui/scene/mapview.json");
        std::stringstream text;
        text << in.rdbuf();
        TemplateSource::Document doc;
        std::vector<std::string> errors;
        TemplateSource::Expand(nlohmann::ordered_json::parse(text.str()), "mapview", {}, doc, errors);
        // gtest evaluates the message only when the check fails, so front() is not called on an
        // empty list. A missing file stops one line earlier: its text is empty and parse throws on
        // that.
        EXPECT_TRUE(errors.empty()) << errors.front();
        return TemplateAsset::FromJson("mapview", doc.stored.dump(), {});
    }();
    return tmpl;
}

// Seconds per driven frame. The application's run options and Seconds() both use it, so a span
// asked for in seconds matches the time the view sees.
constexpr float DT = 1.0f / 60;

// A small running game around one view: tests act through touches and frames, then read the view's
// fields and recorded calls. Members are built in declaration order and app takes references to
// platform and world, so those two must stay above it.
struct Map {
    UiTest::FakePlatform platform{1280, 720};
    World world;
    Application app{platform, world, RunOptions{DT, -1, false}};
    std::unique_ptr<RecordingMapView> view;
    uint64_t finger = 7;

    // Size, hour and platform are set before any node exists, because the view settles its scroll
    // limits and day or night while Open runs.
    explicit Map(int w = 1280, int h = 720, int hour = 12,
                 const std::function<void(Node*)>& before = nullptr) {
        platform.SetResolution(w, h, false);
        platform.localTime.hour = hour;
        SetPlatform(&platform);
        Input::Reset();
        Game::Data::SaveManager::storePath = ":memory:";
        Node* canvas = world.CreateNode("Canvas");
        canvas->SetLayer(5);
        canvas->AddComponent<Canvas>()->screenSizeOverride = {float(w), float(h)};
        world.CreateNode("UILayer", canvas)->SetLayer(5);
        world.CreateNode("EventSystem")->AddComponent<EventSystem>();
        Open(before);
    }
    // The view goes first, while its nodes still exist, and the routines are stopped before the
    // world is cleared so that none resumes on a node that is gone. The platform pointer is
    // dropped here because the member it points to dies right after this body. A test may already
    // have reset the view, hence the check.
    ~Map() {
        if (view) view->Destroy();
        view.reset();
        RoutineScheduler::Get().StopAll();
        world.Clear();
        Input::Reset();
        SetPlatform(nullptr);
    }
    // What the screen framework does once the template has loaded; before lets a test add nodes.
    void Open(const std::function<void(Node*)>& before = nullptr) {
        // before runs ahead of OnLoaded, so nodes it adds or removes are settled when the view
        // looks for them. The frame at the end lets the view update once before a test reads it.
        view = std::make_unique<RecordingMapView>();
        Node* copy = MapTemplate()->Instantiate(world, world.Find("Canvas/UILayer"));
        if (before) before(copy);
        copy->SetName(MapView::VIEW_NAME);
        view->prefab = copy;
        view->transform = copy;
        view->ActiveView();
        view->OnLoaded();
        view->isInitComplete = true;
        Frames(1);
    }
    // Leaves and enters again with a new view and a new template copy. What survives is held
    // outside the view, in SaveManager and SceneModel, which is how tests tell a saved value from
    // one merely left in a field. A before function given to the constructor is not applied again.
    void Reopen() {
        view->Destroy();
        view.reset();
        Frames(1);
        Open();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) app.RunFrame();
    }
    // Rounds to the nearest whole frame: 0.15 s is 9 frames, 0.55 s is 33. Without the added half,
    // a product just under a whole number would lose a frame.
    void Seconds(float s) { Frames(int(s / DT + 0.5f)); }
    Node* Get(const std::string& path) const { return view->prefab->Find(path); }
    // Gives the screen point a finger would touch. It depends on the current scroll, so it must be
    // taken again once the map has moved.
    Vec2 Centre(const std::string& path) const {
        Rect r;
        EXPECT_TRUE(RectTransform::ScreenRect(Get(path), r)) << path;
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    // Each pointer call also runs a frame, so a press released at once lasts two frames, and these
    // frames add to the holds timed with Seconds().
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
    void Tap(const std::string& path) {
        Vec2 p = Centre(path);
        Down(p);
        Up(p);
    }
    float ScrollX() const { return view->scrollRect->HorizontalNormalizedPosition(); }
    float Fill() const { return view->btnResetBG->FillAmount(); }
    float ResetScale() const { return view->btnReset->LocalScale().x; }
};

}  // namespace

// Both limits lie outside 0 to 1, so the picture may be pulled a little past its ends. In the
// table the overshoot grows with width divided by height: 0.0869 / 0.0652 and 0.1270 / 0.0952 are
// both about 1.333, the same as 16:9 over 4:3.
TEST(MapView, ScrollLimitsFollowTheScreenRatioAndHoldThePicture) {
    struct Case {
        int w, h;
        float left, right;
    } cases[] = {
        {1280, 720, -0.0869f, 1.1270f},  // 16:9
        {1024, 768, -0.0652f, 1.0952f},  // 4:3
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        float left = 0, right = 0;
        // The formula is checked on its own first, then through a live map, which shows that the
        // view feeds it the real screen size.
        MapView::ScrollLimits(float(c.w), float(c.h), left, right);
        EXPECT_NEAR(left, c.left, 1e-4);
        EXPECT_NEAR(right, c.right, 1e-4);

        Map map(c.w, c.h);
        EXPECT_NEAR(map.view->leftBorad, c.left, 1e-4);
        EXPECT_NEAR(map.view->rightBoard, c.right, 1e-4);
        // Pulled far past either end, the picture stops at the limit.
        map.view->scrollRect->SetHorizontalNormalizedPosition(-0.5f);
        map.Frames(2);
        EXPECT_NEAR(map.ScrollX(), c.left, 1e-3);
        map.view->scrollRect->SetHorizontalNormalizedPosition(1.6f);
        map.Frames(2);
        EXPECT_NEAR(map.ScrollX(), c.right, 1e-3);
        // Within the limits nothing is corrected.
        map.view->scrollRect->SetHorizontalNormalizedPosition(0.3f);
        map.Frames(2);
        EXPECT_NEAR(map.ScrollX(), 0.3f, 1e-3);
    }
}

TEST(MapView, TheFirstVisitOpensInTheMiddleAndLaterVisitsWhereTheMapWasLeft) {
    // SceneModel outlives a single map, so a place stored by an earlier test would otherwise
    // replace the middle as the starting point.
    Game::Data::SceneModel::Instance().mapViewScrollX = MapView::NO_SCROLL_X;
    Map map;
    EXPECT_NEAR(map.ScrollX(), 0.5f, 1e-3);
    EXPECT_EQ(map.view->Count("music music_main_scene"), 1);
    // A drag on the picture moves it; leaving keeps the place for the next visit.
    Vec2 from = map.Centre("ScrollView/Area/BtnLight") + Vec2{0, 150};
    map.Down(from);
    // Ten steps of 30 add up to 300 to the left. Pulling the picture left shows more of its right
    // side, so the normalized position rises from 0.5.
    for (int i = 1; i <= 10; ++i) map.Move(from + Vec2{-30.0f * float(i), 0});
    map.Up(from + Vec2{-300, 0});
    // A second of frames lets the picture come to rest, so the position read next is the one the
    // view stores on leaving.
    map.Frames(60);
    float left = map.ScrollX();
    EXPECT_GT(left, 0.6f);
    map.Reopen();
    EXPECT_NEAR(Game::Data::SceneModel::Instance().mapViewScrollX, left, 1e-4);
    EXPECT_NEAR(map.ScrollX(), left, 1e-3);
    Game::Data::SceneModel::Instance().mapViewScrollX = MapView::NO_SCROLL_X;
}

TEST(MapView, EachPlaceButtonOpensItsPlaceWithPressFeedback) {
    const std::pair<const char*, int> mapping[] = {{"BtnSceneA", 5}, {"BtnSceneB", 3}, {"BtnSceneC", 1},
                                                   {"BtnSceneD", 2}, {"BtnSceneE", 6}, {"BtnSceneF", 4}};
    for (const auto& [name, place] : mapping)
        EXPECT_EQ(MapView::PlaceOfButton(name), SceneType(place)) << name;
    // An unknown name gives an empty result, even when it begins like the real ones.
    EXPECT_FALSE(MapView::PlaceOfButton("BtnSceneG"));
    EXPECT_FALSE(MapView::PlaceOfButton("Image"));

    Map map;
    EXPECT_EQ(map.view->btns.size(), 6u);
    for (const auto& [name, place] : mapping) {
        SCOPED_TRACE(name);
        std::string path = std::string("ScrollView/Area/") + name;
        // Bring the button on screen first: the picture is wider than the screen.
        Rect area;
        RectTransform::ScreenRect(map.Get("ScrollView/Area"), area);
        Rect button;
        RectTransform::ScreenRect(map.Get(path), button);
        // The button's centre as a fraction of the picture's width, which stays the same however
        // far the map is scrolled.
        float x = (button.x + button.width / 2 - area.x) / area.width;
        // Solves for the scroll that puts the centre at x = 640, the middle of the screen. For a
        // picture 2560 wide and a centre at 1600, this is (1600 - 640) / (2560 - 1280) = 0.75. The
        // clamp keeps buttons near an edge from asking for a position beyond the picture's end;
        // they then sit off the middle.
        map.view->scrollRect->SetHorizontalNormalizedPosition(
            std::clamp((x * area.width - 640) / (area.width - 1280), 0.0f, 1.0f));
        map.Frames(1);
        map.view->calls.clear();
        Vec2 p = map.Centre(path);
        map.Down(p);
        // Fifteen frames are a quarter of a second, enough for the press animation to reach its
        // end: slightly wider and flatter.
        map.Frames(15);
        Vec3 pressed = map.Get(path)->LocalScale();
        EXPECT_NEAR(pressed.x, 1.01f, 1e-4);
        EXPECT_NEAR(pressed.y, 0.95f, 1e-4);
        map.Up(p);
        map.Frames(15);
        EXPECT_NEAR(map.Get(path)->LocalScale().y, 1, 1e-4);
        // Comparing the whole list also proves the order, sound before scene, and that one tap
        // asks for nothing else.
        EXPECT_EQ(map.view->calls,
                  (std::vector<std::string>{"sound sound_btn_start", "scene " + std::to_string(place)}));
    }
}

TEST(MapView, DraggingAcrossAPlaceButtonScrollsTheMapAndOpensNothing) {
    Map map;
    Vec2 p = map.Centre("ScrollView/Area/BtnSceneC");
    float before = map.ScrollX();
    map.Down(p);
    // Eight steps of 25 carry the finger 200 to the right, so the normalized position falls. The
    // release is still part of the drag, so it must not count as a click on the button where the
    // press began.
    for (int i = 1; i <= 8; ++i) map.Move(p + Vec2{25.0f * float(i), 0});
    map.Up(p + Vec2{200, 0});
    map.Frames(5);
    EXPECT_LT(map.ScrollX(), before - 0.05f);
    EXPECT_EQ(map.view->Count("scene 1"), 0);
}

TEST(MapView, LampBackAndGateButtons) {
    // The lamp state is kept in the shared SaveManager, so the test sets its own starting point.
    Game::Data::SaveManager::Instance().SetMapViewLampOpen(false);
    Map map;
    Node* lamp = map.Get("ScrollView/Area/BtnLight/Image");
    EXPECT_FALSE(lamp->ActiveSelf());
    map.Tap("ScrollView/Area/BtnLight");
    EXPECT_TRUE(lamp->ActiveSelf());
    EXPECT_TRUE(Game::Data::SaveManager::Instance().IsMapViewLampOpen());
    EXPECT_EQ(map.view->Count("sound sound_lamp_open_close"), 1);
    // The new view has no memory of the tap, so a lit lamp here must have come from the save.
    map.Reopen();
    EXPECT_TRUE(map.Get("ScrollView/Area/BtnLight/Image")->ActiveSelf());
    map.Frames(10);  // the sound may be started again after a tenth of a second
    map.Tap("ScrollView/Area/BtnLight");
    EXPECT_FALSE(map.Get("ScrollView/Area/BtnLight/Image")->ActiveSelf());
    EXPECT_FALSE(Game::Data::SaveManager::Instance().IsMapViewLampOpen());

    map.view->calls.clear();
    map.Tap("BtnValidation");
    map.Tap("BtnBack");
    EXPECT_EQ(map.view->calls, (std::vector<std::string>{"sound sound_btn_start", "gate",
                                                         "sound sound_btn_start", "scene 0"}));
}

TEST(MapView, DayFromSevenToEighteenNightOtherwise) {
    // Both ends of the day are included: 7 and 18 are day, their neighbours 6 and 19 are night.
    // Hour 0 covers the stretch after midnight.
    struct Case {
        int hour;
        bool day;
    } cases[] = {{6, false}, {7, true}, {12, true}, {18, true}, {19, false}, {0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hour);
        Map map(1280, 720, c.hour);
        EXPECT_EQ(map.view->isSun, c.day);
        EXPECT_EQ(map.Get("ScrollView/Area/Sun")->ActiveSelf(), c.day);
        EXPECT_EQ(map.Get("ScrollView/Area/Moon")->ActiveSelf(), !c.day);
        Color32 sky = c.day ? MapView::DAY_SKY : MapView::NIGHT_SKY;
        // The sky constants hold bytes and the image holds floats, so each channel is divided by
        // 255 before comparing.
        Color expected{sky.r / 255.0f, sky.g / 255.0f, sky.b / 255.0f, 1};
        EXPECT_NEAR(map.view->sky->color.r, expected.r, 1e-3);
        EXPECT_NEAR(map.view->sky->color.b, expected.b, 1e-3);
    }
}

TEST(MapView, ResetReleasedEarlyDrainsShrinksAndErasesNothing) {
    Map map;
    Vec2 p = map.Centre("BtnReset");
    map.Down(p);
    EXPECT_EQ(map.view->calls.back(), "reset sound_btn_reset");
    // The ring fills at about 1 per second, so 0.6 s gives about 0.6; the tolerance covers the
    // frame run by the press itself.
    map.Seconds(0.6f);
    EXPECT_NEAR(map.Fill(), 0.6f, 0.04f);
    EXPECT_NEAR(map.ResetScale(), map.view->btnResetMaxScale, 1e-4);
    // Pressing again while held changes nothing.
    map.view->OnBtnResetDown();
    map.Up(p);
    EXPECT_EQ(map.view->Count("reset sound_btn_reset_2"), 1);
    float released = map.Fill();
    // Draining runs at about twice the filling speed: 0.15 s takes away 0.3, so roughly half of
    // the ring is left when the next press comes.
    map.Seconds(0.15f);
    EXPECT_NEAR(map.Fill(), released - 0.3f, 0.05f);
    // A press while the ring drains is refused.
    size_t calls = map.view->calls.size();
    map.Down(p);
    map.Up(p);
    EXPECT_EQ(map.view->calls.size(), calls);
    // Emptying 0.6 takes about 0.3 s. With the 0.15 s above and the two frames of the refused
    // press this makes over 0.4 s, so the ring must have reached exactly zero.
    map.Seconds(0.25f);
    EXPECT_EQ(map.Fill(), 0);
    EXPECT_EQ(map.view->btnResetIcon->LocalEulerZ(), 0);
    EXPECT_NEAR(map.ResetScale(), 1, 1e-4);
    EXPECT_FALSE(map.view->isBtnResetFillAnimPlaying);
    EXPECT_EQ(map.view->Count("clear"), 0);
    // Once idle again a press is taken.
    map.Down(p);
    // Two in total: the first hold and this one. The repeated press and the refused one added
    // none.
    EXPECT_EQ(map.view->Count("reset sound_btn_reset"), 2);
    map.Up(p);
}

TEST(MapView, ResetHeldForASecondErasesOnceFlashesAndSettles) {
    Map map;
    Vec2 p = map.Centre("BtnReset");
    map.Down(p);
    map.Seconds(0.9f);
    EXPECT_EQ(map.view->Count("clear"), 0);
    EXPECT_GT(std::abs(map.view->btnResetIcon->LocalEulerZ()), 1.0f);  // spinning
    // This takes the hold just past one second, the point where the ring is full and the erase is
    // asked for, with the finger still down.
    map.Seconds(0.15f);
    EXPECT_EQ(map.view->Count("clear"), 1);
    // The view ends the hold itself, which is why the release below finds nothing to finish.
    EXPECT_FALSE(map.view->isInBtnResetArea);
    Node* flash = map.Get("Mask");
    EXPECT_TRUE(flash->ActiveSelf());
    // The release that follows changes nothing.
    size_t before = map.view->Count("reset sound_btn_reset_2");
    map.Up(p);
    EXPECT_EQ(size_t(map.view->Count("reset sound_btn_reset_2")), before);
    // The flash began near the one-second mark, so about 0.08 s had passed before this half
    // second; that is why the expected alpha is a little over 0.5.
    map.Seconds(0.5f);
    EXPECT_NEAR(map.view->mask->color.a, 0.55f, 0.06f);  // the flash fades in over a second
    map.Seconds(0.55f);
    EXPECT_EQ(map.view->mask->color.a, 1);  // and holds full white a moment
    // Long enough for the hold at full white, the fading and the settling to finish, so the checks
    // below see the idle state again.
    map.Seconds(3.0f);
    EXPECT_FALSE(flash->ActiveSelf());
    EXPECT_EQ(map.Fill(), 0);
    EXPECT_NEAR(map.ResetScale(), 1, 1e-4);
    EXPECT_EQ(map.view->btnResetIcon->LocalEulerZ(), 0);
    EXPECT_EQ(map.view->Count("clear"), 1);
    EXPECT_EQ(map.view->Count("reset sound_btn_reset_2"), 1);
    EXPECT_FALSE(map.view->isBtnResetFillAnimPlaying);
}

TEST(MapView, ResetDuringASwitchIsRefusedAndAHoldEndsWithTheScreen) {
    Map map;
    Vec2 p = map.Centre("BtnReset");
    map.view->switching = true;
    map.Down(p);
    // Longer than the second an accepted hold needs, so a press that was merely silent would still
    // show up as an erase.
    map.Seconds(1.2f);
    map.Up(p);
    EXPECT_EQ(map.view->Count("reset sound_btn_reset"), 0);
    EXPECT_EQ(map.Fill(), 0);
    EXPECT_EQ(map.view->Count("clear"), 0);

    // Held when the screen goes (a place button pressed by another finger): nothing is erased.
    map.view->switching = false;
    map.Down(p);
    // Stops halfway, so the fill routine is still running when the view is destroyed.
    map.Seconds(0.5f);
    std::vector<std::string> calls = map.view->calls;
    map.view->Destroy();
    map.view.reset();
    // Runs past the moment the hold would have completed. The count below then shows that the view
    // left no routine behind in the scheduler.
    map.Seconds(1.0f);
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "clear"), 0);
    EXPECT_EQ(RoutineScheduler::Get().Count(), 0u);
}

namespace {
// Stands for an ambience component: remembers which node it was put on.
class Ambience : public Component {
public:
    // Node names by component kind, in the order the components woke. It is static because the
    // view creates the components and the test has no pointer to them.
    static inline std::map<std::string, std::vector<std::string>> placed;
    std::string kind;
    void Awake() override { placed[kind].push_back(GetNode()->Name()); }
};
}  // namespace

TEST(MapView, TheAmbienceGoesOnActiveNodesByTheStartOfTheirNames) {
    for (const char* kind :
         {"MapViewCharacter", "MapViewCarManager", "MapViewCat", "MapViewClound", "MapViewSunMoon"})
        ComponentRegistry::Register(
            kind, [kind = std::string(kind)](const nlohmann::json&, const TemplateContext&) {
                auto c = std::make_unique<Ambience>();
                // Must be set before the component is handed over, because Awake uses it as the
                // key.
                c->kind = kind;
                return std::unique_ptr<Component>(std::move(c));
            });
    Ambience::placed.clear();
    // Hour 20 makes it night. The nodes are added at two depths, directly in the area and under
    // Street, to show that the search goes below the first level.
    Map map(1280, 720, 20, [](Node* copy) {
        Node* area = copy->Find("ScrollView/Area");
        World& w = copy->GetWorld();
        w.CreateNode("CharacterWaving", area);
        Node* street = w.CreateNode("Street", area);
        w.CreateNode("Cars", street);
        w.CreateNode("CatOnRoof", street);
        w.CreateNode("Clound2", area);
        w.CreateNode("CharacterAsleep", area)->SetActive(false);  // inactive: left alone
        w.CreateNode("Carsten", area);                            // "Cars" starts its name
    });
    auto& placed = Ambience::placed;
    EXPECT_EQ(placed["MapViewCharacter"], (std::vector<std::string>{"CharacterWaving"}));
    // Cars comes first although it lies deeper: the children of Street are visited before the
    // siblings that follow Street.
    EXPECT_EQ(placed["MapViewCarManager"], (std::vector<std::string>{"Cars", "Carsten"}));
    EXPECT_EQ(placed["MapViewCat"], (std::vector<std::string>{"CatOnRoof"}));
    EXPECT_EQ(placed["MapViewClound"], (std::vector<std::string>{"Clound2"}));
    EXPECT_EQ(placed["MapViewSunMoon"], (std::vector<std::string>{"Moon"}));  // 20:00, night
}

TEST(MapView, AMapWithoutItsNodesStillOpensAndLeavesWithoutHarm) {
    Map map(1280, 720, 12, [](Node* copy) {
        // The child list is copied because destroying a node changes the list being walked.
        for (Node* c : std::vector<Node*>(copy->Children())) copy->GetWorld().DestroyImmediate(c);
    });
    EXPECT_TRUE(map.view->btns.empty());
    // The handlers are called directly, as no button is left to touch. The 1.5 s that follow
    // exceed the one-second hold, so the erase is reached.
    map.view->OnBtnResetDown();
    map.Seconds(1.5f);
    map.view->OnBtnResetUp();
    map.view->IsSunVisibled(false);
    // A position far outside the limits, which would call for a correction if there were a picture
    // to move.
    map.view->OnScrollRectValueChange({-5, 0});
    // Gives the flash and settling steps time to run through with none of their nodes present.
    map.Seconds(3.0f);
    EXPECT_EQ(map.view->Count("clear"), 1);  // the hold still counts without a ring to show it
}
