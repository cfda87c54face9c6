// Cost of the 2D physics in a place of 400 colliders: the trigger step (nothing moving, a few dragged
// items, every item moving) and the queries the game makes (point picks, surface rays, box overlaps).
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics2D.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody2D.h"

using namespace Engine;

namespace {

// A place 40 units wide and 10 high: 100 body-less surfaces and ground strips (solid, layers 8 and
// 10), and 100 items, each a kinematic body with a solid "Model" (9), a trigger platform area (11)
// and a trigger component area (12): 400 colliders.
struct Place {
    // The node pointers in items point into this world and own nothing, so they are good only as
    // long as it is.
    World world;
    std::vector<Node*> items;
    // homes[i] belongs to items[i]. BM_TriggerStep works out every new position from it, so the
    // items swing about fixed points and don't drift however long the run is.
    std::vector<Vec3> homes;

    Place() {
        // The fixed seed gives every Place the same layout, so the benchmarks measure the same
        // scene.
        std::mt19937 rng(42);
        std::uniform_real_distribution<float> x(-20, 20), y(-5, 5), w(0.5f, 4), h(0.1f, 1);
        for (int i = 0; i < 100; ++i) {
            Node* s = world.CreateNode("Surface");
            s->SetLocalPosition({x(rng), y(rng), 1});
            s->SetLayer(i % 2 ? 8 : 10);
            s->AddComponent<BoxCollider>()->SetSize({w(rng), h(rng)});
        }
        for (int i = 0; i < 100; ++i) {
            Node* item = world.CreateNode("Item");
            // Depth falls from 0.5 for the first item to 0.401 for the last, so no two items share
            // one.
            Vec3 p{x(rng), y(rng), 0.5f - i * 0.001f};
            item->SetLocalPosition(p);
            // The body sits on the root and the three colliders on nodes below it, so moving the
            // item carries them all.
            item->AddComponent<Rigidbody2D>();
            Node* model = world.CreateNode("Model", item);
            model->SetLayer(9);
            model->AddComponent<BoxCollider>()->SetSize({1, 1});
            Node* area = world.CreateNode("Platform", model);
            area->SetLayer(11);
            auto* a = area->AddComponent<BoxCollider>();
            a->SetSize({1.2f, 0.3f});
            a->SetOffset({0, 0.6f});
            a->SetIsTrigger(true);
            Node* part = world.CreateNode("Part", model);
            part->SetLayer(12);
            auto* t = part->AddComponent<BoxCollider>();
            t->SetSize({0.4f, 0.4f});
            t->SetIsTrigger(true);
            items.push_back(item);
            homes.push_back(p);
        }
        // The first step over 400 new colliders is done here, outside the timed loops.
        world.RunStage(FrameStage::Physics);
    }
};

// The argument is how many items move per step. It indexes homes directly, so it must not exceed
// 100.
void BM_TriggerStep(benchmark::State& state) {
    Place place;
    int moving = int(state.range(0));
    float t = 0;
    for (auto _ : state) {
        t += 1.0f / 60.0f;
        for (int i = 0; i < moving; ++i) {
            Vec3 p = place.homes[i];
            // An item stays within 2 units sideways and 1 unit vertically of its home. Adding i to
            // the phase keeps the items from moving in step; z is left as it was.
            place.items[i]->SetLocalPosition({p.x + 2 * std::sin(t + i), p.y + std::cos(t * 0.7f + i), p.z});
        }
        place.world.RunStage(FrameStage::Physics);
    }
    // Read after the loop, so the figures are those of the last step's positions.
    PhysicsWorld* physics = PhysicsWorld::Find(place.world);
    state.counters["colliders"] = double(physics->ColliderCount());
    state.counters["contacts"] = double(physics->ContactCount());
    state.counters["pairs"] = double(physics->PairCount());
}
BENCHMARK(BM_TriggerStep)->Arg(0)->Arg(3)->Arg(100)->Unit(benchmark::kMicrosecond);

// Points spread over the place's 40 by 10 area, drawn ahead so that random numbers are not part of
// the timing.
std::vector<Vec2> Points() {
    std::mt19937 rng(9);
    std::uniform_real_distribution<float> x(-20, 20), y(-5, 5);
    std::vector<Vec2> p(1024);
    for (Vec2& v : p) v = {x(rng), y(rng)};
    return p;
}

void BM_PointQueryAll(benchmark::State& state) {
    Place place;
    auto points = Points();
    size_t i = 0, hits = 0;
    for (auto _ : state) {
        // The mask with 1023 wraps the index because Points() returns 1024 entries, a power of
        // two: query 1024 uses point 0 again.
        auto r = Physics2D::OverlapPointAll(points[i++ & 1023], Physics2D::LayerMask(9));
        hits += r.size();
        benchmark::DoNotOptimize(r);
    }
    state.counters["hits/query"] = double(hits) / double(state.iterations());
}
BENCHMARK(BM_PointQueryAll)->Unit(benchmark::kMicrosecond);

void BM_SurfaceRay(benchmark::State& state) {
    Place place;
    auto points = Points();
    size_t i = 0;
    for (auto _ : state) {
        // The ray points straight down, and its distance of 20 is twice the 10 units over which
        // surfaces are spread, so even one from the top passes the lowest.
        auto r = Physics2D::RaycastAll(points[i++ & 1023], {0, -2}, 20,
                                       Physics2D::LayerMask(8) | Physics2D::LayerMask(10));
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_SurfaceRay)->Unit(benchmark::kMicrosecond);

void BM_BoxOverlap(benchmark::State& state) {
    Place place;
    auto points = Points();
    size_t i = 0;
    for (auto _ : state) {
        // With a zero direction the 3 by 0.86 box does not travel, so the cast acts as an overlap
        // test at the point.
        auto r =
            Physics2D::BoxCastAll(points[i++ & 1023], {3, 0.86f}, 0, {0, 0}, 15, Physics2D::LayerMask(12));
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_BoxOverlap)->Unit(benchmark::kMicrosecond);

}  // namespace
