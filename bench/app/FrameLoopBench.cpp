// Whole frames of the headless game: 600 frames at a fixed frame time, as a run of
// `zorvotown --headless --frames 600 --fixed-dt 0.0166667` does them.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "app/MainScene.h"
#include "engine/app/Application.h"
#include "engine/core/Routine.h"
#include "engine/platform/SdlPlatform.h"

static void BM_HeadlessFrames600(benchmark::State& state) {
    setenv("ALSOFT_DRIVERS", "null", 1);
    Engine::SdlPlatform platform;
    Engine::PlatformOptions options;
    options.headless = true;
    std::string error;
    if (!platform.Init(options, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    Engine::SetPlatform(&platform);
    for (auto _ : state) {
        Engine::World world;
        Engine::RunOptions ro;
        ro.fixedDt = 0.0166667;
        Engine::Application app(platform, world, ro);
        App::MainScene::Build(world);
        for (int i = 0; i < 600; ++i) app.RunFrame();
        Engine::RoutineScheduler::Get().StopAll();
    }
    Engine::SetPlatform(nullptr);
}
BENCHMARK(BM_HeadlessFrames600)->Unit(benchmark::kMillisecond);
