// A place of 300 items on the test content: building it from its saved archive (every frame of the
// build chain: background, drawer, models, effects, items, links, depth sort), and saving it
// (pack + JSON + GZip/Base64 + the store's commit to its file).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/MainScene.h"
#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UiComponents.h"
#include "game/core/Client.h"
#include "game/core/ClientConfig.h"
#include "game/data/SaveManager.h"
#include "game/data/SceneModel.h"
#include "game/items/BaseItem.h"
#include "game/scene/Scene.h"

namespace {

// The number of items MakeItems tries to create; the items counter reports how many are live after
// a build.
constexpr int ITEM_COUNT = 300;
constexpr int PLACE = 2;  // the test place whose template holds items of the test model

// The callback is empty because Build learns that the place is ready by polling isGameStart.
struct Controller : Game::Scene::ISceneController {
    void OnSceneInitComplete() override {}
};

/// The headless game on the test content, started up, with a place of 300 items saved once.
struct Game300 {
    Engine::SdlPlatform platform;
    std::unique_ptr<Engine::World> world;
    std::unique_ptr<Engine::Application> app;
    Controller controller;
    std::string storePath;
    // Empty while all is well. The benchmarks test it before using the game, and since they share
    // one game, a build that timed out makes later ones skip too.
    std::string error;

    Game300() {
        // Both drivers are chosen before the platform starts, so the run needs neither a display
        // nor a sound device.
        setenv("ALSOFT_DRIVERS", "null", 1);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        Engine::PlatformOptions options;
        options.headless = true;
        if (!platform.Init(options, error)) return;
        Engine::SetPlatform(&platform);
        Game::Core::ClientConfig::ROOT_PATH = std::string(ZORVO_BINARY_DIR) + "/tests/content/assets/";
        // The process id keeps two runs at the same time from sharing a store file.
        storePath = (std::filesystem::temp_directory_path() /
                     ("zorvo_bench_scene_" + std::to_string(getpid()) + ".db"))
                        .string();
        Game::Data::SaveManager::storePath = storePath;
        Engine::Random::Seed(7);
        world = std::make_unique<Engine::World>();
        Engine::RunOptions ro;
        // Each frame advances the game by 1/60 s whatever it really took, so the 600-frame limit
        // of FramesUntil is 10 s of game time.
        ro.fixedDt = 1.0 / 60.0;
        app = std::make_unique<Engine::Application>(platform, *world, ro);
        Engine::Renderer::Get().Install(*world);
        Engine::RegisterRenderComponents();
        Engine::RegisterPhysicsComponents();
        Engine::RegisterUiComponents();
        App::MainScene::Build(*world);
        // The client may not exist in the first frames, hence the null test before asking about
        // start-up.
        if (!FramesUntil([] {
                auto* c = Game::Core::Client::Instance();
                return c && c->StartupComplete();
            })) {
            error = "the test content did not start up (build zorvo_content_test)";
            return;
        }
        Game::Data::SaveManager::Instance().OpenStore(storePath);
        UseCatalogue();
        auto& scene = Game::Scene::Scene::Instance();
        scene.SetController(&controller);
        // This first build gives MakeItems a started place to fill. The result is saved as the
        // archive that the benchmarks load, and Leave then closes the place so that each benchmark
        // starts with none open.
        if (!Build()) return;
        MakeItems();
        scene.SaveMapArchive();
        Leave();
    }
    ~Game300() {
        if (world) {
            Game::Scene::Scene::Instance().StopGame();
            Game::Scene::Scene::Instance().ClearScene();
            Game::Scene::Scene::Instance().SetController(nullptr);
            Engine::RoutineScheduler::Get().StopAll();
            world->Clear();
            Engine::Renderer::Get().Uninstall();
            app.reset();
            world.reset();
        }
        Engine::SetPlatform(nullptr);
        platform.Shutdown();
        std::error_code ec;
        if (!storePath.empty()) std::filesystem::remove(storePath, ec);
    }

    // The condition is tested before every frame, so nothing runs if it already holds, and once
    // more at the end, so success in the last allowed frame still counts. It can be called again
    // after returning true and should have no side effects.
    template <class Pred>
    bool FramesUntil(Pred pred, int max = 600) {
        for (int i = 0; i < max && !pred(); ++i) app->RunFrame();
        return pred();
    }

    /// The kinds of the place's template and forty more of the same model.
    static void UseCatalogue() {
        // The catalogue is a singleton, so its entries are replaced for the whole process.
        auto& model = Game::Data::SceneModel::Instance();
        model.itemConfig.clear();
        model.composeConfig.clear();
        for (int id : {9001, 9002, 9003, 9004, 9009}) {
            auto d = std::make_shared<Game::Data::ItemData>();
            d->id = id;
            d->model = "TestCup";
            d->scriptType = uint8_t(id == 9009 ? 6 : 0);
            model.itemConfig.push_back(d);
        }
        // Ids 9900 to 9939. MakeItems picks kinds with i % 40, so the two counts must change
        // together.
        for (int k = 0; k < 40; ++k) {
            auto d = std::make_shared<Game::Data::ItemData>();
            d->id = 9900 + k;
            d->name = "bench " + std::to_string(k);
            d->model = "TestCup";
            d->canDrag = true;
            d->placeType = 1;
            model.itemConfig.push_back(d);
        }
    }

    // InitMap only begins the build, which is spread over frames; this runs them until the scene
    // reports the start. Calls are paired with Leave, so that one place is closed before the next
    // is built.
    bool Build() {
        auto& scene = Game::Scene::Scene::Instance();
        scene.InitMap(Game::Data::MapData(PLACE, 0, 0));
        if (!FramesUntil([&] { return scene.isGameStart; })) {
            error = "the place never started";
            return false;
        }
        return true;
    }
    // The extra frame runs on the emptied scene, so what the clearing leaves for the next frame is
    // not charged to the following Build.
    void Leave() {
        auto& scene = Game::Scene::Scene::Instance();
        scene.StopGame();
        scene.ClearScene();
        app->RunFrame();
    }

    /// 300 items over the place; some carried by an item made before them.
    void MakeItems() {
        auto& scene = Game::Scene::Scene::Instance();
        // The latest item whose kind is a multiple of 5; it carries some of those made after it.
        Game::Items::BaseItem* lastTable = nullptr;
        for (int i = 0; i < ITEM_COUNT; ++i) {
            const int kind = i % 40;
            // Items run from x 0.5 to about 11.56, while y climbs from 0.3 to 0.79 and starts
            // again every 50 items.
            Game::Items::BaseItem* item =
                scene.CreateItem(9900 + kind, {0.5f + 0.037f * float(i), 0.3f + 0.01f * float(i % 50)}, 0);
            if (!item) continue;
            // Item 0 becomes the carrier and item 1 is attached to it. Item 5 also has i % 4 == 1
            // but its kind makes it the new carrier, so item 9 goes on item 5. Carriers are not
            // attached themselves, which keeps the nesting one level deep.
            if (kind % 5 == 0)
                lastTable = item;
            else if (lastTable && i % 4 == 1)
                lastTable->AttachItem(item, Game::Scene::DepthType::Front, Game::Items::AttachType::Place,
                                      true);
        }
        app->RunFrame();
    }
};

// A game that failed to start is returned as well, so callers must look at error first.
Game300* TheGame() {
    static Game300* game = new Game300();  // one start-up for every benchmark of the run
    return game;
}

void BM_BuildPlaceOf300FromArchive(benchmark::State& state) {
    Game300* g = TheGame();
    if (!g->error.empty()) {
        state.SkipWithError(g->error.c_str());
        return;
    }
    auto& scene = Game::Scene::Scene::Instance();
    size_t items = 0;
    for (auto _ : state) {
        // The timed part is the whole build, including every frame that FramesUntil runs.
        if (!g->Build()) {
            state.SkipWithError(g->error.c_str());
            return;
        }
        // Counted before Leave, which empties the scene.
        items = scene.LiveItems().size();
        // Closing the place is needed before the next build but is not part of the cost measured.
        state.PauseTiming();
        g->Leave();
        state.ResumeTiming();
    }
    state.counters["items"] = double(items);
}
BENCHMARK(BM_BuildPlaceOf300FromArchive)->Unit(benchmark::kMillisecond);

void BM_SavePlaceOf300(benchmark::State& state) {
    Game300* g = TheGame();
    if (!g->error.empty()) {
        state.SkipWithError(g->error.c_str());
        return;
    }
    // Built once outside the loop, so the iterations save the same unchanged place.
    if (!g->Build()) {
        state.SkipWithError(g->error.c_str());
        return;
    }
    auto& scene = Game::Scene::Scene::Instance();
    auto& store = Game::Data::SaveManager::Instance().Store();
    for (auto _ : state) {
        // Saving hands the archive to the store and the commit writes it out; both are timed.
        scene.SaveMapArchive();
        store.Commit();
    }
    // The key ends in the value of PLACE, so a change there needs one here.
    state.counters["bytes"] = double(Game::Data::SaveManager::Instance().Store().GetString("map2").size());
    // Leaves no place open for a benchmark that runs after this one.
    g->Leave();
}
BENCHMARK(BM_SavePlaceOf300)->Unit(benchmark::kMillisecond);

}  // namespace
