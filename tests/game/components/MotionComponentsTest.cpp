// The motion and feedback components, stepped through the world's passes frame by frame.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/render/ImageCodec.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/components/BreathObject.h"
#include "game/components/ButtonObject.h"
#include "game/components/DragObject.h"
#include "game/components/FloatObject.h"
#include "game/components/FrameAnimation.h"
#include "game/components/MotionComponents.h"
#include "game/components/RotateObject.h"
#include "game/components/ShakeObject.h"
#include "game/components/SpriteAssets.h"
#include "game/components/UIDepth.h"
#include "game/components/WWWImage.h"
#include "game/components/ZoomInOutObject.h"

using namespace Engine;
using namespace Game::Components;

namespace {
// One frame of the world in the application's order, with a chosen frame time.
void Step(World& world, float dt) {
    // The clock moves before any pass runs, so updates and resumed routines work with the new
    // time. Step never resets these shared values, so Time::time carries on from one test into the
    // next; tests should check elapsed time, not absolute time.
    Time::deltaTime = dt;
    Time::time += dt;
    Time::frameCount += 1;
    world.RunStarts();
    world.RunUpdate();
    RoutineScheduler::Get().ResumeFrameSlot(Time::time);
    world.RunLateUpdate();
    // Destroys are processed on both sides of the end-of-frame slot: first those requested by the
    // update passes, then those requested by the routines that resume in between.
    world.ProcessDestroys();
    RoutineScheduler::Get().ResumeEndOfFrameSlot();
    world.ProcessDestroys();
}

std::shared_ptr<AtlasData> Frames(int n) {
    // The frames lie side by side in one texture, so frame i starts at x = 8 * i; frame 2 covers
    // 16 to 24. With n = 0 the loop adds nothing and the atlas has no sprites, which the jump test
    // relies on.
    auto tex = Texture::CreateWritable(8 * n, 8, TextureFormat::RGBA8);
    auto data = std::make_shared<AtlasData>();
    for (int i = 0; i < n; ++i) {
        // Appended rather than "f" + std::to_string(i): GCC 12's optimiser wrongly warns that
        // operator+(const char*, string&&) copies overlapping memory (-Wrestrict).
        std::string name = "f";
        name += std::to_string(i);
        data->sprites.push_back(
            std::make_shared<Sprite>(std::move(name), tex, Rect{8.0f * i, 0, 8, 8}, Vec2{}));
    }
    return data;
}

// A world with one node that carries a renderer and an animation of the given number of frames.
// The world owns both components, so the raw pointers are valid just as long as this struct.
struct Flipbook {
    World world;
    SpriteRenderer* renderer;
    FrameAnimation* anim;
    explicit Flipbook(int frames) {
        Node* n = world.CreateNode("Door");
        renderer = n->AddComponent<SpriteRenderer>();
        // The component is built by hand rather than with AddComponent so that it already has its
        // frames when it is attached to the node.
        auto c = std::make_unique<FrameAnimation>();
        c->SetAssets(Frames(frames));
        anim = static_cast<FrameAnimation*>(n->AttachComponent(std::move(c)));
    }
    // The dash stands for "no sprite set yet", which lets a test tell that state apart from frame
    // 0 being shown as "f0".
    std::string Shown() const { return renderer->GetSprite() ? renderer->GetSprite()->Name() : "-"; }
};

class Context : public TemplateContext {
public:
    std::map<std::string, std::shared_ptr<Sprite>> sprites;
    // Mutable because Warn is const in the interface but has to record the message.
    mutable std::vector<std::string> warnings;
    std::shared_ptr<Sprite> FindSprite(std::string_view name) const override {
        // The map is keyed by std::string with the default comparison, so the view has to be
        // turned into a string for the lookup. An unknown name gives null and no warning from
        // here; reporting it is left to the caller.
        auto it = sprites.find(std::string(name));
        return it == sprites.end() ? nullptr : it->second;
    }
    void Warn(const std::string& m) const override { warnings.push_back(m); }
};
}  // namespace

TEST(FrameAnimation, ANonLoopingPlayShowsOneToLastAndReversedStopsOnZero) {
    Flipbook f(5);
    EXPECT_EQ(4, f.anim->maxFrame);
    f.anim->Play(false);
    EXPECT_EQ("-", f.Shown()) << "Play does not show frame 0";
    std::vector<std::string> shown;
    for (int i = 0; i < 12; ++i) {  // 0.1-second frames: a step every second frame
        Step(f.world, 0.1f);
        // A name is recorded when it differs from the last one, so a frame held over several steps
        // counts once. Four changes at 0.2 seconds take 0.8 of the 1.2 seconds; the remaining
        // steps show that the animation stays on its last frame.
        if (shown.empty() || shown.back() != f.Shown()) shown.push_back(f.Shown());
    }
    EXPECT_EQ((std::vector<std::string>{"-", "f1", "f2", "f3", "f4"}), shown);
    EXPECT_FALSE(f.anim->isPlaying);
    EXPECT_EQ(4, f.anim->curFrame);

    f.anim->PlayReversed();
    shown.clear();
    for (int i = 0; i < 12; ++i) {
        Step(f.world, 0.1f);
        if (shown.empty() || shown.back() != f.Shown()) shown.push_back(f.Shown());
    }
    // The leading f4 is left over from the forward run and stays up until the first backward step
    // is due.
    EXPECT_EQ((std::vector<std::string>{"f4", "f3", "f2", "f1", "f0"}), shown);
    EXPECT_FALSE(f.anim->isPlaying);
    EXPECT_EQ(0, f.anim->curFrame);
}

TEST(FrameAnimation, ALongFrameAdvancesSeveralFramesAndKeepsTheRest) {
    Flipbook f(5);
    f.anim->Play(true);
    // At 0.2 seconds a frame, 0.45 seconds holds two whole steps and leaves 0.05 on the timer.
    // That remainder also keeps the following 0.2-second steps clear of the exact boundary, where
    // float rounding could decide the result.
    Step(f.world, 0.45f);
    EXPECT_EQ(2, f.anim->curFrame);
    EXPECT_EQ(2, f.anim->stepNum);
    EXPECT_NEAR(0.05f, f.anim->timer, 1e-5);
    EXPECT_EQ("f2", f.Shown());
    // Looping wraps past the last frame.
    for (int i = 0; i < 3; ++i) Step(f.world, 0.2f);
    EXPECT_EQ(0, f.anim->curFrame) << "2 -> 3 -> 4 -> 0";
    EXPECT_TRUE(f.anim->isPlaying);
    // Stop and Continue pause and resume.
    f.anim->Stop();
    // A full second would be worth five steps if the animation were running.
    Step(f.world, 1);
    EXPECT_EQ(0, f.anim->curFrame);
    f.anim->Continue();
    Step(f.world, 0.2f);
    // One step of 0.2 seconds moves on by exactly one frame, so the second spent stopped was not
    // saved up and caught up on.
    EXPECT_EQ(1, f.anim->curFrame);
}

TEST(FrameAnimation, JumpsAreClampedToTheFrames) {
    Flipbook f(5);
    // No Step is run in this test for the five-frame animation: a jump has to put its sprite on
    // the renderer at once, without waiting for an update.
    f.anim->JumpToFrame(-3);
    EXPECT_EQ(0, f.anim->curFrame);
    EXPECT_EQ("f0", f.Shown());
    f.anim->JumpToFrame(99);
    EXPECT_EQ(4, f.anim->curFrame);
    EXPECT_EQ("f4", f.Shown());
    f.anim->GotoFirstFrame();
    EXPECT_EQ("f0", f.Shown());
    f.anim->GotoLastFrame();
    EXPECT_EQ("f4", f.Shown());

    Flipbook empty(0);  // no frames at all: nothing shown, nothing fails
    empty.anim->Play(true);
    Step(empty.world, 1);
    empty.anim->JumpToFrame(3);
    empty.anim->GotoLastFrame();
    EXPECT_EQ("-", empty.Shown());
}

TEST(ButtonObject, APressReleasedEarlyReversesFromWhereItWas) {
    World world;
    Node* n = world.CreateNode("BtnBack");
    auto* b = n->AddComponent<ButtonObject>();
    // The first pair is the pressed scale in x and y, the second pair the released scale.
    b->InitParams(1.25f, 1.25f, 1, 1);
    b->ZoomIn();
    Step(world, 0.05f);
    // The timer runs from 0 to 1 at 6 per second, so 0.05 seconds gives 0.3 and the scale is 1 +
    // 0.25 * 0.3 = 1.075.
    EXPECT_NEAR(1.075f, n->LocalScale().x, 1e-5);  // timer 0.3
    b->ZoomOut();                                  // released after 0.05 s
    Step(world, 0.025f);
    // Releasing keeps the timer and runs it backwards: 0.3 - 6 * 0.025 = 0.15, which gives a scale
    // of 1 + 0.25 * 0.15 = 1.0375. A restart from the full press would make the button jump.
    EXPECT_NEAR(0.15f, b->timer, 1e-5);
    EXPECT_NEAR(1.0375f, n->LocalScale().x, 1e-5) << "shrinking from where it was";
    Step(world, 0.05f);
    EXPECT_EQ(ButtonObject::Anim::Static, b->anim);
    EXPECT_EQ(Vec3(1, 1, 1), n->LocalScale()) << "exactly the released scale";
    // The last step takes 0.3 from 0.15 and leaves about -0.15. The scale still lands exactly on 1
    // because the end value is set outright, not computed from the timer.
    EXPECT_LT(b->timer, 0) << "the timer is not clamped";
    b->ZoomOut();
    EXPECT_EQ(ButtonObject::Anim::Static, b->anim) << "nothing to release";
}

TEST(ButtonObject, AFullPressEndsExactlyOnThePressedScaleAndSquashesPerAxis) {
    World world;
    Node* n = world.CreateNode("BtnSceneA");
    auto* b = n->AddComponent<ButtonObject>();
    b->InitParams(1.01f, 0.95f, 1, 1);
    b->ZoomIn();
    // A full press takes 1/6 of a second, which is ten of these frames; the two extra ones absorb
    // rounding and show that the scale stays put afterwards.
    for (int i = 0; i < 12; ++i) Step(world, 1.0f / 60);
    EXPECT_EQ(ButtonObject::Anim::Static, b->anim);
    EXPECT_EQ(Vec3(1.01f, 0.95f, 1), n->LocalScale());
    b->ZoomIn();
    EXPECT_EQ(ButtonObject::Anim::Static, b->anim) << "already fully pressed";
}

TEST(WWWImage, AnEmptyAddressNeverCallsBack) {
    World world;
    Node* n = world.CreateNode("Icon");
    auto* img = n->AddComponent<Image>();
    auto* w = n->AddComponent<WWWImage>();
    int calls = 0;
    w->Init("", img, [&](WWWImage*) { ++calls; });
    w->Load();
    // Several frames are run so that a callback delayed to a later frame would be counted too.
    for (int i = 0; i < 5; ++i) Step(world, 0.1f);
    EXPECT_EQ(0, calls);
    EXPECT_FALSE(w->IsLoading());
}

namespace {
// A download that the test finishes by hand: it sets the fields directly, and the component sees
// them when it next polls the request.
class FakeRequest : public WebRequest {
public:
    bool done = false, error = false;
    std::vector<uint8_t> bytes;
    bool IsDone() const override { return done; }
    bool HasError() const override { return error; }
    const std::vector<uint8_t>& Bytes() const override { return bytes; }
};
std::vector<uint8_t> Png(int w, int h) {
    // Four bytes per pixel, all set to 200. The content does not matter to the tests, just the
    // width and height that come back from decoding. The second name, out, is an empty vector that
    // receives the encoded file.
    std::vector<uint8_t> px(size_t(w) * size_t(h) * 4, 200), out;
    ImageCodec::EncodePng(px.data(), w, h, 4, out);
    return out;
}
}  // namespace

TEST(WWWImage, ADownloadedPictureIsShownAtItsNativeSizeAndEveryEndCallsBackOnce) {
    World world;
    Node* canvas = world.CreateNode("Canvas");
    canvas->AddComponent<Canvas>()->screenSizeOverride = {1024, 768};
    Node* n = world.CreateNode("Icon", canvas);
    auto* rt = n->AddComponent<RectTransform>();
    auto* img = n->AddComponent<Image>();
    auto* w = n->AddComponent<WWWImage>();
    // The test keeps its own reference to each request, so it can complete them one at a time and
    // afterwards check that the component has let go of its own.
    std::vector<std::shared_ptr<FakeRequest>> requests;
    std::vector<std::string> asked;
    // The requester is set on the class, not on one component, and this one captures local
    // variables by reference. It must not stay installed after the test returns; the
    // SetRequester(nullptr) further down replaces it.
    WWWImage::SetRequester([&](const std::string& url) {
        asked.push_back(url);
        requests.push_back(std::make_shared<FakeRequest>());
        return requests.back();
    });
    int calls = 0;
    WWWImage* told = nullptr;
    w->Init("http://127.0.0.1/icon.png", img, [&](WWWImage* who) {
        ++calls;
        told = who;
    });
    w->Load();
    ASSERT_EQ(1u, asked.size());
    Step(world, 0.1f);
    EXPECT_EQ(0, calls) << "still waiting";
    requests[0]->bytes = Png(48, 40);
    requests[0]->done = true;
    Step(world, 0.1f);
    EXPECT_EQ(1, calls);
    EXPECT_EQ(w, told);
    ASSERT_TRUE(img->sprite);
    EXPECT_EQ(Vec2(0, 0), img->sprite->Pivot());
    EXPECT_EQ(Vec2(48, 40), rt->Size());
    // A count of 1 means that the vector above holds the last reference.
    EXPECT_EQ(1, requests[0].use_count()) << "the request is released";

    // A failed request still calls back, and shows nothing new.
    auto before = img->sprite;
    w->Load();
    // The two flags are separate: done ends the wait, and error decides that the bytes are not
    // used.
    requests[1]->error = true;
    requests[1]->done = true;
    Step(world, 0.1f);
    EXPECT_EQ(2, calls);
    // The variable before shares ownership of the first sprite, so equal pointers really mean the
    // same sprite and not a new one at a reused address.
    EXPECT_EQ(before, img->sprite);

    // Corrupt picture bytes: logged, called back.
    LogCapture log;
    w->Load();
    // Four bytes are too short even for the PNG signature, so the request itself succeeds and the
    // failure comes from decoding.
    requests[2]->bytes = {1, 2, 3, 4};
    requests[2]->done = true;
    Step(world, 0.1f);
    EXPECT_EQ(3, calls);
    EXPECT_TRUE(log.Contains("icon.png"));

    // Without a web client the request fails at the next frame, not inside Load.
    WWWImage::SetRequester(nullptr);
    w->Load();
    // The count has not moved yet, so a caller can finish its own work after Load before its
    // callback runs, even when the load cannot succeed.
    EXPECT_EQ(3, calls);
    Step(world, 0.1f);
    EXPECT_EQ(4, calls);
}

TEST(ShakeObject, WobblesSixDegreesEachWayForOnePointSixSecondsAndRestarts) {
    // The angle is a triangle wave with a period of 0.8 seconds, changing by 30 degrees per
    // second: up to 6 at 0.2, through 0 at 0.4, down to -6 at 0.6. Two periods make 1.6 seconds.
    // The peaks are sampled just before the turn.
    EXPECT_NEAR(6, ShakeObject::AngleAt(0.2f - 1e-6f), 1e-3);
    EXPECT_NEAR(-6, ShakeObject::AngleAt(0.6f - 1e-6f), 1e-3);
    EXPECT_NEAR(6, ShakeObject::AngleAt(1.0f - 1e-6f), 1e-3);
    EXPECT_NEAR(0, ShakeObject::AngleAt(0.4f), 1e-5);
    // 1.5 seconds is 0.7 into the second period, on the way back up from -6: -6 + 30 * 0.1 = -3.
    EXPECT_NEAR(-3, ShakeObject::AngleAt(1.5f), 1e-4);
    EXPECT_EQ(0, ShakeObject::AngleAt(1.6f));

    World world;
    Node* n = world.CreateNode("Icon");
    auto* s = n->AddComponent<ShakeObject>();
    s->IsShake(false);  // the argument does not matter
    Step(world, 0.1f);
    EXPECT_NEAR(3, n->EulerZ(), 1e-3);
    Step(world, 0.1f);
    Step(world, 0.1f);  // 0.3 s
    EXPECT_NEAR(3, n->EulerZ(), 1e-3);
    s->IsShake(true);  // restarts from the beginning
    Step(world, 0.1f);
    // Without the restart the time would be 0.4 here, after three earlier steps and this one.
    EXPECT_NEAR(0.1f, s->time, 1e-5);
    for (int i = 0; i < 20; ++i) Step(world, 0.1f);
    EXPECT_FALSE(s->isShake);
    // Adding 180, wrapping and taking 180 off again maps the angle to the range around zero, so a
    // tiny negative angle stored as 359.9999 compares as -0.0001 and not as almost a full turn.
    EXPECT_NEAR(0, Repeat360(n->EulerZ() + 180) - 180, 1e-4);
}

TEST(MotionComponents, FloatBreathPulseAndTurn) {
    // All four parts share one world, so each Step also moves the nodes made earlier. The checks
    // on a node therefore have to come before the next part begins stepping.
    World world;
    // Float: waits out its delay, rises to its height, sinks back.
    Node* cloud = world.CreateNode("Cloud");
    cloud->SetLocalPosition({2, 3, 1});
    auto* fl = cloud->AddComponent<FloatObject>();
    fl->delay = 0.15f;
    fl->height = 1;
    fl->speed = 5;
    fl->isUp = true;
    Step(world, 0.1f);
    // The 0.15-second delay runs out during this second step, but the step that ends the wait does
    // not move the node yet. Movement starts with the third, at 5 * 0.1 = 0.5 units per step.
    Step(world, 0.1f);
    EXPECT_EQ(Vec3(2, 3, 1), cloud->LocalPosition()) << "waiting";
    Step(world, 0.1f);
    EXPECT_NEAR(3.5f, cloud->LocalPosition().y, 1e-5);
    Step(world, 0.1f);
    EXPECT_NEAR(4.0f, cloud->LocalPosition().y, 1e-5);
    EXPECT_FALSE(fl->isUp);
    Step(world, 0.1f);
    EXPECT_NEAR(3.5f, cloud->LocalPosition().y, 1e-5);

    // Breath: fades out over a second and in over the next, then waits again.
    Node* cat = world.CreateNode("Cat");
    auto* sr = cat->AddComponent<SpriteRenderer>();
    auto* br = cat->AddComponent<BreathObject>();
    // With the random choice off, the waits are exactly the values set below and the step counts
    // can be fixed.
    br->isRandom = false;
    br->delayTime = 0.45f;
    br->intervalTime = 3;
    for (int i = 0; i < 5; ++i) Step(world, 0.1f);  // the wait (0.45 s) runs out
    EXPECT_TRUE(br->isBreath);
    for (int i = 0; i < 5; ++i) Step(world, 0.1f);
    // Half a second into the one-second fade leaves half of 255, which is 127.5; the tolerance of
    // 1 allows for either rounding.
    EXPECT_NEAR(128, sr->GetColor().a, 1);
    for (int i = 0; i < 10; ++i) Step(world, 0.1f);
    EXPECT_NEAR(128, sr->GetColor().a, 1) << "half way back in";
    for (int i = 0; i < 6; ++i) Step(world, 0.1f);
    EXPECT_EQ((Color32{255, 255, 255, 255}), sr->GetColor());
    EXPECT_FALSE(br->isBreath);
    // The new three-second wait may already have lost one 0.1-second step, hence the wide
    // tolerance.
    EXPECT_NEAR(3, br->time, 0.1f + 1e-4);

    // Pulse: a quarter cycle is half the growth.
    Node* star = world.CreateNode("Star");
    star->SetLocalScale({2, 2, 1});
    auto* z = star->AddComponent<ZoomInOutObject>();
    z->range = 0.2f;
    z->speed = 1;
    Step(world, 0.25f);
    // At speed 1 a full cycle lasts one second and the growth peaks at half of it, so 0.25 seconds
    // is 50 percent. The growth is relative to the starting scale: 2 * (1 + 0.2 * 0.5) = 2.2, then
    // 2.4 at the peak.
    EXPECT_NEAR(0.5f, z->percent, 1e-5);
    EXPECT_NEAR(2 * 1.1f, star->LocalScale().x, 1e-5);
    Step(world, 0.25f);
    EXPECT_NEAR(2 * 1.2f, star->LocalScale().y, 1e-5);

    // Turn: the world angle grows, or shrinks when turning left.
    Node* parent = world.CreateNode("Car");
    parent->SetLocalEulerZ(30);
    Node* wheel = world.CreateNode("Wheel", parent);
    auto* r = wheel->AddComponent<RotateObject>();
    r->speed = 90;
    Step(world, 0.5f);
    // 90 * 0.5 = 45. If the turn were applied to the local angle, the parent's 30 degrees would be
    // added and this would read 75.
    EXPECT_NEAR(45, wheel->EulerZ(), 1e-3) << "world rotation, whatever the parent's";
    r->isLeft = true;
    Step(world, 1);
    // 45 - 90 = -45, which EulerZ reports as 315.
    EXPECT_NEAR(315, wheel->EulerZ(), 1e-3);
}

TEST(DragObject, APanelFollowsThePointerAndComesToTheFront) {
    // Input is shared by the whole process, so it is reset here and again at the end to keep
    // pointer state from leaking between tests.
    Input::Reset();
    World world;
    Node* canvasNode = world.CreateNode("Canvas");
    canvasNode->AddComponent<Canvas>()->screenSizeOverride = {1024, 768};
    auto* events = world.CreateNode("EventSystem")->AddComponent<EventSystem>();
    Node* panel = world.CreateNode("Panel", canvasNode);
    panel->AddComponent<RectTransform>()->SetSizeDelta({200, 200});
    panel->AddComponent<Image>();
    panel->AddComponent<DragObject>();
    Node* other = world.CreateNode("Other", canvasNode);
    other->AddComponent<RectTransform>()->SetAnchoredPosition({400, 0});
    using K = RawPointerEvent::Kind;
    // Pointer events go straight from Input to the event system; the world's passes are not run,
    // so dragging has to work from the event callbacks alone.
    auto frame = [&](std::vector<RawPointerEvent> ev) {
        Input::BeginFrame(ev);
        events->Process();
    };
    // The press lands on the middle of the 1024 by 768 screen, where the panel sits. The panel was
    // created before its sibling, so it starts at index 0.
    frame({{K::Down, 1, {512, 384}}});
    EXPECT_EQ(1, panel->SiblingIndex()) << "brought to the front";
    frame({{K::Move, 1, {532, 384}}});
    frame({{K::Move, 1, {562, 344}}});
    // The offset is the total from the press point, 562 - 512 = 50 and 344 - 384 = -40, however
    // many moves it was split into.
    EXPECT_EQ(Vec3(50, -40, 0), panel->LocalPosition());
    EXPECT_EQ(Vec2(50, -40), panel->GetComponent<RectTransform>()->AnchoredPosition());
    frame({{K::Up, 1, {562, 344}}});
    Input::Reset();
}

TEST(UIDepth, SetsEveryRendererBelowIncludingInactiveOnesThenGoes) {
    World world;
    Node* root = world.CreateNode("Effect");
    auto* a = root->AddComponent<SpriteRenderer>();
    Node* hidden = world.CreateNode("Hidden", root);
    hidden->SetActive(false);
    auto* b = hidden->AddComponent<SpriteRenderer>();
    auto* p = world.CreateNode("Sparks", root)->AddComponent<ParticleSystem>();
    auto* d = root->AddComponent<UIDepth>();
    d->order = 7;
    // One frame is enough for the component to apply its order and remove itself, so d must not be
    // used after this line.
    Step(world, 0.1f);
    EXPECT_EQ(7, a->GetSortingOrder());
    EXPECT_EQ(7, b->GetSortingOrder());
    EXPECT_EQ(7, p->sortingOrder);
    EXPECT_EQ(nullptr, root->GetComponent<UIDepth>());
}

TEST(MotionComponents, TemplatesConfigureFieldsResolveSpritesAndReportMistakes) {
    RegisterMotionComponents();
    Context ctx;
    auto tex = Texture::CreateWritable(16, 8, TextureFormat::RGBA8);
    ctx.sprites["tyre_1"] = std::make_shared<Sprite>("tyre_1", tex, Rect{0, 0, 8, 8}, Vec2{});
    ctx.sprites["tyre_2"] = std::make_shared<Sprite>("tyre_2", tex, Rect{8, 0, 8, 8}, Vec2{});

    // Builds a component the way a template does, from its type name and JSON fields. An
    // unregistered type fails the test and returns null instead of calling through a null factory.
    auto make = [&](const char* type, const char* json) {
        const ComponentFactory* f = ComponentRegistry::Find(type);
        EXPECT_TRUE(f) << type;
        return f ? (*f)(nlohmann::json::parse(json), ctx) : nullptr;
    };
    auto sa = make("SpriteAssets", R"({"sprites": ["tyre_1", "tyre_2", "tyre_9"]})");
    auto* assets = dynamic_cast<SpriteAssets*>(sa.get());
    ASSERT_TRUE(assets);
    EXPECT_EQ(2u, assets->data->sprites.size());
    EXPECT_EQ(ctx.sprites["tyre_2"], assets->data->Find("tyre_2"));
    // The unknown name is skipped with one warning while the two known sprites are still loaded,
    // so one bad entry does not lose the whole list.
    ASSERT_EQ(1u, ctx.warnings.size());
    EXPECT_NE(std::string::npos, ctx.warnings[0].find("tyre_9"));

    auto fa = make("FrameAnimation", R"({"sprites": ["tyre_1", "tyre_2"], "interval": 0.1, "isLoop": true,
                                          "speed": 3})");
    auto* anim = dynamic_cast<FrameAnimation*>(fa.get());
    ASSERT_TRUE(anim);
    EXPECT_FLOAT_EQ(0.1f, anim->interval);
    EXPECT_TRUE(anim->isLoop);
    // The highest valid index, so 1 for two frames.
    EXPECT_EQ(1, anim->maxFrame);
    // Warnings pile up in the shared context over the whole test, so the newest one is checked.
    // The bad field did not stop the valid ones from being applied.
    EXPECT_NE(std::string::npos, ctx.warnings.back().find("speed")) << "unknown field reported";

    auto bo = make("ButtonObject", R"({"zoomInScaleX": "big"})");
    EXPECT_FLOAT_EQ(1.25f, dynamic_cast<ButtonObject*>(bo.get())->zoomInScaleX)
        << "a bad value keeps the default";
    EXPECT_NE(std::string::npos, ctx.warnings.back().find("zoomInScaleX"));

    auto ro = make("RotateObject", R"({"speed": 12, "isLeft": true})");
    // The clone has to carry the configured values, not just the type, since these differ from
    // what an empty template would be given.
    auto copy = ro->Clone();
    auto* rc = dynamic_cast<RotateObject*>(copy.get());
    ASSERT_TRUE(rc);
    EXPECT_FLOAT_EQ(12, rc->speed);
    EXPECT_TRUE(rc->isLeft);
    for (const char* type : {"FloatObject", "BreathObject", "ZoomInOutObject", "ShakeObject", "DragObject",
                             "WWWImage", "UIDepth"}) {
        // An empty object must be enough: no field of these types is mandatory, and each type has
        // to be registered and able to clone itself.
        auto c = make(type, "{}");
        ASSERT_TRUE(c) << type;
        EXPECT_TRUE(c->Clone()) << type;
    }
}
