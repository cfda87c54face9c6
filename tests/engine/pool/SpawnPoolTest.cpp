// Pools of node copies: preload, spawn and give back, the hard limit with reuse of the oldest
// instance, timed give-back that never cuts a reused instance short, culling, and clearing.
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/pool/SpawnPool.h"

using namespace Engine;

namespace {

// Stands for a particle system: counts how often activation restarted it.
struct Restarts final : Component {
    int enables = 0;
    int disables = 0;
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
    std::unique_ptr<Component> Clone() const override { return std::make_unique<Restarts>(); }
};

const std::string FX = "assets/effect/efc_blink_1";

class SpawnPoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        Time::time = 0;
        Time::frameCount = 1;
        Node* canvas = world.CreateNode("Canvas");
        park = world.CreateNode("PoolManager", canvas);
        pool = park->AddComponent<SpawnPool>("Prefabs");
        prefab = world.CreateNode("efc_blink_1");
        prefab->SetActive(false);  // templates are kept hidden
        prefab->AddComponent<Restarts>();
        world.CreateNode("Child", prefab);
    }
    void TearDown() override {
        RoutineScheduler::Get().StopAll();
        world.Clear();
    }
    // One frame: time, the routine slot, then deferred destructions.
    void Step(double dt) {
        Time::frameCount += 1;
        Time::time += dt;
        RoutineScheduler::Get().ResumeFrameSlot(Time::time);
        world.ProcessDestroys();
    }
    void RunUntil(double t) {
        while (Time::time < t - 1e-9) Step(std::min(1.0 / 60.0, t - Time::time));
    }
    PrefabPoolSettings Settings(int preload, int limit, int cullAbove = 1, int cullMax = 10) {
        PrefabPoolSettings s;
        s.preloadAmount = preload;
        s.limitAmount = limit;
        s.cullAbove = cullAbove;
        s.cullMaxPerPass = cullMax;
        return s;
    }
    static int Enables(Node* n) { return n->GetComponent<Restarts>()->enables; }

    World world;
    Node* park = nullptr;
    SpawnPool* pool = nullptr;
    Node* prefab = nullptr;
};

}  // namespace

TEST_F(SpawnPoolTest, PreloadsIdleCopiesUnderThePoolNode) {
    ASSERT_TRUE(pool->CreatePrefabPool(FX, prefab, Settings(3, 50, 5)));
    EXPECT_EQ(pool->IdleCount(FX), 3u);
    EXPECT_EQ(pool->SpawnedCount(FX), 0u);
    ASSERT_EQ(park->ChildCount(), 3u);
    for (Node* n : park->Children()) {
        EXPECT_EQ(n->Name(), "efc_blink_1");
        EXPECT_FALSE(n->ActiveSelf());
        EXPECT_NE(n->FindChild("Child"), nullptr);  // a deep copy
    }
}

TEST_F(SpawnPoolTest, SpawnActivatesAndDespawnParks) {
    pool->CreatePrefabPool(FX, prefab, Settings(1, 50));
    Node* fx = pool->Spawn(FX);
    ASSERT_NE(fx, nullptr);
    EXPECT_TRUE(fx->ActiveInHierarchy());
    EXPECT_EQ(Enables(fx), 1);  // systems that start on activation restart
    EXPECT_TRUE(pool->IsSpawned(fx));
    EXPECT_EQ(pool->IdleCount(FX), 0u);

    Node* item = world.CreateNode("Item");
    fx->SetParent(item, false);  // users move instances where they need them
    EXPECT_TRUE(pool->Despawn(fx));
    EXPECT_FALSE(fx->ActiveSelf());
    EXPECT_EQ(fx->Parent(), park);
    EXPECT_FALSE(pool->IsSpawned(fx));
    EXPECT_FALSE(pool->Despawn(fx));  // already back

    EXPECT_EQ(pool->Spawn(FX), fx);  // the idle one is reused
    EXPECT_EQ(Enables(fx), 2);
    EXPECT_EQ(pool->SpawnedCount(FX), 1u);
}

TEST_F(SpawnPoolTest, AtTheLimitTheOldestHandedOutInstanceIsReused) {
    pool->CreatePrefabPool(FX, prefab, Settings(1, 50));
    Node* item = world.CreateNode("Item");
    std::vector<Node*> handed;
    for (int i = 0; i < 50; ++i) {
        handed.push_back(pool->Spawn(FX));
        handed.back()->SetParent(item, false);
    }
    EXPECT_EQ(park->ChildCount(), 0u);
    Node* first = handed.front();
    Node* again = pool->Spawn(FX);  // the 51st
    EXPECT_EQ(again, first);
    EXPECT_EQ(again->Parent(), park);  // taken back from its old use...
    EXPECT_TRUE(again->ActiveInHierarchy());
    EXPECT_EQ(Enables(again), 2);  // ...and started afresh
    EXPECT_EQ(again->GetComponent<Restarts>()->disables, 1);
    EXPECT_EQ(pool->SpawnedCount(FX), 50u);
    EXPECT_EQ(item->ChildCount(), 49u);
    EXPECT_EQ(pool->Spawn(FX), handed[1]);  // and so on, oldest first
}

TEST_F(SpawnPoolTest, TimedGiveBack) {
    pool->CreatePrefabPool(FX, prefab, Settings(1, 1));
    Node* fx = pool->Spawn(FX);
    pool->Despawn(fx, 1.0);
    RunUntil(0.95);
    EXPECT_TRUE(pool->IsSpawned(fx));
    RunUntil(1.0);
    EXPECT_FALSE(pool->IsSpawned(fx));
    EXPECT_FALSE(fx->ActiveSelf());
    EXPECT_EQ(fx->Parent(), park);
}

TEST_F(SpawnPoolTest, TimedGiveBackNeverCutsAReusedInstanceShort) {
    pool->CreatePrefabPool(FX, prefab, Settings(1, 1));
    // Taken back at the limit and handed out again while its give-back is pending.
    Node* fx = pool->Spawn(FX);
    pool->Despawn(fx, 1.0);
    RunUntil(0.5);
    ASSERT_EQ(pool->Spawn(FX), fx);
    RunUntil(1.5);
    EXPECT_TRUE(pool->IsSpawned(fx));

    // Given back by hand and spawned again while an earlier give-back is pending.
    pool->Despawn(fx, 1.0);  // due at 2.5
    RunUntil(2.0);
    pool->Despawn(fx);
    ASSERT_EQ(pool->Spawn(FX), fx);
    pool->Despawn(fx, 2.0);  // due at 4.0
    RunUntil(3.9);
    EXPECT_TRUE(pool->IsSpawned(fx));
    RunUntil(4.02);
    EXPECT_FALSE(pool->IsSpawned(fx));
}

TEST_F(SpawnPoolTest, CullingDestroysIdleInstancesAboveTheThresholdInPasses) {
    pool->CreatePrefabPool(FX, prefab, Settings(1, 50, 1, 10));
    std::vector<Node*> handed;
    for (int i = 0; i < 15; ++i) handed.push_back(pool->Spawn(FX));
    Step(1.0);
    for (Node* n : handed) pool->Despawn(n);
    EXPECT_EQ(pool->IdleCount(FX), 15u);
    RunUntil(10.9);
    EXPECT_EQ(pool->IdleCount(FX), 15u);
    RunUntil(11.05);  // the first pass, 10 s after idle instances went above 1
    EXPECT_EQ(pool->IdleCount(FX), 5u);
    EXPECT_EQ(park->ChildCount(), 5u);
    RunUntil(21.05);
    EXPECT_EQ(pool->IdleCount(FX), 1u);
    RunUntil(45);
    EXPECT_EQ(pool->IdleCount(FX), 1u);
    // Handed-out instances are never culled.
    Node* a = pool->Spawn(FX);
    Node* b = pool->Spawn(FX);
    RunUntil(70);
    EXPECT_TRUE(pool->IsSpawned(a));
    EXPECT_TRUE(pool->IsSpawned(b));
}

TEST_F(SpawnPoolTest, InstancesDestroyedByTheirUsersAreForgotten) {
    pool->CreatePrefabPool(FX, prefab, Settings(1, 2));
    Node* item = world.CreateNode("Item");
    Node* a = pool->Spawn(FX);
    Node* b = pool->Spawn(FX);
    a->SetParent(item, false);
    b->SetParent(item, false);
    pool->Despawn(b, 1.0);
    world.Destroy(item);  // the item goes with both instances
    Step(0.1);
    EXPECT_EQ(pool->SpawnedCount(FX), 0u);
    Node* c = pool->Spawn(FX);  // room again below the limit
    ASSERT_NE(c, nullptr);
    EXPECT_NE(c->Parent(), nullptr);
    RunUntil(2.0);  // b's give-back finds nothing
    EXPECT_TRUE(pool->IsSpawned(c));
}

TEST_F(SpawnPoolTest, DespawnAllGivesBackEveryLiveInstance) {
    pool->CreatePrefabPool(FX, prefab, Settings(0, 50));
    Node* other = world.CreateNode("efc_water_wave");
    pool->CreatePrefabPool("assets/effect/efc_water_wave", other, Settings(0, 50));
    Node* item = world.CreateNode("Item");
    Node* a = pool->Spawn(FX);
    Node* b = pool->Spawn("assets/effect/efc_water_wave");
    Node* dead = pool->Spawn(FX);
    a->SetParent(item, false);
    world.DestroyImmediate(dead);
    pool->DespawnAll();
    EXPECT_FALSE(pool->IsSpawned(a));
    EXPECT_FALSE(pool->IsSpawned(b));
    EXPECT_EQ(a->Parent(), park);
    EXPECT_TRUE(pool->SpawnedInstances().empty());
}

TEST_F(SpawnPoolTest, ClearGivesBackCancelsTimersAndDropsEverything) {
    pool->CreatePrefabPool(FX, prefab, Settings(2, 50));
    Node* item = world.CreateNode("Item");
    Node* a = pool->Spawn(FX);
    a->SetParent(item, false);
    pool->Despawn(a, 1.0);
    Handle<Node> ha = a;
    world.Destroy(item);  // the place's items go in the same frame as the pools
    pool->Clear();
    EXPECT_EQ(a->Parent(), park);  // taken out of the dying item first
    EXPECT_EQ(pool->PoolCount(), 0u);
    EXPECT_FALSE(pool->HasPool(FX));
    Step(0.1);
    EXPECT_FALSE(ha);
    EXPECT_EQ(park->ChildCount(), 0u);
    RunUntil(2);  // the cancelled give-back does nothing
    LogCapture log;
    EXPECT_EQ(pool->Spawn(FX), nullptr);
    // Registering again after a clear starts from nothing.
    EXPECT_TRUE(pool->CreatePrefabPool(FX, prefab, Settings(1, 50)));
    EXPECT_EQ(pool->IdleCount(FX), 1u);
}

TEST_F(SpawnPoolTest, RegistrationRules) {
    EXPECT_TRUE(pool->CreatePrefabPool(FX, prefab, Settings(1, 50)));
    // The same template under another path keeps its first pool.
    EXPECT_FALSE(pool->CreatePrefabPool("assets/effect/again", prefab, Settings(5, 50)));
    EXPECT_FALSE(pool->HasPool("assets/effect/again"));
    EXPECT_EQ(pool->IdleCount(FX), 1u);
    // Another template under a path in use is refused, with a log line.
    Node* other = world.CreateNode("other");
    LogCapture log;
    EXPECT_FALSE(pool->CreatePrefabPool(FX, other, Settings(1, 50)));
    EXPECT_TRUE(log.Contains(FX));
    EXPECT_FALSE(pool->CreatePrefabPool("x", static_cast<const Node*>(nullptr), Settings(1, 50)));
    // Preload never passes the limit.
    EXPECT_TRUE(pool->CreatePrefabPool("capped", other, Settings(9, 3)));
    EXPECT_EQ(pool->IdleCount("capped"), 3u);
}

TEST_F(SpawnPoolTest, AnUnregisteredPathLogsAndGivesNothing) {
    LogCapture log;
    EXPECT_EQ(pool->Spawn("assets/effect/efc_missing"), nullptr);
    EXPECT_TRUE(log.Contains("assets/effect/efc_missing"));
    Node* stranger = world.CreateNode("Stranger");
    log.Clear();
    EXPECT_FALSE(pool->Despawn(stranger));
    EXPECT_FALSE(pool->Despawn(stranger, 1.0));
    EXPECT_TRUE(log.Contains("Stranger"));
    EXPECT_TRUE(stranger->ActiveSelf());
}

TEST_F(SpawnPoolTest, FactoryPoolsAndAGoneTemplate) {
    int made = 0;
    pool->CreatePrefabPool(
        "ring",
        [&](Node* parent) {
            ++made;
            return world.CreateNode("ring", parent);
        },
        Settings(2, 3));
    EXPECT_EQ(made, 2);
    pool->Spawn("ring");
    pool->Spawn("ring");
    pool->Spawn("ring");
    EXPECT_EQ(made, 3);

    // A template destroyed after registration: idle copies still serve, then nothing more is made.
    pool->CreatePrefabPool(FX, prefab, Settings(1, 50));
    world.DestroyImmediate(prefab);
    EXPECT_NE(pool->Spawn(FX), nullptr);
    LogCapture log;
    EXPECT_EQ(pool->Spawn(FX), nullptr);
    EXPECT_TRUE(log.Contains(FX));
}
