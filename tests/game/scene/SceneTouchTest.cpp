// The play scene's touch routing on hand-made items: which item a finger takes, the camera's follow,
// flick and edge scrolling, the drawer's area and buttons, the frame update's limits and the release
// of every finger.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Input.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/render/Camera.h"
#include "game/core/Constants.h"
#include "game/items/BaseItem.h"
#include "game/scene/CameraManager.h"
#include "game/scene/Scene.h"
#include "game/scene/StorageBox.h"
#include "game/items/TouchEventData.h"

using Engine::TouchPhase;
using Game::Items::BaseItem;
using Game::Items::TouchEventData;
using Game::Scene::CameraManager;
using Game::Scene::Scene;
using CameraMoveType = Game::Scene::Scene::CameraMoveType;

namespace {

/// An item that only records what the scene asks of it.
struct RecordingItem : BaseItem {
    std::vector<std::string> calls;
    void TouchDown(TouchEventData&) override { calls.push_back("down"); }
    void TouchMove(TouchEventData&) override { calls.push_back("move"); }
    void TouchUp(TouchEventData&) override { calls.push_back("up"); }
    void TriggerTouchUpEvent() override { calls.push_back("tapped"); }
};

struct SceneTouch : ::testing::Test {
    Engine::World world;
    Scene& scene = Scene::Instance();
    CameraManager* camera = nullptr;
    Engine::Node* cameraNode = nullptr;

    void SetUp() override {
        Engine::RegisterPhysicsComponents();
        Engine::Input::Reset();
        cameraNode = world.CreateNode("Main Camera");
        auto* cam = cameraNode->AddComponent<Engine::Camera>();
        cam->screenSizeOverride = {1280, 720};
        camera = &CameraManager::Instance();
        // The camera manager lives for the run; point it at this test's camera.
        camera->camera = cam;
        camera->cameraTrans = cameraNode;
        camera->maxX = 40 - camera->wSize;
        camera->SetPositionX(20);
        scene.ResetTouch();
        scene.isGameStart = true;
        scene.canTouch = true;
        scene.isSBOpen = false;
        Engine::Time::deltaTime = 1.0f / 60.0f;
    }
    void TearDown() override {
        scene.isGameStart = false;
        scene.canTouch = false;
        scene.storageBox.reset();
        Engine::Input::Reset();
        world.Clear();
    }

    /// An item at world (x, y) with a body collider w x h on the item layer, at depth z.
    RecordingItem* Item(int scriptType, bool canDrag, float x, float y, float z, int layer = 0, float w = 1,
                        float h = 1) {
        auto data = std::make_shared<Game::Data::ItemData>();
        data->id = 21000 + int(items.size());
        data->scriptType = scriptType;
        data->canDrag = canDrag;
        auto rec = std::make_shared<Game::Data::ItemArchiveData>();
        rec->itemData = data;
        rec->layer = layer;
        Engine::Node* root = world.CreateNode("item" + std::to_string(items.size()));
        root->SetPosition({x, y, z});
        auto* item = root->AddComponent<RecordingItem>();
        item->archiveData = rec;
        Engine::Node* model = world.CreateNode("Model", root);
        model->SetLayer(Game::Const::LayerConst::ITEM);
        model->AddComponent<Engine::BoxCollider>()->SetSize({w, h});
        items.push_back(item);
        return item;
    }
    Engine::Node* Area(const std::string& name, int layer, float x, float y, float w, float h) {
        Engine::Node* n = world.CreateNode(name);
        n->SetLayer(layer);
        n->SetPosition({x, y, -1});
        n->AddComponent<Engine::BoxCollider>()->SetSize({w, h});
        return n;
    }
    Engine::Vec2 Screen(float wx, float wy) { return camera->WorldToScreenPoint({wx, wy, 0}); }
    /// Plays one frame of touches through the frame update and the late update.
    void Frame(const std::vector<Engine::RawPointerEvent>& events) {
        Engine::Input::BeginFrame(events);
        scene.Update();
        scene.LateUpdate();
    }
    static Engine::RawPointerEvent Ev(Engine::RawPointerEvent::Kind kind, uint64_t id, Engine::Vec2 p) {
        Engine::RawPointerEvent e;
        e.kind = kind;
        e.pointerId = id;
        e.position = p;
        return e;
    }
    static Engine::RawPointerEvent Down(uint64_t id, Engine::Vec2 p) {
        return Ev(Engine::RawPointerEvent::Kind::Down, id, p);
    }
    static Engine::RawPointerEvent Move(uint64_t id, Engine::Vec2 p) {
        return Ev(Engine::RawPointerEvent::Kind::Move, id, p);
    }
    static Engine::RawPointerEvent Up(uint64_t id, Engine::Vec2 p) {
        return Ev(Engine::RawPointerEvent::Kind::Up, id, p);
    }
    float CameraX() const { return camera->GetPosition().x; }

    std::vector<RecordingItem*> items;
};

}  // namespace

TEST_F(SceneTouch, PickingPrefersTouchableItemsAndFallsBackToTheFirstFound) {
    // Scenery alone: the tap reaches it, and its release over it is a tap event.
    RecordingItem* scenery = Item(0, false, 18, 5, 1);
    Engine::Vec2 at = Screen(18, 5);
    Frame({Down(1, at)});
    EXPECT_EQ(scenery, scene.touchEvtDatas[0].selectItem.Get());
    Frame({Up(1, at)});
    EXPECT_EQ((std::vector<std::string>{"down", "tapped", "up"}), scenery->calls);
    EXPECT_FALSE(scene.touchEvtDatas[0].selectItem);

    // A draggable item behind plain scenery is chosen over it; a lamp (type 76) over a cup is chosen.
    RecordingItem* front = Item(0, false, 22, 5, 0.5f);
    RecordingItem* cup = Item(0, true, 22, 5, 2);
    Frame({Down(2, Screen(22, 5))});
    EXPECT_EQ(cup, scene.touchEvtDatas[0].selectItem.Get());
    EXPECT_TRUE(front->calls.empty());
    Frame({Up(2, Screen(22, 5))});
    EXPECT_EQ((std::vector<std::string>{"down", "up"}), cup->calls);  // draggable: no tap event

    RecordingItem* lamp = Item(76, false, 25, 5, 0.1f);
    RecordingItem* cup2 = Item(0, true, 25, 5, 0.2f);
    Frame({Down(3, Screen(25, 5))});
    EXPECT_EQ(lamp, scene.touchEvtDatas[0].selectItem.Get());
    Frame({Up(3, Screen(25, 5))});
    EXPECT_TRUE(cup2->calls.empty());

    // A drawer item that is not a character is passed over, and is dropped as a fallback too.
    RecordingItem* packed = Item(0, true, 14, 5, 0.1f, Game::Const::GameConst::LAYER_STORAGE_BOX);
    RecordingItem* below = Item(0, true, 14, 5, 0.5f);
    Frame({Down(4, Screen(14, 5))});
    EXPECT_EQ(below, scene.touchEvtDatas[0].selectItem.Get());
    Frame({Up(4, Screen(14, 5))});
    RecordingItem* lonePacked = Item(0, false, 12, 5, 0.1f, Game::Const::GameConst::LAYER_STORAGE_BOX);
    Frame({Down(5, Screen(12, 5))});
    EXPECT_FALSE(scene.touchEvtDatas[0].selectItem);
    Frame({Up(5, Screen(12, 5))});
    EXPECT_TRUE(packed->calls.empty());
    EXPECT_TRUE(lonePacked->calls.empty());
}

TEST_F(SceneTouch, DrawerAreaTakesOnlyItsCharactersAndScrollsUntilTheFingerLeaves) {
    scene.storageBox = std::make_unique<Game::Scene::StorageBox>();
    scene.storageBox->Build(nullptr);
    Area("Area", Game::Const::LayerConst::STORAGE_BOX, 26, 5, 2, 10);
    RecordingItem* sceneCup = Item(0, true, 26, 5, 0.5f);
    RecordingItem* character = Item(1, true, 26, 3, 0.2f, Game::Const::GameConst::LAYER_STORAGE_BOX);

    // Over a place item inside the drawer's area: nothing is taken, the finger scrolls the drawer.
    Frame({Down(1, Screen(26, 5))});
    EXPECT_TRUE(scene.touchEvtDatas[0].inSBArea);
    EXPECT_FALSE(scene.touchEvtDatas[0].selectItem);
    EXPECT_EQ(0, scene.clrStorageBoxTouchId);
    EXPECT_EQ(-1, scene.clrCameraTouchId);
    Frame({Move(1, Screen(26, 6))});
    EXPECT_NEAR(1.0f, scene.targetSBY, 0.02f);
    EXPECT_EQ(Scene::StorageBoxMoveType::Follow, scene.sbMoveType);
    for (int i = 0; i < 60; ++i) Frame({});  // the held finger keeps the target
    EXPECT_EQ(Scene::StorageBoxMoveType::Static, scene.sbMoveType);
    EXPECT_NEAR(scene.targetSBY, scene.storageBox->GetBoxY(), 1e-4f);
    Frame({Up(1, Screen(26, 6))});
    EXPECT_EQ(-1, scene.clrStorageBoxTouchId);
    EXPECT_TRUE(sceneCup->calls.empty());

    // The character in the drawer is taken; moving inside the area scrolls, leaving it brings the
    // character into the place.
    Frame({Down(2, Screen(26, 3))});
    ASSERT_EQ(character, scene.touchEvtDatas[0].selectItem.Get());
    Frame({Move(2, Screen(26, 4))});
    EXPECT_EQ((std::vector<std::string>{"down"}), character->calls);
    EXPECT_EQ(Game::Const::GameConst::LAYER_STORAGE_BOX, character->archiveData->layer);
    Frame({Move(2, Screen(20, 4))});
    EXPECT_FALSE(scene.touchEvtDatas[0].inSBArea);
    EXPECT_EQ(Game::Const::GameConst::LAYER_SCENE, character->archiveData->layer);
    EXPECT_EQ(-1, scene.clrStorageBoxTouchId);
    Frame({Move(2, Screen(19, 4))});
    Frame({Up(2, Screen(19, 4))});
    EXPECT_EQ((std::vector<std::string>{"down", "move", "up"}), character->calls);
}

TEST_F(SceneTouch, DrawerButtonsStartTheSlideAndStopTheRightEdgeScroll) {
    scene.storageBox = std::make_unique<Game::Scene::StorageBox>();
    scene.storageBox->Build(nullptr);
    Engine::Node* button = Area("Open", Game::Const::LayerConst::STORAGE_BOX_BTN, 28, 8, 1, 1);
    Frame({Down(1, Screen(28, 8))});
    EXPECT_TRUE(scene.touchEvtDatas[0].isClickSBBtn);
    EXPECT_TRUE(scene.isSBOpen);
    EXPECT_TRUE(scene.storageBox->isOpen);
    EXPECT_EQ(-1, scene.clrCameraTouchId);  // a button never scrolls the camera
    Frame({Up(1, Screen(28, 8))});
    for (int i = 0; i < 40; ++i) Frame({});
    EXPECT_FLOAT_EQ(2.0f, scene.storageBox->difValX);
    EXPECT_EQ(Scene::StorageBoxCameraMoveType::Static, scene.sbCameraMoveType);

    // While open, dragging at the right edge does not scroll; at the left edge it does.
    RecordingItem* cup = Item(0, true, 20, 5, 0.5f);
    Frame({Down(2, Screen(20, 5))});
    Frame({Move(2, {1270, 300})});
    EXPECT_EQ(-1, scene.clrCameraTouchId);
    Frame({Move(2, {10, 300})});
    EXPECT_EQ(CameraMoveType::Uniform, scene.cameraMoveType);
    Frame({Up(2, {10, 300})});
    EXPECT_EQ(CameraMoveType::Static, scene.cameraMoveType);
    EXPECT_EQ((std::vector<std::string>{"down", "move", "move", "up"}), cup->calls);

    button->SetName("Close");
    Frame({Down(3, Screen(28, 8))});
    EXPECT_FALSE(scene.isSBOpen);
    Frame({Up(3, Screen(28, 8))});
    for (int i = 0; i < 40; ++i) Frame({});
    EXPECT_FLOAT_EQ(0.0f, scene.storageBox->difValX);
}

TEST_F(SceneTouch, FingerScrollFollowsAndOnlyOneFingerScrolls) {
    const float start = CameraX();
    Frame({Down(1, {600, 300})});
    EXPECT_EQ(0, scene.clrCameraTouchId);
    // A second finger on empty ground does not take the camera.
    Frame({Down(2, {900, 300})});
    EXPECT_FALSE(scene.touchEvtDatas[1].canClrCameraMove);
    Frame({Move(1, {500, 300}), Move(2, {100, 300})});
    for (int i = 0; i < 30; ++i) Frame({});
    // The world under the finger followed it: 100 pixels to the left moves the camera right.
    EXPECT_NEAR(start + 100 * camera->pixelWSize, CameraX(), 1e-3f);
    Frame({Up(1, {500, 300}), Up(2, {100, 300})});
    EXPECT_EQ(-1, scene.clrCameraTouchId);
}

TEST_F(SceneTouch, FlickCoastsDecaysAndStopsAndClampsAtTheEnds) {
    Frame({Down(1, {800, 300})});
    Frame({Move(1, {600, 300})});
    Frame({Up(1, {600, 300})});
    ASSERT_EQ(CameraMoveType::Interia, scene.cameraMoveType);
    float v = scene.cameraMoveV;
    EXPECT_GT(v, 15);
    // Exponential decay at rate 2 while fast, then one more unit per frame below 14, stop below 2.
    int frames = 0;
    while (scene.cameraMoveType == CameraMoveType::Interia && frames < 1000) {
        float expected = v + v * Engine::Time::deltaTime * -2;
        if (std::fabs(expected) < 14) expected = std::fabs(expected) < 2 ? 0 : expected - 1;
        Frame({});
        EXPECT_NEAR(expected, scene.cameraMoveV, 1e-3f) << "frame " << frames;
        v = scene.cameraMoveV;
        ++frames;
    }
    EXPECT_EQ(CameraMoveType::Static, scene.cameraMoveType);
    EXPECT_EQ(0, scene.cameraMoveV);

    // A long flick to the right stops at the place's right end.
    for (int i = 0; i < 6; ++i) {
        Frame({Down(2, {1200, 300})});
        Frame({Move(2, {100, 300})});
        Frame({Up(2, {100, 300})});
        for (int k = 0; k < 200; ++k) Frame({});
    }
    EXPECT_FLOAT_EQ(camera->maxX, CameraX());
    Frame({Down(3, {100, 300})});
    Frame({Move(3, {1200, 300})});
    Frame({Up(3, {1200, 300})});
    for (int k = 0; k < 600; ++k) Frame({});
    EXPECT_FLOAT_EQ(camera->wSize, CameraX());
}

TEST_F(SceneTouch, DraggingAtTheScreenEdgesScrollsByDepthInTheZone) {
    RecordingItem* cup = Item(0, true, 20, 5, 0.5f);
    Frame({Down(1, Screen(20, 5))});
    EXPECT_EQ(cup, scene.touchEvtDatas[0].selectItem.Get());
    EXPECT_EQ(-1, scene.clrCameraTouchId);  // a draggable item never scrolls by itself
    const float width = scene.ScreenWidth();
    struct Case {
        float x;
        float v;  // expected speed; 0: not edge scrolling
    };
    const Case cases[] = {
        {width * 0.5f, 0},
        {width * 0.2f, 0},  // the inner edge of the zone: speed 0, but the zone holds the camera
        {width * 0.1f, -width * 0.1f / 25},
        {0, -width * 0.2f / 25},
        {width * 0.9f, width * 0.1f / 25},
        {width, width * 0.2f / 25},
    };
    for (const Case& c : cases) {
        Frame({Move(1, {c.x, 300})});
        if (c.x > width * 0.2f && c.x < width * 0.8f) {
            EXPECT_EQ(-1, scene.clrCameraTouchId) << c.x;
        } else {
            EXPECT_EQ(0, scene.clrCameraTouchId) << c.x;
            EXPECT_EQ(CameraMoveType::Uniform, scene.cameraMoveType) << c.x;
            EXPECT_NEAR(c.v, scene.cameraMoveV, 1e-4f) << c.x;
        }
    }
    const float before = CameraX();
    Frame({Move(1, {width, 300})});
    EXPECT_NEAR(before + width * 0.2f / 25 * Engine::Time::deltaTime, CameraX(), 1e-4f);
    Frame({Move(1, {width * 0.5f, 300})});
    EXPECT_EQ(CameraMoveType::Static, scene.cameraMoveType);
    EXPECT_EQ(-1, scene.clrCameraTouchId);
    Frame({Up(1, {width * 0.5f, 300})});
}

TEST_F(SceneTouch, TooManyFingersUnknownIdsAndLostEnds) {
    RecordingItem* cup = Item(0, true, 20, 5, 0.5f);
    // Twelve fingers down at once: that frame is not handled at all.
    std::vector<Engine::RawPointerEvent> twelve;
    twelve.push_back(Down(100, Screen(20, 5)));
    for (uint64_t i = 1; i < 12; ++i) twelve.push_back(Down(100 + i, {float(50 * i), 600}));
    Frame(twelve);
    EXPECT_TRUE(cup->calls.empty());
    EXPECT_EQ(-1, scene.clrCameraTouchId);
    std::vector<Engine::RawPointerEvent> ups;
    for (uint64_t i = 0; i < 12; ++i) ups.push_back(Up(100 + i, {0, 0}));
    Frame(ups);
    Frame({});

    // Finger ids above 11 and touch-ups without a touch-down are ignored.
    Engine::Touch stray = Scene::NewTouch(TouchPhase::Began, Screen(20, 5));
    stray.fingerId = 12;
    scene.TouchDown(stray);
    scene.TouchMove(stray);
    scene.TouchUp(stray);
    Engine::Touch lonelyUp = Scene::NewTouch(TouchPhase::Ended, Screen(20, 5));
    lonelyUp.fingerId = 7;
    scene.TouchUp(lonelyUp);
    EXPECT_TRUE(cup->calls.empty());

    // A camera finger whose end never arrived is dropped by the next touch-down.
    scene.clrCameraTouchId = 5;
    Frame({Down(1, {600, 300})});
    EXPECT_EQ(0, scene.clrCameraTouchId);  // the new finger took the camera
    Frame({Up(1, {600, 300})});

    // A drag whose end came while touches were blocked is let go at the finger's next touch-down.
    Frame({Down(3, Screen(20, 5))});
    scene.canTouch = false;
    Frame({Up(3, Screen(20, 5))});
    scene.canTouch = true;
    EXPECT_EQ(cup, scene.touchEvtDatas[0].selectItem.Get());
    Frame({Down(4, {600, 600})});
    EXPECT_EQ((std::vector<std::string>{"down", "up"}), cup->calls);
    EXPECT_FALSE(scene.touchEvtDatas[0].selectItem);
    Frame({Up(4, {600, 600})});
    cup->calls.clear();

    // Losing every finger mid-drag releases the item once.
    Frame({Down(2, Screen(20, 5))});
    Frame({Move(2, Screen(19, 5))});
    scene.ReleaseAllTouch();
    EXPECT_EQ((std::vector<std::string>{"down", "move", "up"}), cup->calls);
    EXPECT_FALSE(scene.touchEvtDatas[0].selectItem);
    Engine::Input::CancelAll();
    Frame({});  // the canceled finger's second end finds nothing to release
    EXPECT_EQ(3u, cup->calls.size());
}

TEST_F(SceneTouch, TheMouseStandsInForFingerZero) {
    RecordingItem* cup = Item(0, true, 20, 5, 0.5f);
    scene.SimulateTouch(0, Screen(20, 5));
    scene.SimulateTouch(1, Screen(21, 5));
    scene.SimulateTouch(7, Screen(21, 5));
    scene.SimulateTouch(2, Screen(21, 5));
    EXPECT_EQ((std::vector<std::string>{"down", "move", "up"}), cup->calls);
    Engine::Touch t = Scene::NewTouch(TouchPhase::Moved, {3, 4});
    EXPECT_EQ(0, t.fingerId);
    EXPECT_EQ(TouchPhase::Moved, t.phase);
    EXPECT_EQ((Engine::Vec2{3, 4}), t.position);
}
