/*
 * Drives the motion of items by hand and checks where they end: falls with bounces, zoom and tilt,
 * dragging, landing after release, combining two items, and entering water. Time does not run by
 * itself; a fixed frame length is set and LateUpdate is called once per frame, so each animation
 * advances only as far as a test steps it. The landing tests fill an item's lists of touched
 * colliders themselves and then call CheckColls, which chooses between a recipe, a platform, the
 * ground and staying put. What is chosen is saved in the record at once, while the node itself
 * still has to travel there.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/core/Log.h"
#include "engine/render/Shader.h"
#include "engine/render/SpriteRenderer.h"
#include "game/core/Constants.h"
#include "game/core/EventObject.h"
#include "game/core/EventObjectHandler.h"
#include "game/core/GameEvent.h"
#include "game/items/TestPlace.h"
#include "game/items/TouchEventData.h"

using Game::Items::BaseItem;
using Game::Items::MoveAnimType;

namespace {
const char* PLACE =
    R"({"name": "Map1", "children": [{"name": "SceneLayer", "children": [{"name": "Item"}]}]})";

// Counts the completion calls, which tells a fall that reports its end from one that ends
// silently.
struct CountingItem : BaseItem {
    int completes = 0;
    void FreeFallComplete() override { ++completes; }
};

struct Motion : ::testing::Test {
    Engine::World world;
    std::unique_ptr<ItemsTest::TestPlace> place;
    void SetUp() override {
        place = std::make_unique<ItemsTest::TestPlace>(world);
        place->Build(PLACE);
        // With 1/60 s per frame, 600 steps are 10 s and 20 steps are a third of a second. The
        // value is global to the engine, so it is set anew for each test.
        Engine::Time::deltaTime = 1.0f / 60.0f;
    }
    void TearDown() override {
        world.Clear();  // the items leave the place's depth trees before the place goes
        place.reset();
    }
    // Unlike the place's own factory, this does not enter the item in place->items; the recipe
    // test relies on that when it counts.
    CountingItem* Make(int id, float x, float y) {
        auto rec = BaseItem::CreateBasicData(place->Find(id), 0, x, y, false);
        Engine::Node* n = place->MakeModelNode(rec->itemData->model);
        auto* item = n->AddComponent<CountingItem>();
        item->Init(rec);
        place->SetItemParent(item);
        item->SetPosition(x, y);
        return item;
    }
    /// Runs the late step until the move ends; the heights reached after each landing.
    std::vector<float> Fall(BaseItem* item, float& landTime) {
        // The first step with isDown off marks the first landing, and isDown coming on again ends
        // a bounce and stores its highest point. A fall without a bounce gives no peaks and leaves
        // landTime at -1. The limit of 600 steps stops a move that never becomes static.
        std::vector<float> peaks;
        float t = 0, top = -1e9f;
        bool rising = false;
        landTime = -1;
        for (int i = 0; i < 600 && !item->IsStatic(); ++i) {
            item->LateUpdate();
            t += Engine::Time::deltaTime;
            float y = item->GetNode()->Position().y;
            if (!item->isDown && !rising) {
                rising = true;
                top = y;
                if (landTime < 0) landTime = t;
            }
            if (rising) top = std::max(top, y);
            if (rising && item->isDown) {
                peaks.push_back(top);
                rising = false;
            }
        }
        return peaks;
    }
};
}  // namespace

TEST_F(Motion, StraightDropBouncesTwiceAndEndsWithoutCompletion) {
    CountingItem* ball = Make(2004, 0, 1.8f);
    ball->FreeFall({0, 1.8f}, {0, 0}, true);
    // The node is still at 1.8 here. An archive written in the middle of the fall therefore holds
    // the resting place, not a point in the air.
    EXPECT_EQ(0, ball->archiveData->y);  // the landing point is saved at once
    float landed = 0;
    auto peaks = Fall(ball, landed);
    // 0.35 s is about 21 frames of 1/60 s; the tolerance of 0.02 s allows for little more than one
    // frame.
    EXPECT_NEAR(0.35f, landed, 0.02f);
    ASSERT_EQ(2u, peaks.size());
    EXPECT_NEAR(0.29f, peaks[0], 0.03f);
    EXPECT_NEAR(0.05f, peaks[1], 0.02f);
    EXPECT_TRUE(ball->IsStatic());
    EXPECT_EQ(0, ball->completes);
    EXPECT_FLOAT_EQ(0, ball->GetNode()->Position().y);
}

TEST_F(Motion, ShortDropsAndDiagonalsAndHops) {
    float landed = 0;
    CountingItem* a = Make(2004, 0, 0.15f);
    // The same drop of 0.15 is run twice and only the last argument differs: with true the end is
    // silent, with false FreeFallComplete is called once.
    a->FreeFall({0, 0.15f}, {0, 0}, true);
    Fall(a, landed);
    EXPECT_EQ(0, a->completes);
    CountingItem* b = Make(2004, 0, 0.15f);
    b->FreeFall({0, 0.15f}, {0, 0}, false);
    Fall(b, landed);
    EXPECT_EQ(1, b->completes);

    CountingItem* d = Make(2004, 0, 2);
    // From (0, 2) to (1, 0) the path is y = 2 - 2x, for instance y = 1 at x = 0.5. Both axes must
    // therefore progress together in every frame, and the end must be hit exactly.
    d->FreeFall({0, 2}, {1, 0}, false);
    for (int i = 0; i < 600 && !d->IsStatic(); ++i) {
        d->LateUpdate();
        Engine::Vec3 p = d->GetNode()->Position();
        EXPECT_NEAR(2 - 2 * p.x, p.y, 1e-3f);  // on the straight line
    }
    EXPECT_EQ((Engine::Vec3{1, 0, d->GetNode()->Position().z}), d->GetNode()->Position());

    CountingItem* h = Make(2004, 3, 1);
    // Start and target are the same point, so there is nothing to fall; the item hops up by 0.15
    // and comes back to 1.
    h->FreeFall({3, 1}, {3, 1}, true);
    float top = 1;
    for (int i = 0; i < 600 && !h->IsStatic(); ++i) {
        h->LateUpdate();
        top = std::max(top, h->GetNode()->Position().y);
    }
    EXPECT_NEAR(1.15f, top, 0.01f);
    EXPECT_FLOAT_EQ(1, h->GetNode()->Position().y);
}

TEST_F(Motion, DragIndexWrapsAndZoomAndTiltFollowTheirRules) {
    // The counter is shared by all items. It goes 99, 100, 1, so the wrap skips 0.
    BaseItem::globalDragIndex = 99;
    EXPECT_EQ(100, BaseItem::GenarateDragIndex());
    EXPECT_EQ(1, BaseItem::GenarateDragIndex());

    CountingItem* ball = Make(2004, 0, 0);
    ball->ZoomIn();
    for (int i = 0; i < 20; ++i) ball->LateUpdate();
    EXPECT_EQ(Game::Items::ZoomAnimType::Static, ball->zoomAnimType);
    EXPECT_NEAR(1.12f, ball->GetLocalScale().x, 1e-5f);
    // The facing is stored in the record as dirX and the zoom animates only the size, so zooming
    // out ends at -1.0 and not at 1.0.
    ball->archiveData->dirX = -1;
    ball->ZoomOut();
    for (int i = 0; i < 20; ++i) ball->LateUpdate();
    EXPECT_NEAR(-1.0f, ball->GetLocalScale().x, 1e-5f);  // the zoom keeps the facing

    // A tilt past 60 degrees pivots the model about its collider's edge; 0 slides it back.
    ball->RotateToAngle(90);
    // The target depends on the item's dragAngle: at 0 it is the model's original offset, at 90 it
    // is 0.4 to the side.
    ball->PlayDragRotateAnim(false);
    EXPECT_EQ(ball->originalModelOffsetX, ball->targetModelOffsetX);  // dragAngle 0
    ball->itemData()->dragAngle = 90;
    ball->PlayDragRotateAnim(false);
    EXPECT_FLOAT_EQ(0.4f, ball->targetModelOffsetX);
    for (int i = 0; i < 120; ++i) ball->LateUpdate();
    EXPECT_NEAR(90, ball->GetNode()->LocalEulerZ(), 0.5f);
    EXPECT_FLOAT_EQ(0.4f, ball->model->LocalPosition().x);
    // An angle between the two cases, here 30, leaves the target as it was, so the 0.4 set for 90
    // degrees remains.
    ball->itemData()->dragAngle = 30;
    ball->PlayDragRotateAnim(false);
    EXPECT_FLOAT_EQ(0.4f, ball->targetModelOffsetX);
    ball->itemData()->dragAngle = 0;
}

TEST_F(Motion, TouchesLiftAndFollowAtTheDragDepth) {
    CountingItem* ball = Make(2004, 0, 0);
    Game::Items::TouchEventData touch(0);
    touch.curPos = {0.5f, 0.5f};
    // Resetting the shared counter makes the depth checked below independent of drags in earlier
    // tests.
    BaseItem::globalDragIndex = 0;
    ball->TouchDown(touch);
    EXPECT_TRUE(ball->isDrag);
    // During the drag the collider is a trigger, so the item passes through others without pushing
    // them; letting go makes it solid again.
    EXPECT_TRUE(ball->coll->IsTrigger());
    touch.curPos = {0.1f, 0.5f};  // 0.4 to the left: turns
    ball->TouchMove(touch);
    EXPECT_EQ(-1, ball->archiveData->dirX);
    touch.curPos = {0.0f, 0.5f};  // a small step does not
    ball->TouchMove(touch);
    EXPECT_EQ(-1, ball->archiveData->dirX);
    // The finger stops at (0, 0.5) and the ball arrives at (0, 0) over several frames, since
    // TouchMove only sets the goal and LateUpdate does the moving.
    for (int i = 0; i < 120; ++i) ball->LateUpdate();
    Engine::Vec3 p = ball->GetNode()->Position();
    EXPECT_NEAR(-5.00001f, p.z, 1e-6f);
    EXPECT_NEAR(0.0f, p.x, 1e-3f);  // slid under the finger
    EXPECT_NEAR(0.0f, p.y, 1e-3f);
    ball->TouchUp(touch);
    EXPECT_FALSE(ball->isDrag);
    EXPECT_FALSE(ball->coll->IsTrigger());
}

TEST_F(Motion, ReleasedItemsLandOnSurfacesOrTheGround) {
    // Table with its surface, and a floor clamped at its left end only.
    BaseItem* table = place->CreateItem(2001, {0, 0}, 0);
    // The collider is 10 wide and 1 high around (0, -0.5), so the floor reaches from x -5 to 5
    // with its top at y 0. Only the node's name tells its left end from its right.
    Engine::Node* floor = world.CreateNode("Floor_L");
    floor->SetLayer(Game::Const::LayerConst::GROUND);
    floor->SetPosition({0, -0.5f, 0});
    floor->AddComponent<Engine::BoxCollider>()->SetSize({10, 1});
    // The cup released above the table's platform area lands on its surface and is attached there.
    CountingItem* cup = Make(2002, 0.5f, 2);
    Engine::Collider* area = table->platforms[0]->GetComponent<Engine::Collider>();
    // The pair of collider and owning item is entered by hand, in place of a contact found by
    // physics.
    cup->platformColls.emplace_back(area, table);
    cup->CheckColls();
    EXPECT_EQ(table, cup->parentItem.Get());
    EXPECT_EQ(Game::Items::AttachType::Place, cup->attachType);
    // The cup already belongs to the table while it is still falling towards it; link and record
    // do not wait for the landing.
    EXPECT_EQ(MoveAnimType::FreeFall, cup->moveAnimType);
    EXPECT_NEAR(1.25f, cup->archiveData->y, 1e-4f);  // the top of the surface
    EXPECT_NEAR(0.5f, cup->archiveData->x, 1e-4f);
    // Near the table's right end it is shifted back so that its right edge meets the end.
    CountingItem* cup2 = Make(2002, 0.95f, 2);
    cup2->platformColls.emplace_back(area, table);
    cup2->CheckColls();
    // The cup is 0.5 wide, so at 0.95 its right edge would be at 1.2. The table ends at 1.0, which
    // leaves 0.75 for the centre.
    EXPECT_NEAR(1.0f - 0.25f, cup2->archiveData->x, 1e-4f);
    // With no platform it falls to the ground; the floor's left end clamps, its right end does not.
    CountingItem* ball = Make(2004, -4.9f, 3);
    ball->CheckColls();
    // With a half width of 0.4 the ball's left edge would be at -5.3, so it is moved in to -4.6.
    // On the other side the edge at 5.3 is left alone.
    EXPECT_NEAR(-5 + 0.4f, ball->archiveData->x, 1e-4f);
    CountingItem* ball2 = Make(2004, 4.9f, 3);
    ball2->CheckColls();
    EXPECT_NEAR(4.9f, ball2->archiveData->x, 1e-4f);
    EXPECT_NEAR(0, ball2->archiveData->y, 1e-4f);
    // Nothing below: it stays where it was let go, with a warning.
    Engine::LogCapture log;
    CountingItem* lost = Make(2004, 40, 3);
    lost->CheckColls();
    EXPECT_TRUE(log.Contains("物品未找到可以放置的地表2004"));
    EXPECT_TRUE(lost->IsStatic());
    EXPECT_FLOAT_EQ(40, lost->archiveData->x);
}

namespace {
// Collects the index carried by each remove event, in order of arrival; -1 would show an event
// without a number.
struct Removed {
    std::vector<int> indices;
    void On(Game::Core::BaseEvent& e) { indices.push_back(e.Parameters().AsInt(-1)); }
};
}  // namespace

TEST_F(Motion, TwoItemsOfARecipeMakeTheThirdInEitherOrder) {
    Removed removed;
    auto handler = Game::Core::EventObjectHandler::Make(&removed, &Removed::On);
    Game::Core::GlobalEventSystem::Bind(Game::Core::GameEvent::REMOVE_ITEM, handler);
    for (bool swapped : {false, true}) {
        removed.indices.clear();
        const size_t before = place->items.size();
        CountingItem* cup = Make(2002, 0, 1);
        CountingItem* ball = Make(2004, 2, 3);
        // An entry names two ingredients and the result. It is stored with the released cup in
        // both rounds and only the order of the first two ids is swapped.
        cup->itemData()->composeData = std::vector<Game::Data::ComposeData>{
            swapped ? Game::Data::ComposeData{2004, 2002, 2003} : Game::Data::ComposeData{2002, 2004, 2003}};
        cup->itemColls.emplace_back(ball->coll.Get(), static_cast<BaseItem*>(ball));
        cup->CheckColls();
        // Neither ingredient is in place->items, so the list grows by just the product. It appears
        // where the touched ball lay, at (2, 3), not where the cup was let go, and the cup is
        // reported as removed before the ball.
        ASSERT_EQ(before + 1, place->items.size());
        BaseItem* made = place->items.back();
        EXPECT_EQ(2003, made->ItemId());
        EXPECT_FLOAT_EQ(2, made->archiveData->x);
        EXPECT_FLOAT_EQ(3, made->archiveData->y);
        EXPECT_EQ((std::vector<int>{cup->Index(), ball->Index()}), removed.indices);
    }
    // The other item carries something: no recipe, the cup just drops.
    removed.indices.clear();
    CountingItem* cup = Make(2002, 0, 1);
    CountingItem* plate = Make(2003, 2, 3);
    CountingItem* onPlate = Make(2004, 2, 3.2f);
    ASSERT_TRUE(
        plate->AttachItem(onPlate, Game::Items::DepthType::Front, Game::Items::AttachType::Place, true));
    cup->itemData()->composeData = std::vector<Game::Data::ComposeData>{{2002, 2003, 2004}};
    cup->itemColls.emplace_back(plate->coll.Get(), static_cast<BaseItem*>(plate));
    cup->CheckColls();
    EXPECT_TRUE(removed.indices.empty());
    cup->itemData()->composeData.reset();
    // The handler points at the local object above, while the event system is global, so it has to
    // be unbound before the test ends.
    Game::Core::GlobalEventSystem::UnBind(Game::Core::GameEvent::REMOVE_ITEM, handler);
}

TEST_F(Motion, WaterSwitchesTheDiffuseShadersAndBackAndReachesTheChildren) {
    CountingItem* plate = Make(2003, 0, 1);
    CountingItem* cup = Make(2002, 0, 1.2f);
    // Attaching comes before the water, so the cup can only get wet by the call passing on through
    // the plate's children.
    ASSERT_TRUE(plate->AttachItem(cup, Game::Items::DepthType::Front, Game::Items::AttachType::Place, false));
    ASSERT_FALSE(plate->sprites.empty());
    // The references are kept across the switch and still show the result, because the shader is
    // changed on the same material.
    Engine::Material& lit = plate->sprites[0]->GetMaterial();
    lit.SetShader(Engine::Shader::Find("Sprites/Diffuse"));
    Engine::Material& fill = cup->sprites[0]->GetMaterial();
    fill.SetShader(Engine::Shader::Find("Sprites/DiffuseFill"));
    const Engine::Shader* other = Engine::Shader::Find("Sprites/Default");
    Engine::Material* untouched = nullptr;
    if (plate->sprites.size() > 1) {
        untouched = &plate->sprites[1]->GetMaterial();
        untouched->SetShader(other);
    }

    plate->InWater(true, 0.75f);
    EXPECT_EQ(lit.GetShader()->Name(), "Sprites/DiffuseWater");
    EXPECT_FLOAT_EQ(lit.GetFloat("_WaterHeight"), 0.75f);
    EXPECT_TRUE(cup->inWater);
    EXPECT_EQ(fill.GetShader()->Name(), "Sprites/DiffuseWaterFill");
    EXPECT_FLOAT_EQ(fill.GetFloat("_WaterHeight"), 0.75f);
    if (untouched) {
        EXPECT_EQ(untouched->GetShader(), other);
    }

    // Non-zero values are set first, so that the zeros checked below show a real reset on leaving
    // the water.
    plate->floatY = 0.5f;
    plate->floatRange = 0.1f;
    plate->InWater(false, 0);
    EXPECT_EQ(lit.GetShader()->Name(), "Sprites/Diffuse");
    EXPECT_EQ(fill.GetShader()->Name(), "Sprites/DiffuseFill");
    EXPECT_FALSE(cup->inWater);
    EXPECT_EQ(0, plate->floatY);
    EXPECT_EQ(0, plate->floatRange);
    EXPECT_EQ(0, plate->waterHeight);
}
