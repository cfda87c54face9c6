// The game's pools: the parking node on the canvas, registration with the play scene's settings,
// the 51st spawn, give-back with and without delay, and clearing a place.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/resources/GamePoolManager.h"

using namespace Engine;
using Game::Resources::GamePoolManager;

namespace {

const std::string WAVE = "assets/effect/efc_water_wave";

class GamePoolManagerTest : public ::testing::Test {
protected:
    // The canvas must exist before the manager, whose constructor hangs its parking node on it.
    // The template is inactive, yet spawned copies have to come out active.
    void SetUp() override {
        Time::time = 0;
        Time::frameCount = 1;
        canvas = world.CreateNode("Canvas");
        prefab = world.CreateNode("efc_water_wave");
        prefab->SetActive(false);
        pools = std::make_unique<GamePoolManager>();
    }
    // The pools go first, while their nodes still exist. Stopping the routines keeps a pending
    // delayed give-back from running on into the next test.
    void TearDown() override {
        pools.reset();
        RoutineScheduler::Get().StopAll();
        world.Clear();
    }
    // Steps in frames of 1/60 second and shortens the last one to land on t. Routines run before
    // the destroy queue, so nodes destroyed during a frame are gone at its end.
    void RunUntil(double t) {
        while (Time::time < t - 1e-9) {
            Time::frameCount += 1;
            Time::time += std::min(1.0 / 60.0, t - Time::time);
            RoutineScheduler::Get().ResumeFrameSlot(Time::time);
            world.ProcessDestroys();
        }
    }

    World world;
    Node* canvas = nullptr;
    Node* prefab = nullptr;
    std::unique_ptr<GamePoolManager> pools;
};

}  // namespace

TEST_F(GamePoolManagerTest, ParksInstancesUnderPoolManagerOnTheCanvas) {
    Node* node = pools->poolManager.Get();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->Name(), "PoolManager");
    EXPECT_EQ(node->Parent(), canvas);
    ASSERT_TRUE(pools->spawnPool);
    EXPECT_EQ(pools->spawnPool->GroupName(), "Prefabs");
    EXPECT_EQ(pools->spawnPool->GetNode(), node);
}

TEST_F(GamePoolManagerTest, TheFiftyFirstSpawnReusesTheOldestInstance) {
    // Creates 1 instance ahead and sets the limit to 50.
    pools->InitPrefabPool(WAVE, prefab, 1, 50, 1, 10);
    EXPECT_EQ(pools->poolManager->ChildCount(), 1u);  // preload 1
    Node* item = world.CreateNode("Duck");
    std::vector<Node*> rings;
    for (int i = 0; i < 50; ++i) {
        rings.push_back(pools->Spawn(WAVE));
        ASSERT_NE(rings.back(), nullptr);
        // Moves the ring out of the pool node, as a user of the pool may. The reused one must be
        // taken back from this parent.
        rings.back()->SetParent(item, false);
    }
    Node* ring = pools->Spawn(WAVE);
    EXPECT_EQ(ring, rings.front());
    EXPECT_EQ(ring->Parent(), pools->poolManager.Get());
    EXPECT_TRUE(ring->ActiveInHierarchy());
    // The oldest ring changes hands, so the count stays at 50 instead of reaching 51.
    EXPECT_EQ(pools->spawnPool->SpawnedCount(WAVE), 50u);
}

TEST_F(GamePoolManagerTest, ATemplateRegisteredTwiceKeepsItsFirstPool) {
    pools->InitPrefabPool(WAVE, prefab, 1, 50, 1, 10);
    // Pools are told apart by their template, so the new name and its preload of 4 are both
    // ignored: one idle instance remains and the second path stays unknown.
    pools->InitPrefabPool("assets/effect/other_name", prefab, 4, 50, 1, 10);
    EXPECT_EQ(pools->spawnPool->PoolCount(), 1u);
    EXPECT_EQ(pools->spawnPool->IdleCount(WAVE), 1u);
    LogCapture log;
    EXPECT_EQ(pools->Spawn("assets/effect/other_name"), nullptr);
    EXPECT_TRUE(log.Contains("assets/effect/other_name"));
}

TEST_F(GamePoolManagerTest, GiveBackAtOnceOrAfterADelay) {
    pools->InitPrefabPool(WAVE, prefab);
    Node* item = world.CreateNode("Duck");
    Node* a = pools->Spawn(WAVE);
    Node* b = pools->Spawn(WAVE);
    a->SetParent(item, false);
    b->SetParent(item, false);
    pools->Despawn(a);
    EXPECT_EQ(a->Parent(), pools->poolManager.Get());
    EXPECT_FALSE(a->ActiveSelf());
    pools->Despawn(b, 0.5f);
    // 0.45 and 0.55 lie three frames either side of the 0.5-second delay, so the exact frame of
    // the give-back does not matter.
    RunUntil(0.45);
    EXPECT_EQ(b->Parent(), item);
    RunUntil(0.55);
    EXPECT_EQ(b->Parent(), pools->poolManager.Get());
    EXPECT_FALSE(b->ActiveSelf());
}

TEST_F(GamePoolManagerTest, DespawnAllAndClear) {
    pools->InitPrefabPool(WAVE, prefab);
    Node* item = world.CreateNode("Duck");
    Node* a = pools->Spawn(WAVE);
    Node* b = pools->Spawn(WAVE);
    a->SetParent(item, false);
    // The pool still lists b as spawned at this point, so DespawnAllToPool has to notice that the
    // node is dead.
    world.DestroyImmediate(b);  // gone with its item earlier: skipped
    pools->DespawnAllToPool();
    EXPECT_EQ(a->Parent(), pools->poolManager.Get());
    EXPECT_FALSE(pools->spawnPool->IsSpawned(a));

    Node* c = pools->Spawn(WAVE);
    c->SetParent(item, false);
    pools->Despawn(c, 1.0f);
    // A handle turns empty when its node is destroyed, whereas the raw pointer c would dangle and
    // could not be checked.
    Handle<Node> hc = c;
    // Destroy only queues the item, so the pools are cleared while c still hangs below it with a
    // give-back pending.
    world.Destroy(item);
    pools->ClearPerfabPool();
    // Runs past the 1-second delay, so the pending give-back meets a node that no longer exists
    // and must do nothing.
    RunUntil(2);
    EXPECT_FALSE(hc);
    // The idle instance a is destroyed as well, while the pool node itself stays for the next
    // place.
    EXPECT_EQ(pools->poolManager->ChildCount(), 0u);
    EXPECT_EQ(pools->spawnPool->PoolCount(), 0u);
    LogCapture log;
    EXPECT_EQ(pools->Spawn(WAVE), nullptr);
    EXPECT_TRUE(log.Contains(WAVE));
    // The next place registers its pools afresh.
    pools->InitPrefabPool(WAVE, prefab);
    EXPECT_NE(pools->Spawn(WAVE), nullptr);
}

TEST_F(GamePoolManagerTest, ThePoolNodeIsMadeAgainWhenItIsGone) {
    world.DestroyImmediate(pools->poolManager.Get());
    // Registering is what notices the lost node: it makes a new one on the canvas, and spawning
    // works again from there.
    pools->InitPrefabPool(WAVE, prefab);
    ASSERT_TRUE(pools->poolManager);
    EXPECT_EQ(pools->poolManager->Parent(), canvas);
    EXPECT_NE(pools->Spawn(WAVE), nullptr);

    World noCanvas;
    LogCapture log;
    // The canvas is looked up in the newer World, which has none. The failure is logged, and the
    // pool node becomes a root instead.
    GamePoolManager rootPools;
    EXPECT_TRUE(log.Contains("Canvas"));
    ASSERT_TRUE(rootPools.poolManager);
    EXPECT_EQ(rootPools.poolManager->Parent(), nullptr);
}
