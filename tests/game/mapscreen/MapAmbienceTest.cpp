// The map's ambience on the game's own map template, with the engine's random seeded and real frames
// of a fixed frame time (under which real time advances by the same step).
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "engine/app/Application.h"
#include "engine/assets/Template.h"
#include "engine/assets/TemplateSource.h"
#include "engine/core/Input.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiComponents.h"
#include "engine/ui/UiTestUtil.h"
#include "game/mapscreen/MapEditor.h"
#include "game/mapscreen/MapViewAmbience.h"
#include "game/mapscreen/MapViewCars.h"

using namespace Engine;
using namespace Game::MapScreen;

namespace {

// Built on the first call and kept for the whole run, so the map file is read and expanded once
// and each Town instantiates the same template. UI components are registered first, since the
// template's nodes use them.
std::shared_ptr<TemplateAsset> TownMap() {
    static std::shared_ptr<TemplateAsset> tmpl = [] {
        RegisterUiComponents();
        std::ifstream in(std::string(ZORVO_TEST_DATA_DIR) +
                         "/../../content/templates/prefabs/ui/scene/mapview.json");
        std::stringstream text;
        text << in.rdbuf();
        TemplateSource::Document doc;
        std::vector<std::string> errors;
        TemplateSource::Expand(nlohmann::ordered_json::parse(text.str()), "mapview", {}, doc, errors);
        // The message is evaluated only when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(errors.empty()) << errors.front();
        return TemplateAsset::FromJson("mapview", doc.stored.dump(), {});
    }();
    return tmpl;
}

// One map in a world of its own with a fixed step per frame, so tests count time in frames: at
// 1/60, 60 frames are one second. The seed is set before a test adds behaviours, which makes their
// random draws repeat. app is built from platform and world and must stay declared after them.
struct Town {
    UiTest::FakePlatform platform{1280, 720};
    World world;
    Application app;
    Node* map = nullptr;

    explicit Town(uint64_t seed, float dt = 1.0f / 60) : app(platform, world, RunOptions{dt, -1, false}) {
        SetPlatform(&platform);
        Random::Seed(seed);
        Node* canvas = world.CreateNode("Canvas");
        canvas->SetLayer(5);
        canvas->AddComponent<Canvas>()->screenSizeOverride = {1280, 720};
        map = TownMap()->Instantiate(world, canvas);
    }
    ~Town() {
        // The scheduler and the platform are shared between tests, so both are reset here.
        // Routines stop first, while the nodes they may work on still exist, and the platform goes
        // after the world.
        RoutineScheduler::Get().StopAll();
        world.Clear();
        SetPlatform(nullptr);
    }
    Node* Get(const std::string& path) const { return map->Find("ScrollView/Area/" + path); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) app.RunFrame();
    }
    static Vec2 Anchored(const Node* n) { return n->GetComponent<RectTransform>()->AnchoredPosition(); }
};

std::vector<MapViewCar*> Live(const std::vector<Handle<MapViewCar>>& cars) {
    std::vector<MapViewCar*> out;
    // The handle of a destroyed car gives null; a car still waiting to be destroyed resolves, but
    // is left out as well.
    for (const auto& h : cars)
        if (MapViewCar* c = h.Get())
            if (!c->GetNode()->IsDestroyPending()) out.push_back(c);
    return out;
}

float Wrap(float degrees) {
    // Brings an angle into the range above -180 up to and including 180, so that equal directions
    // compare equal: 350 gives -10, -190 gives 170 and -180 gives 180. fmod keeps the sign, hence
    // a correction on each side.
    float d = std::fmod(degrees, 360.0f);
    if (d > 180) d -= 360;
    if (d <= -180) d += 360;
    return d;
}

}  // namespace

TEST(MapAmbience, OnOpeningEachRoadHasOneToThreeCarsSpreadAlongIt) {
    std::set<size_t> topCounts, bottomCounts;
    // Sixteen seeds give each number of cars a chance to turn up on each road; the sets checked
    // after the loop must hold exactly 1, 2 and 3.
    for (uint64_t seed = 1; seed <= 16; ++seed) {
        SCOPED_TRACE(seed);
        Town town(seed);
        auto* cars = town.Get("Cars")->AddComponent<MapViewCarManager>();
        town.Frames(2);
        EXPECT_EQ(cars->cars.size(), 3u) << "Car1 to Car3 are the templates, the roads are not";
        for (bool top : {true, false}) {
            auto list = Live(top ? cars->topCars : cars->bottomCars);
            (top ? topCounts : bottomCounts).insert(list.size());
            ASSERT_GE(list.size(), 1u);
            ASSERT_LE(list.size(), 3u);
            for (MapViewCar* car : list) {
                Node* n = car->GetNode();
                EXPECT_EQ(n->Parent(), town.Get(top ? "Cars/Top" : "Cars/Bottom"));
                EXPECT_EQ(car->moveRight, top);
                EXPECT_GE(car->speed, 70);
                EXPECT_LE(car->speed, 139);
                EXPECT_EQ(car->speed, std::floor(car->speed));
                Vec2 p = Town::Anchored(n);
                EXPECT_GE(p.x, -2400);
                EXPECT_LE(p.x, 2400);
                EXPECT_EQ(p.y, top ? 670 : 602);
                EXPECT_EQ(n->LocalScale().x, top ? -1 : 1) << "mirrored to face right on the upper road";
            }
        }
    }
    EXPECT_EQ(topCounts, (std::set<size_t>{1, 2, 3}));
    EXPECT_EQ(bottomCounts, (std::set<size_t>{1, 2, 3}));
}

TEST(MapAmbience, CarsSpawnOnlyEveryFiveSecondsOfRealTimeOnARoadOfAtMostTwoAndLeaveAtTheFarEnd) {
    // At 20 frames a second the 150 seconds watched per road take about 3000 frames. The lower
    // road is watched after the upper one, in the same town.
    constexpr float DT = 0.05f;
    int spawned = 0, removed = 0;
    for (uint64_t seed : {3u, 7u, 11u}) {
        SCOPED_TRACE(seed);
        Town town(seed, DT);
        auto* cars = town.Get("Cars")->AddComponent<MapViewCarManager>();
        town.Frames(1);
        for (bool top : {true, false}) {
            // The cars of the frame before. Some may have been destroyed since, so these pointers
            // are only compared, not followed.
            std::vector<MapViewCar*> known = Live(top ? cars->topCars : cars->bottomCars);
            // The timer holds the real time of the last attempt, so a changed value tells that
            // this frame made one, whether or not a car came.
            double lastAttempt = top ? cars->createTopCarTimer : cars->createBottomCarTimer;
            for (int frame = 0; frame < 150 / DT; ++frame) {
                const size_t before = known.size();
                town.Frames(1);
                const double now = Time::RealtimeSinceStartup();
                const double attempt = top ? cars->createTopCarTimer : cars->createBottomCarTimer;
                std::vector<MapViewCar*> live = Live(top ? cars->topCars : cars->bottomCars);
                ASSERT_LE(live.size(), 3u);
                // Cars gone: only past the far end.
                for (MapViewCar* old : known)
                    if (std::find(live.begin(), live.end(), old) == live.end()) ++removed;
                std::vector<MapViewCar*> fresh;
                for (MapViewCar* c : live)
                    if (std::find(known.begin(), known.end(), c) == known.end()) fresh.push_back(c);
                if (attempt != lastAttempt) {
                    EXPECT_GT(attempt - lastAttempt, 5.0) << "at " << now;
                    EXPECT_NEAR(attempt, now, 1e-6);
                    lastAttempt = attempt;
                }
                for (MapViewCar* c : fresh) {
                    ++spawned;
                    EXPECT_NEAR(attempt, now, 1e-6) << "a car comes only with an attempt";
                    // Counted without the new cars: two already on the road allow a third, three
                    // do not.
                    EXPECT_LE(live.size() - fresh.size(), 2u) << "a road of three gets none";
                    EXPECT_LE(before, 3u);
                    // Entering beyond the near end, up to 499 units out, whole units.
                    if (top) {
                        EXPECT_LE(c->curX + c->speed * DT, -2400 + 0.01f);
                        EXPECT_GE(c->curX, -2899 - 0.01f);
                    } else {
                        EXPECT_GE(c->curX - c->speed * DT, 2400 - 0.01f);
                        EXPECT_LE(c->curX, 2899 + 0.01f);
                    }
                }
                for (MapViewCar* c : live) {
                    // A car past its far end is gone; one still coming in may be beyond the near end.
                    EXPECT_LE(c->curX, top ? 2400 : 2899);
                    EXPECT_GE(c->curX, top ? -2899 : -2400);
                }
                known = live;
            }
        }
    }
    // The checks in the loop run only on cars that come or go, so without these totals a run in
    // which nothing happened would pass.
    EXPECT_GT(spawned, 6);
    EXPECT_GT(removed, 6);
}

TEST(MapAmbience, TyresTurnForwardsOnBothRoads) {
    Town town(5);
    auto* cars = town.Get("Cars")->AddComponent<MapViewCarManager>();
    town.Frames(2);
    town.Frames(30);  // half a second
    for (bool top : {true, false}) {
        MapViewCar* car = Live(top ? cars->topCars : cars->bottomCars).front();
        // The angle grows by the car's speed in degrees a second. At speed 90, 31 steps of 1/60
        // give 46.5 degrees, and the allowance of 3 is worth two steps.
        EXPECT_NEAR(car->angle, car->speed * 31.0f / 60, car->speed / 30);
        for (const char* tyre : {"LeftTyre", "RightTyre"}) {
            Node* t = car->GetNode()->FindChild(tyre);
            // A car on the upper road is mirrored by its x scale of -1, which turns the sign of
            // the tyre's world angle. Even the fastest car has turned only about 74 degrees by
            // now, far from the jump at 180 where wrapped values could differ by a full turn.
            EXPECT_NEAR(Wrap(t->EulerZ()), Wrap(top ? -car->angle : car->angle), 0.05f) << tyre;
        }
    }
}

TEST(MapAmbience, CloudsDriftLeftAndComeBackAtTheRightEnd) {
    Town town(9);
    Node* cloud = town.Get("CloudLayer/Clound3");
    auto* c = cloud->AddComponent<MapViewClound>();
    town.Frames(1);
    Vec2 start = Town::Anchored(cloud);
    EXPECT_GE(start.x, -2400);
    EXPECT_LE(start.x, 2400);
    EXPECT_GE(start.y, 1280);
    EXPECT_LE(start.y, 1500);
    EXPECT_GE(c->speed, 20);
    EXPECT_LE(c->speed, 39);
    town.Frames(60);
    EXPECT_NEAR(Town::Anchored(cloud).x, start.x - c->speed, 1.0f);
    // Just short of the left end at -2400. Even at the lowest speed, 20, one frame moves the cloud
    // by a third of a unit, more than the 0.1 left, so the next frame crosses the end.
    c->curX = -2399.9f;
    town.Frames(1);
    Vec2 back = Town::Anchored(cloud);
    // Exactly 2400: no overshoot is carried over to the right end.
    EXPECT_EQ(back.x, 2400);
    EXPECT_GE(back.y, 1280);
    EXPECT_LE(back.y, 1500);
}

TEST(MapAmbience, TheCatAndTheSunBlinkAndTheRaysTurn) {
    Town town(2);
    Node* cat = town.Get("Cat");
    auto* blinker = cat->AddComponent<MapViewCat>();
    auto* sun = town.Get("Sun")->AddComponent<MapViewSunMoon>();
    town.Frames(1);
    const float wait = blinker->blinkTimer;
    // The wait is 3 or 4 seconds, and the first frame may already have taken its 1/60 off, which
    // leaves four possible values.
    EXPECT_TRUE(wait == 3 || wait == 4 || wait == 4 - 1.0f / 60 || wait == 3 - 1.0f / 60) << wait;
    Node* eye = cat->FindChild("Eye");
    // Open until the wait is over, then shut to a tenth and open again within 0.2 s.
    int openFrames = 0;
    // The limit of 300 frames is five seconds, longer than the longest wait, so a cat that never
    // blinks still ends the loop and fails the next check.
    while (!blinker->isBlink && openFrames < 300) {
        EXPECT_EQ(eye->LocalScale().y, 1);
        town.Frames(1);
        ++openFrames;
    }
    EXPECT_NEAR(openFrames / 60.0f, wait, 0.05f);
    float lowest = 1;
    int blinkFrames = 0;
    while (blinker->isBlink && blinkFrames < 60) {
        town.Frames(1);
        lowest = std::min(lowest, eye->LocalScale().y);
        ++blinkFrames;
    }
    // The scale is seen only once a frame, and no frame has to fall on the turning point. If
    // closing by 0.9 takes six of the twelve frames, one frame is worth 0.15, which the tolerance
    // covers.
    EXPECT_NEAR(lowest, 0.1f, 0.16f);
    EXPECT_NEAR(blinkFrames / 60.0f, 0.2f, 0.04f);
    EXPECT_EQ(eye->LocalScale(), (Vec3{1, 1, 1}));
    EXPECT_TRUE(blinker->blinkTimer == 3 || blinker->blinkTimer == 4);
    // The rays, 10 degrees a second clockwise.
    const float before = sun->angle;
    town.Frames(60);
    // Compared as a difference, because the sun has been turning all through the cat's blink.
    EXPECT_NEAR(sun->angle - before, -10, 0.01f);
    EXPECT_NEAR(Wrap(town.Get("Sun/Light")->EulerZ()), Wrap(sun->angle), 0.05f);
}

TEST(MapAmbience, TownsfolkWaveOnceASecondAndBlinkAtOnce) {
    Town town(4);
    Node* person = town.Get("Character2");
    auto* wave = person->AddComponent<MapViewCharacter>();
    town.Frames(1);
    EXPECT_TRUE(wave->isBlink) << "the first blink comes at once";
    // With the frame before, this makes 30 frames: the left hand has gone from -2 to 2 and the
    // right from -9 to 9. The right hand covers more degrees a frame, hence its wider tolerance.
    town.Frames(29);  // half a second in
    EXPECT_NEAR(Wrap(person->FindChild("LeftHand")->LocalEulerZ()), 2, 0.1f);
    EXPECT_NEAR(Wrap(person->FindChild("RightHand")->LocalEulerZ()), 9, 0.3f);
    town.Frames(30);  // a second in: back at the start of the swing
    EXPECT_NEAR(Wrap(person->FindChild("LeftHand")->LocalEulerZ()), -2, 0.1f);
    EXPECT_NEAR(Wrap(person->FindChild("RightHand")->LocalEulerZ()), -9, 0.4f);
}

TEST(MapAmbience, WithoutTheirNodesTheBehavioursRunAndChangeNothing) {
    Town town(6);
    World& w = town.world;
    Node* bare = w.CreateNode("Bare", town.map);
    Node* cars = w.CreateNode("Cars", bare);
    auto* manager = cars->AddComponent<MapViewCarManager>();
    auto* cat = w.CreateNode("Cat", bare)->AddComponent<MapViewCat>();
    w.CreateNode("Character", bare)->AddComponent<MapViewCharacter>();
    w.CreateNode("Sun", bare)->AddComponent<MapViewSunMoon>();
    w.CreateNode("Clound", bare)->AddComponent<MapViewClound>();
    // Ten seconds go past both the five-second wait between cars and the cat's longest wait, so
    // spawning and blinking fall due without their nodes too.
    town.Frames(600);
    EXPECT_TRUE(manager->topCars.empty() && manager->bottomCars.empty());
    EXPECT_EQ(cars->ChildCount(), 0u);
    EXPECT_GE(cat->blinkTimer, -10.0f);
}

TEST(MapAmbience, TheEditorAidMovesTheCameraWithTheFirstArrowKeyHeld) {
    Town town(1);
    Node* camNode = town.world.CreateNode("Main Camera");
    camNode->AddComponent<Camera>();
    town.world.CreateNode("Editor")->AddComponent<MapEditor>();
    town.Frames(1);
    // One second of holding moves the camera by 2 units. The last two cases hold two keys: Right
    // wins over Up, and Up over Down; the directions are not added.
    struct Case {
        std::vector<Key> held;
        Vec3 move;
    } cases[] = {{{}, {0, 0, 0}},
                 {{Key::Left}, {-2, 0, 0}},
                 {{Key::Down}, {0, -2, 0}},
                 {{Key::Right, Key::Up}, {2, 0, 0}},
                 {{Key::Up, Key::Down}, {0, 2, 0}}};
    for (const auto& c : cases) {
        // Input is shared state, so the keys of the case before have to be let go first.
        Input::Reset();
        for (Key k : c.held) Input::SetKey(k, true);
        const Vec3 before = camNode->Position();
        town.Frames(60);
        // The camera keeps its place from case to case, so only the difference counts.
        const Vec3 moved = camNode->Position() - before;
        EXPECT_NEAR(moved.x, c.move.x, 1e-3);
        EXPECT_NEAR(moved.y, c.move.y, 1e-3);
    }
    // Leaves no key held for tests that run later.
    Input::Reset();
}
