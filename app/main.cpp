// zorvotown: the game in a window, and the same binary as the headless test harness.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Dumps.h"
#include "app/Harness.h"
#include "app/SceneDump.h"
#include "app/MainScene.h"
#include "app/ScreenState.h"
#include "app/ScriptRunner.h"
#include "engine/app/Application.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/render/Renderer.h"
#include "engine/ui/UiComponents.h"
#include "game/components/MotionComponents.h"
#include "game/core/Client.h"
#include "game/core/ClientConfig.h"
#include "game/core/Launch.h"
#include "game/data/SaveManager.h"
#include "game/mapscreen/MapView.h"
#include "game/resources/AssetBundleManager.h"
#include "game/screens/SceneController.h"

// Runs from the command line to an exit status: 2 when the arguments or the script cannot be
// loaded, 1 when the platform does not start or the script fails during the run, otherwise what
// the dump or the application returns. Help and the dumps leave before a world is built.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto cmd = App::CommandLine::Parse(args, error);
    if (!cmd) {
        std::fprintf(stderr, "zorvotown: %s\n%s", error.c_str(), App::CommandLine::Usage());
        return 2;
    }
    if (cmd->help) {
        std::fputs(App::CommandLine::Usage(), stdout);
        return 0;
    }
    Engine::SdlPlatform platform;
    Engine::PlatformOptions popt;
    // The dumps print and quit: they need no window, whatever the machine has.
    popt.headless = cmd->headless || cmd->dumpStore || cmd->dumpCatalogue;
    popt.width = cmd->width;
    popt.height = cmd->height;
    if (!platform.Init(popt, error)) {
        std::fprintf(stderr, "zorvotown: %s\n", error.c_str());
        return 1;
    }
    // The global pointer refers to a local of main, so each return from here on first sets it back
    // to null.
    Engine::SetPlatform(&platform);
    // Either way the root ends in a slash: --assets data gives "data/".
    Game::Core::ClientConfig::ROOT_PATH =
        cmd->assetsDir.empty() ? platform.ExecutableFolder() + "assets/" : cmd->assetsDir + "/";
    // Tests whether a seed was given, not its value, so --seed 0 seeds too. It comes before the
    // world is built, so random draws made during start-up already follow the seed.
    if (cmd->seed) Engine::Random::Seed(*cmd->seed);
    Game::Core::Launch::splashEnabled = !cmd->noSplash;
    Game::Data::SaveManager::storePath = cmd->storePath;
    // The game's own diagnostics are silent in a shipped run; ZORVO_SHOW_LOG=1 lets them through.
    if (const char* show = std::getenv("ZORVO_SHOW_LOG")) Game::Core::ClientConfig::showLog = show[0] == '1';
    if (cmd->dumpStore || cmd->dumpCatalogue) {
        Game::Resources::BundleConfigSource::Install();  // the catalogue is read from its bundle
        int rc = cmd->dumpStore
                     ? App::DumpStore(cmd->storePath.empty() ? Game::Data::SaveManager::DefaultStorePath()
                                                             : cmd->storePath,
                                      std::cout, std::cerr)
                     : App::DumpCatalogue(Game::Core::ClientConfig::GetPath("prefabs/config/gameconfig"),
                                          std::cout, std::cerr);
        Engine::SetPlatform(nullptr);
        return rc;
    }

    // The launcher's resolution step; the splash plays once, when the entry object starts.
    if (auto fit = Game::Core::Launch::FitResolution(platform.ScreenWidth(), platform.ScreenHeight(),
                                                     Game::Core::ClientConfig::PLATFORM))
        platform.SetResolution(fit->first, fit->second, true);

    int status;
    {
        // The world, application, runner and harness live in this inner block so that they are
        // destroyed before the platform is shut down below. Each is declared after the objects it
        // is constructed with, and destruction runs in reverse.
        Engine::World world;
        Engine::RunOptions ropt;
        ropt.fixedDt = cmd->fixedDt;
        ropt.maxFrames = cmd->frames;
        Engine::Application app(platform, world, ropt);
        Engine::Renderer::Get().Install(world);
        Engine::RegisterRenderComponents();
        Engine::RegisterPhysicsComponents();
        Engine::RegisterUiComponents();
        Engine::RegisterAudioComponents();
        Game::Components::RegisterMotionComponents();
        Game::MapScreen::RegisterMapView();
        App::ScriptRunner runner;
        App::Harness harness(runner, world);
        // The screen controller ends the start-up chain; --place N makes it open place N (behind the
        // loading screen, like any switch) instead of the start screen.
        if (!Game::Core::Client::controllerFactory) {
            // The place number is copied into the closure because the factory is stored outside
            // main's locals. A place of 3 opens SceneType(3); zero or a negative number opens the
            // main view.
            Game::Core::Client::controllerFactory = [place = cmd->place] {
                const auto first =
                    place > 0 ? Game::Screens::SceneType(place) : Game::Screens::SceneType::MAIN_VIEW;
                return std::unique_ptr<Game::Core::IClientController>(
                    std::make_unique<Game::Screens::SceneController>(first));
            };
        }
        // Shared by the dump command and the name resolver; it asks for the current screen at each
        // call, so neither works from a screen that has since closed.
        auto state = [] { return App::ScreenState::Current(); };
        // Commands have to be registered before LoadFile, which rejects unknown verbs and wrong
        // word counts while parsing.
        App::SceneDump::RegisterCommand(runner, state);
        runner.SetResolver(App::SceneDump::MakeResolver(state, App::ScreenState::ResolveInterfacePath));
        runner.SetReadyCheck(App::ScreenState::Ready);
        if (!cmd->scriptPath.empty()) {
            if (!runner.LoadFile(cmd->scriptPath, error)) {
                std::fprintf(stderr, "zorvotown: %s: %s\n", cmd->scriptPath.c_str(), error.c_str());
                Engine::SetPlatform(nullptr);
                return 2;
            }
            // The hook captures runner and app by reference; both outlive Run because they belong
            // to this block. Without a script no hook is set, and the runner neither injects input
            // nor ends the run.
            app.beforeFrame = [&] { runner.BeforeFrame(app); };
        }
        App::MainScene::Build(world);
        status = app.Run();
        // A script failure overrides the status Run returned. This also covers a failure reported
        // during the last frame, such as a screenshot that could not be written, when no further
        // frame comes to act on it.
        if (!runner.Failure().empty()) {
            std::fprintf(stderr, "zorvotown: %s: %s\n", cmd->scriptPath.c_str(), runner.Failure().c_str());
            status = 1;
        }
        // The scheduler and the renderer are reached through Get() and are not owned by this
        // block, so they must let go of the world before it is destroyed: routines stop first,
        // then the objects go, then the renderer is detached.
        Engine::RoutineScheduler::Get().StopAll();
        world.Clear();
        Engine::Renderer::Get().Uninstall();
    }
    Engine::SetPlatform(nullptr);
    platform.Shutdown();
    return status;
}
