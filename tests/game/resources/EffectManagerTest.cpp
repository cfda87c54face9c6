// Effects shown for a while at a point, from the shared pools.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/resources/EffectManager.h"
#include "game/resources/GamePoolManager.h"

using namespace Engine;
using Game::Resources::EffectManager;
using Game::Resources::GamePoolManager;

TEST(EffectManager, ShowsAPooledEffectAtAPointForItsLifeTime) {
    Time::time = 0;
    Time::frameCount = 1;
    World world;
    world.CreateNode("Canvas");
    Node* prefab = world.CreateNode("efc_explode_1");
    // The template's scale of 2 must not reach the effect, whose world scale is expected to be 1.
    prefab->SetLocalScale({2, 2, 1});
    const std::string path = "assets/effect/efc_explode_1";
    GamePoolManager& pools = GamePoolManager::Instance();
    pools.InitPrefabPool(path, prefab, 1, 50, 1, 10);

    Node* fx = EffectManager::Instance().ShowEffect(path, {3.5f, 2.0f, -3e-4f}, 1.0f);
    ASSERT_NE(fx, nullptr);
    EXPECT_TRUE(fx->ActiveInHierarchy());
    EXPECT_FLOAT_EQ(fx->Position().x, 3.5f);
    EXPECT_FLOAT_EQ(fx->Position().y, 2.0f);
    EXPECT_FLOAT_EQ(fx->Position().z, -3e-4f);
    EXPECT_FLOAT_EQ(fx->LossyScale().x, 1.0f);
    EXPECT_FLOAT_EQ(fx->LossyScale().y, 1.0f);
    // Sixty additions of 1/60 need not give exactly 1, and the 1e-9 keeps rounding from adding a
    // step. The effect must still be out at the start of each frame before its time is up.
    while (Time::time < 1.0 - 1e-9) {
        EXPECT_TRUE(pools.spawnPool->IsSpawned(fx));
        Time::frameCount += 1;
        Time::time += 1.0 / 60.0;
        RoutineScheduler::Get().ResumeFrameSlot(Time::time);
    }
    // One frame past the full second, by which time the waiting routine must have given the effect
    // back.
    Time::frameCount += 1;
    Time::time += 1.0 / 60.0;
    RoutineScheduler::Get().ResumeFrameSlot(Time::time);
    EXPECT_FALSE(pools.spawnPool->IsSpawned(fx));
    EXPECT_FALSE(fx->ActiveSelf());

    LogCapture log;
    EXPECT_EQ(EffectManager::Instance().ShowEffect("assets/effect/efc_unknown", {0, 0, 0}, 1.0f), nullptr);
    EXPECT_TRUE(log.Contains("efc_unknown"));
    // Both managers are singletons and outlive this World, so the pools and waiting routines are
    // cleared before its nodes go.
    pools.ClearPerfabPool();
    RoutineScheduler::Get().StopAll();
}
