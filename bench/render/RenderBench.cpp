// Frame time and draw calls of the world pass for a place-sized scene: 500 sprites from two atlases.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/platform/gles2/GlesDevice.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteAtlas.h"
#include "engine/render/SpriteRenderer.h"

using namespace Engine;

namespace {

// The initialiser of the function-local static runs once, on the first call, so all the benchmarks
// in the process share one platform. It is never deleted and therefore outlives every World that
// Scene builds.
Platform& HeadlessPlatform() {
    static SdlPlatform* p = [] {
        auto* sp = new SdlPlatform();
        PlatformOptions o;
        o.headless = true;
        o.width = 1280;
        o.height = 720;
        std::string error;
        if (!sp->Init(o, error)) std::fprintf(stderr, "no headless platform: %s\n", error.c_str());
        SetPlatform(sp);
        return sp;
    }();
    return *p;
}

/// A 1024 x 1024 atlas of 64 sprites of 128 x 128 pixels, rounded shapes with soft edges.
std::shared_ptr<SpriteAtlas> MakeAtlas(const char* name, Color32 tint) {
    const int size = 1024, cell = 128;
    std::vector<uint8_t> px(size_t(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Offset from the centre of the cell: x % 128 - 64 runs from -64 to 63.
            float dx = float(x % cell) - 64, dy = float(y % cell) - 64;
            float d = std::sqrt(dx * dx + dy * dy);
            uint8_t* p = &px[(size_t(y) * size + size_t(x)) * 4];
            // Red steps up by column and green by row, so the 64 cells differ in colour: with a
            // tint of 200, column 0 gets 25 and column 7 the full 200.
            p[0] = uint8_t(tint.r * (x / cell + 1) / 8);
            p[1] = uint8_t(tint.g * (y / cell + 1) / 8);
            p[2] = tint.b;
            // Opaque inside 56 pixels, then fading over 6: at d = 59 alpha is 255 * 3 / 6 = 127.
            // From 62 on it is 0.
            p[3] = d < 56 ? 255 : d < 62 ? uint8_t(255 * (62 - d) / 6) : 0;
        }
    auto atlas = std::make_shared<SpriteAtlas>(
        name, Texture::FromPixels(size, size, TextureFormat::RGBA8, std::move(px), name, false));
    // Row by row, eight to a row; the integer division comes before the cast to float, so i = 10
    // gives x 256, y 128.
    for (int i = 0; i < 64; ++i)
        atlas->Add(std::make_shared<Sprite>(
            std::string(name) + std::to_string(i), atlas->GetTexture(),
            Rect{float(i % 8 * cell), float(i / 8 * cell), float(cell), float(cell)}, Vec2{64, 64}));
    return atlas;
}

/// interleaved: the two atlases' sprites mixed in depth (the worst order for batching); otherwise each
/// atlas has its own depth range, as a place's background and its items do.
void Scene(benchmark::State& state, bool interleaved, const char* shader) {
    HeadlessPlatform();
    World world;
    Node* camNode = world.CreateNode("Main Camera");
    // The middle of the 18.2 x 10.24 area the sprites are scattered over, with z outside their 0
    // to 5 depth range.
    camNode->SetLocalPosition({9.1022f, 5.12f, -6});
    camNode->AddComponent<Camera>();
    world.CreateNode("Light")->AddComponent<Light>()->intensity = 0.3f;
    Renderer::Get().Install(world);
    auto a = MakeAtlas("items", {255, 200, 120, 255});
    auto b = MakeAtlas("characters", {120, 200, 255, 255});
    // The fixed seed repeats the same layout each time Scene runs. Adding or reordering random
    // calls below changes the scene and breaks comparison with earlier figures.
    Random::Seed(5);
    for (int i = 0; i < 500; ++i) {
        bool second = interleaved ? (i % 2 == 1) : (i >= 250);
        auto& atlas = second ? b : a;
        // Appended rather than "s" + std::to_string(i): GCC 12's optimiser wrongly warns that
        // operator+(const char*, string&&) copies overlapping memory (-Wrestrict).
        std::string name = "s";
        name += std::to_string(i);
        Node* n = world.CreateNode(std::move(name));
        // By range, the first 250 sprites lie at 3 to 5 and the other 250 at 0 to 2, so the
        // atlases never mix in depth.
        float z = interleaved ? Random::RandFloat(0, 5)
                              : (second ? Random::RandFloat(0, 2) : Random::RandFloat(3, 5));
        n->SetLocalPosition({Random::RandFloat(0, 18.2f), Random::RandFloat(0, 10.24f), z});
        n->SetLocalEulerZ(Random::RandFloat(0, 30));
        auto* r = n->AddComponent<SpriteRenderer>();
        r->sprite = atlas->Sprites()[size_t(Random::RandIndex(64))];
        r->material.SetShader(shader);
    }
    auto& dev = Gles::GlesDevice::Get();
    Renderer::Get().RenderFrame();  // uploads the atlases
    dev.Finish();
    for (auto _ : state) {
        Renderer::Get().RenderFrame();
        // Inside the timed loop, so that a frame's time covers finishing the drawing as well as
        // submitting it.
        dev.Finish();
    }
    // Read after the loop, so the counters describe one frame, the last, and not a sum over the
    // iterations.
    state.counters["drawCalls"] = Renderer::Stats().worldDrawCalls;
    state.counters["sprites"] = Renderer::Stats().spritesDrawn;
    state.counters["device"] = Renderer::Get().HasDevice() ? 1 : 0;
    // The renderer is shared while the world is local to this call, so it must let go before the
    // world is destroyed.
    Renderer::Get().Uninstall();
    world.Clear();
}

void BM_TwoAtlasesByDepthRange(benchmark::State& s) {
    Scene(s, false, "Sprites/Diffuse");
}
void BM_TwoAtlasesInterleaved(benchmark::State& s) {
    Scene(s, true, "Sprites/Diffuse");
}
// Same seed and layout as BM_TwoAtlasesByDepthRange, so a difference between the two comes from
// the shader.
void BM_TwoAtlasesByDepthRangeUnlit(benchmark::State& s) {
    Scene(s, false, "Sprites/Default");
}

}  // namespace

BENCHMARK(BM_TwoAtlasesByDepthRange)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TwoAtlasesInterleaved)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TwoAtlasesByDepthRangeUnlit)->Unit(benchmark::kMillisecond);
