/*
 * Checks the view sizes the camera manager derives from a 1280 by 720 camera, how it clamps x
 * between wSize and maxX, and the event each position call sends, even when clamping leaves x
 * where it was.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "game/core/GameEvent.h"
#include "game/scene/CameraManager.h"

using namespace Game::Scene;
using Game::Core::BaseEvent;
using Game::Core::EventObjectHandler;

namespace {
struct PayloadLog {
    std::vector<float> values;
    void OnMove(BaseEvent& e) { values.push_back(e.Parameters().AsFloat(-1)); }
};
}  // namespace

TEST(CameraManager, SixteenByNineSizesClampingAndPayloads) {
    Engine::World world;
    Engine::Node* node = world.CreateNode("Main Camera");
    auto* cam = node->AddComponent<Engine::Camera>();
    cam->screenSizeOverride = {1280, 720};
    CameraManager& cm = CameraManager::Instance();
    // Half the view width is 5.12 * 1280 / 720 = 9.1022, so one pixel covers 2 * 9.1022 / 1280 =
    // 0.014222.
    EXPECT_NEAR(9.1022f, cm.wSize, 1e-4f);
    EXPECT_NEAR(0.014222f, cm.pixelWSize, 1e-6f);
    EXPECT_FLOAT_EQ(15.0f, cam->farClip);

    PayloadLog log;
    cm.Bind(Game::Core::GameEvent::CAMERA_POS_CHANGED, EventObjectHandler::Make(&log, &PayloadLog::OnMove));
    cm.maxX = 40 - cm.wSize;
    cm.ResetPosition();
    EXPECT_EQ((Engine::Vec3{cm.wSize, 5.12f, -6}), cm.GetPosition());
    cm.SetPositionX(-3);
    EXPECT_FLOAT_EQ(cm.wSize, cm.GetPosition().x);
    cm.SetPositionX(500);
    EXPECT_FLOAT_EQ(cm.maxX, cm.GetPosition().x);
    ASSERT_EQ(3u, log.values.size());
    EXPECT_FLOAT_EQ(0.0f, log.values[0]);
    EXPECT_FLOAT_EQ(0.0f, log.values[1]);
    EXPECT_FLOAT_EQ(1.0f, log.values[2]);
    // The log is a local, so its binding must end before the test returns.
    cm.UnBind(Game::Core::GameEvent::CAMERA_POS_CHANGED, EventObjectHandler::Make(&log, &PayloadLog::OnMove));
}
