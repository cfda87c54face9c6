// Frame figures of each of the town's six places, headless on the game's own content: the place is
// opened straight after start-up (as `zorvotown --place N`), then the camera walks its width in
// screen-wide steps, so that every item is drawn at least once. Counters give the draw calls per frame
// (mean and most), the sprites drawn per frame and the frame time (wall clock, mean and most) over the
// measured frames of every step. Each place runs in a child process of its own: the game's singletons
// and the drawing context live for one run of the game.
#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/MainScene.h"
#include "app/ScreenState.h"
#include "app/ScriptRunner.h"
#include "engine/app/Application.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UiComponents.h"
#include "game/components/MotionComponents.h"
#include "game/core/Client.h"
#include "game/core/ClientConfig.h"
#include "game/data/SaveManager.h"
#include "game/mapscreen/MapView.h"
#include "game/scene/CameraManager.h"
#include "game/screens/SceneController.h"

namespace {

namespace fs = std::filesystem;

const std::string ASSETS = std::string(ZORVO_BINARY_DIR) + "/app/assets/";
constexpr int WARM_FRAMES = 10;      // frames after each camera step before measuring
constexpr int MEASURED_FRAMES = 30;  // measured frames at each camera step

struct Figures {
    int ok = 0;
    int steps = 0;
    int frames = 0;
    double drawCallsMean = 0;
    int drawCallsMax = 0;
    double spritesMean = 0;
    double frameMsMean = 0;
    double frameMsMax = 0;
    char error[200] = {};
};

void Fail(Figures& f, const std::string& why) {
    std::snprintf(f.error, sizeof f.error, "%s", why.c_str());
}

// One run of the game in this process: opens place `place`, walks the camera and measures.
Figures Measure(int place) {
    Figures f;
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("ALSOFT_DRIVERS", "null", 1);
    Engine::SdlPlatform platform;
    Engine::PlatformOptions popt;
    popt.headless = true;
    popt.width = 1280;
    popt.height = 720;
    std::string error;
    if (!platform.Init(popt, error)) {
        Fail(f, error);
        return f;
    }
    Engine::SetPlatform(&platform);
    Game::Core::ClientConfig::ROOT_PATH = ASSETS;
    Engine::Random::Seed(1);
    const fs::path store =
        fs::temp_directory_path() / ("zorvo_bench_places_" + std::to_string(place) + ".db");
    for (const char* ext : {"", "-wal", "-shm"}) fs::remove(store.string() + ext);
    Game::Data::SaveManager::storePath = store.string();
    {
        Engine::World world;
        Engine::RunOptions ropt;
        ropt.fixedDt = 0.0166667;
        Engine::Application app(platform, world, ropt);
        Engine::Renderer::Get().Install(world);
        Engine::RegisterRenderComponents();
        Engine::RegisterPhysicsComponents();
        Engine::RegisterUiComponents();
        Engine::RegisterAudioComponents();
        Game::Components::RegisterMotionComponents();
        Game::MapScreen::RegisterMapView();
        Game::Core::Client::controllerFactory = [place] {
            return std::unique_ptr<Game::Core::IClientController>(
                std::make_unique<Game::Screens::SceneController>(Game::Screens::SceneType(place)));
        };
        App::ScriptRunner runner;
        runner.SetReadyCheck(App::ScreenState::Ready);
        if (!runner.Load("ready 30\n", error)) Fail(f, error);
        app.beforeFrame = [&] { runner.BeforeFrame(app); };
        App::MainScene::Build(world);
        for (int i = 0; i < 4000 && !runner.Finished() && runner.Failure().empty(); ++i) app.RunFrame();
        if (!runner.Failure().empty() || !runner.Finished()) {
            Fail(f, "the place did not open: " + runner.Failure());
        } else {
            app.beforeFrame = nullptr;
            auto& camera = Game::Scene::CameraManager::Instance();
            const float step = camera.wSize * 2;
            double calls = 0, sprites = 0, ms = 0;
            for (float x = camera.wSize;; x = std::min(x + step, camera.maxX)) {
                camera.SetPositionX(x);
                for (int i = 0; i < WARM_FRAMES; ++i) app.RunFrame();
                // The figures are only worth something when the camera really stands where it was put.
                if (std::abs(camera.GetPosition().x - camera.CalculateX(x)) > 0.01f) {
                    Fail(f, "the camera did not stay at x " + std::to_string(camera.CalculateX(x)));
                    break;
                }
                for (int i = 0; i < MEASURED_FRAMES; ++i) {
                    const auto t0 = std::chrono::steady_clock::now();
                    app.RunFrame();
                    const double frameMs =
                        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                            .count();
                    const Engine::RenderStats& s = Engine::Renderer::Stats();
                    calls += s.drawCalls;
                    sprites += s.spritesDrawn;
                    ms += frameMs;
                    f.drawCallsMax = std::max(f.drawCallsMax, s.drawCalls);
                    f.frameMsMax = std::max(f.frameMsMax, frameMs);
                    ++f.frames;
                }
                ++f.steps;
                if (x >= camera.maxX || f.steps > 20) break;
            }
            if (f.error[0]) f.frames = 0;
            f.ok = f.frames > 0;
            f.drawCallsMean = calls / std::max(f.frames, 1);
            f.spritesMean = sprites / std::max(f.frames, 1);
            f.frameMsMean = ms / std::max(f.frames, 1);
        }
        Engine::RoutineScheduler::Get().StopAll();
        world.Clear();
        Engine::Renderer::Get().Uninstall();
    }
    Engine::SetPlatform(nullptr);
    platform.Shutdown();
    return f;
}

// Measure(place) in a child process; its figures come back through a pipe.
Figures MeasureApart(int place) {
    Figures f;
    int fds[2];
    if (pipe(fds) != 0) {
        Fail(f, "no pipe");
        return f;
    }
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        Figures c = Measure(place);
        ssize_t n = write(fds[1], &c, sizeof c);
        close(fds[1]);
        _exit(n == ssize_t(sizeof c) ? 0 : 1);
    }
    close(fds[1]);
    ssize_t got = pid > 0 ? read(fds[0], &f, sizeof f) : -1;
    close(fds[0]);
    int status = 0;
    if (pid > 0) waitpid(pid, &status, 0);
    if (got != ssize_t(sizeof f)) {
        f = Figures{};
        Fail(f, "the measuring run ended without figures");
    }
    return f;
}

void BM_PlaceFrames(benchmark::State& state) {
    if (!fs::exists(ASSETS + "manifest")) {
        state.SkipWithError("build zorvotown and zorvo_content_game first");
        return;
    }
    const int place = int(state.range(0));
    Figures f;
    for (auto _ : state) {
        f = MeasureApart(place);
        if (!f.ok) {
            state.SkipWithError(f.error);
            return;
        }
        state.SetIterationTime(f.frameMsMean / 1000.0);
    }
    state.counters["steps"] = f.steps;
    state.counters["frames"] = f.frames;
    state.counters["draw_calls"] = f.drawCallsMean;
    state.counters["draw_calls_max"] = f.drawCallsMax;
    state.counters["sprites"] = f.spritesMean;
    state.counters["frame_ms"] = f.frameMsMean;
    state.counters["frame_ms_max"] = f.frameMsMax;
}

BENCHMARK(BM_PlaceFrames)->DenseRange(1, 6)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

}  // namespace
