// One full drag on a place of 300 items, through the real frame loop on the touch test place: a finger
// goes down on a cup, moves over 60 frames to a table and lets go, and the drop searches the surfaces.
// Reported: the time of one frame of the drag, averaged over the 62 frames (down, 60 moves, up).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "app/MainScene.h"
#include "engine/app/Application.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UiComponents.h"
#include "game/core/Client.h"
#include "game/core/ClientConfig.h"
#include "game/data/SaveManager.h"
#include "game/items/BaseItem.h"
#include "game/scene/CameraManager.h"
#include "game/scene/Scene.h"
#include "game/screens/SceneController.h"

namespace {

// Plays a finger drag on a crowded place in a headless game and times its frames. DragPlace
// prepares the platform, a private copy of the assets, the world and the items in its constructor;
// if a step fails it leaves a text in error, which must be checked before anything else is used.
// The benchmark works out screen points with the timer paused, runs Drag with it on, then lets the
// cup settle untimed. The target alternates between table and floor, so each pass starts where the
// last one ended.
constexpr int PLACE = 6;  // the touch test place
constexpr int ITEM_COUNT = 300;
// Also enters the frame counter at the end, where the down and up frames add 2 to it.
constexpr int MOVES = 60;
constexpr int TABLE_ID = 21100;
constexpr int CUP_ID = 21101;

// Holds the world and the application by pointer because they can only be made after the platform
// has started and the assets are packed, and because the destructor has to release them in a set
// order.
struct DragPlace {
    Engine::SdlPlatform platform;
    std::unique_ptr<Engine::World> world;
    std::unique_ptr<Engine::Application> app;
    std::string storePath;
    std::string workPath;    ///< scratch folder of the assets copy
    std::string assetsPath;  ///< the assets the run opens
    std::string error;
    Engine::Handle<Game::Items::BaseItem> cup;
    Engine::Handle<Game::Items::BaseItem> table;

    explicit DragPlace(bool render) {
        // Both variables must be set before Init, as the libraries read them when they start:
        // OpenAL Soft then plays to no device and SDL draws offscreen.
        setenv("ALSOFT_DRIVERS", "null", 1);
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        Engine::PlatformOptions options;
        options.headless = true;
        if (!platform.Init(options, error)) return;
        Engine::SetPlatform(&platform);
        if (!MakeAssets()) return;
        Game::Core::ClientConfig::ROOT_PATH = assetsPath + "/";
        storePath = (std::filesystem::temp_directory_path() /
                     ("zorvo_bench_drag_" + std::to_string(getpid()) + ".db"))
                        .string();
        Game::Data::SaveManager::storePath = storePath;
        // A fixed seed gives every run the same random sequence, so timings compare like with
        // like.
        Engine::Random::Seed(7);
        // Must be in place before the world is built, so that start-up leads to the touch place
        // and not to the start screen.
        Game::Core::Client::controllerFactory = [] {
            return std::unique_ptr<Game::Core::IClientController>(
                std::make_unique<Game::Screens::SceneController>(Game::Screens::SceneType(PLACE)));
        };
        world = std::make_unique<Engine::World>();
        Engine::RunOptions ro;
        ro.fixedDt = 1.0 / 60.0;
        app = std::make_unique<Engine::Application>(platform, *world, ro);
        if (render) Engine::Renderer::Get().Install(*world);
        Engine::RegisterRenderComponents();
        Engine::RegisterPhysicsComponents();
        Engine::RegisterUiComponents();
        App::MainScene::Build(*world);
        auto& scene = Game::Scene::Scene::Instance();
        // At 60 frames a second, 1200 frames allow 20 seconds of game time for the place to open.
        if (!FramesUntil([&] { return scene.isGameStart && scene.canTouch; }, 1200)) {
            error = "the touch test place did not open";
            return;
        }
        // 300 items across the place's first screen: tables with cups on the floor between them.
        for (int i = 0; int(scene.LiveItems().size()) < ITEM_COUNT && i < 2 * ITEM_COUNT; ++i) {
            // One item in six is a table. The x positions run from 0.5 to 18.44 and start over
            // after 300 tries. Items the place already had count towards the total, and the cap of
            // 600 tries ends the loop even if creation keeps failing.
            const bool isTable = i % 6 == 0;
            scene.CreateItem(isTable ? TABLE_ID : CUP_ID, {0.5f + 0.06f * float(i % 300), 1.5f}, 0);
        }
        // The dragged pair is made after the fill and so comes on top of it, 8 units apart.
        table = scene.CreateItem(TABLE_ID, {12, 1.5f}, 0);
        cup = scene.CreateItem(CUP_ID, {4, 1.5f}, 0);
        // Half a second of game time for the new items to settle, after which the handles are
        // checked.
        for (int i = 0; i < 30; ++i) app->RunFrame();
        if (!cup || !table) error = "the cup or the table could not be made";
    }
    /// A private copy of the test content with the touch place (tests/scenarios/drag_place.json)
    /// packed as place 6, the same place the drag scenarios play on.
    bool MakeAssets() {
        namespace fs = std::filesystem;
        const std::string bin = ZORVO_BINARY_DIR;
        workPath = (fs::temp_directory_path() / ("zorvo_bench_drag_" + std::to_string(getpid()))).string();
        assetsPath = workPath + "/assets";
        std::error_code ec;
        // Clears a leftover folder from an earlier process that had the same id; a folder that
        // does not exist is no error here.
        fs::remove_all(workPath, ec);
        fs::create_directories(workPath, ec);
        // Creates the assets folder itself, so only its parent had to exist.
        fs::copy(bin + "/tests/content/assets", assetsPath, fs::copy_options::recursive, ec);
        if (ec) {
            error = "the test content could not be copied (build zorvo_content_test): " + ec.message();
            return false;
        }
        const std::string tool = bin + "/tools/bundle/zorvo-bundle";
        const std::string atlases = bin + "/content/test/atlas/";
        // Written into the copy, so the build tree's own content stays as it was.
        std::string pack = tool + " pack --name prefabs/map/map6 --out " + assetsPath + "/prefabs/map/map6" +
                           " --template " + std::string(ZORVO_TEST_DATA_DIR) +
                           "/../scenarios/drag_place.json";
        // Each sprite family needs both its bundle as a dependency and its atlas, from which the
        // sprites are read.
        for (const char* family : {"testtouch", "testplace", "testitems"})
            pack +=
                std::string(" --dep assets/sprite/") + family + " --sprites " + atlases + family + ".atlas";
        std::string manifest = tool + " manifest --out " + assetsPath + "/manifest";
        for (const auto& e : fs::recursive_directory_iterator(assetsPath)) {
            const std::string path = e.path().string();
            // The manifest must not list itself, and audio files and films are left out too.
            if (e.is_regular_file() && e.path().filename() != "manifest" &&
                path.find("/Audio/") == std::string::npos && e.path().extension() != ".mp4")
                manifest += " " + path;
        }
        // The manifest tool runs only if packing succeeded. Normal output is dropped, but error
        // output still reaches the terminal.
        if (std::system((pack + " > /dev/null").c_str()) != 0 ||
            std::system((manifest + " > /dev/null").c_str()) != 0) {
            error = "the touch place could not be packed";
            return false;
        }
        return true;
    }

    // The scene is stopped and cleared while its world exists, and the application goes before the
    // world it refers to. A null world means set-up ended early, so only the platform and the
    // files are left to release. The error_code overloads keep a failed delete from throwing out
    // of the destructor.
    ~DragPlace() {
        if (world) {
            Game::Scene::Scene::Instance().StopGame();
            Game::Scene::Scene::Instance().ClearScene();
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
        if (!workPath.empty()) std::filesystem::remove_all(workPath, ec);
    }

    // Tests before each frame and once more at the end, so a condition that already holds costs no
    // frame and one met by the last frame still counts.
    template <class Pred>
    bool FramesUntil(Pred pred, int max) {
        for (int i = 0; i < max && !pred(); ++i) app->RunFrame();
        return pred();
    }

    /// Screen pixels (lower-left origin) of a world point.
    static Engine::Vec2 Screen(Engine::Vec3 world) {
        return Game::Scene::CameraManager::Instance().WorldToScreenPoint(world);
    }
    void Pointer(Engine::RawPointerEvent::Kind kind, Engine::Vec2 at) {
        Engine::RawPointerEvent e;
        e.kind = kind;
        // The same id for down, move and up makes them one finger.
        e.pointerId = 7;
        e.position = at;
        app->InjectPointer(e);
    }

    /// The drag, one frame per pointer event; the cup ends on the table or, back from it, on the floor.
    void Drag(Engine::Vec2 from, Engine::Vec2 to) {
        Pointer(Engine::RawPointerEvent::Kind::Down, from);
        app->RunFrame();
        for (int i = 1; i <= MOVES; ++i) {
            // Step 1 is a sixtieth of the way and step 60 is exactly the target, so the finger
            // lifts where it already is.
            Pointer(Engine::RawPointerEvent::Kind::Move, Engine::Lerp(from, to, float(i) / MOVES));
            app->RunFrame();
        }
        Pointer(Engine::RawPointerEvent::Kind::Up, to);
        app->RunFrame();
    }
};

void BM_DragOnAPlaceOf300(benchmark::State& state) {
    // One place for the run (the engine keeps one world and its singletons), drawn every frame.
    static DragPlace* place = new DragPlace(true);
    // The library may call this function again while it settles the number of passes. Each call
    // meets the same static place, so a failed set-up is reported again rather than retried.
    if (!place->error.empty()) {
        state.SkipWithError(place->error.c_str());
        return;
    }
    bool toTable = true;
    int onTable = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Fetched again on each pass, because an item may have been destroyed since the last one.
        Game::Items::BaseItem* cup = place->cup.Get();
        Game::Items::BaseItem* table = place->table.Get();
        if (!cup || !table) {
            state.SkipWithError("the cup is gone");
            return;
        }
        // The model can stand apart from its node, so the finger aims at the model when there is
        // one.
        Engine::Vec3 c = cup->model ? cup->model->Position() : cup->GetNode()->Position();
        // The drop point lies 1.8 above the table's node: a node at height 1.5 gives 3.3.
        Engine::Vec3 top = table->GetNode()->Position() + Engine::Vec3{0, 1.8f, 0};
        Engine::Vec3 floor{7, 2.5f, 0};
        const Engine::Vec2 from = DragPlace::Screen(c + Engine::Vec3{0, 0.4f, 0});
        const Engine::Vec2 to = DragPlace::Screen(toTable ? top : floor);
        state.ResumeTiming();
        place->Drag(from, to);
        state.PauseTiming();
        // One second of game time, kept out of the timing.
        for (int i = 0; i < 60; ++i) place->app->RunFrame();  // the fall
        // Counted after the fall, when the cup has its final parent. Every other drag aims at the
        // table, so 10 passes that all succeed give 5.
        if (cup->parentItem.Get() == table) ++onTable;
        toTable = !toTable;
        state.ResumeTiming();
    }
    // An inverted rate is seconds per frame: 10 passes are 620 frames, and 6.2 timed seconds would
    // show as 0.01.
    state.counters["frame"] = benchmark::Counter(double(state.iterations()) * (MOVES + 2),
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["placed"] = double(onTable);
}

// The main time reported is for a whole drag of 62 frames; the frame counter holds the share of
// one.
BENCHMARK(BM_DragOnAPlaceOf300)->Unit(benchmark::kMillisecond);

}  // namespace
