// zorvotown in the browser: the page's canvas, touch input, saves in the browser's storage. The
// frame loop is the browser's: one game frame per animation frame. The game starts once the saved
// data has been read from the browser's storage.
//
// The page's script (and the browser test) can ask the running game where things are:
//   Module.ccall("zorvo_web_locate", "string", ["string"], ["/MainView/BtnStart"]) -> "X Y" or ""
//   Module.ccall("zorvo_web_ready", "number")    -> 1 once the shown screen or place takes touches
//   Module.ccall("zorvo_web_state", "string")    -> the scenario dump of the running game (JSON)
#include <emscripten.h>

#include <cstdio>
#include <memory>
#include <string>

#include "app/MainScene.h"
#include "app/SceneDump.h"
#include "app/ScreenState.h"
#include "engine/app/Application.h"
#include "engine/assets/AssetWorker.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Routine.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/platform/web/WebPlatform.h"
#include "engine/render/Renderer.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/UiComponents.h"
#include "game/components/MotionComponents.h"
#include "game/core/Client.h"
#include "game/core/ClientConfig.h"
#include "game/data/SaveManager.h"
#include "game/mapscreen/MapView.h"
#include "game/screens/SceneController.h"

namespace {

struct WebGame {
    Engine::WebPlatform platform;
    std::unique_ptr<Engine::World> world;
    std::unique_ptr<Engine::Application> app;
    App::ScriptRunner::Resolver resolver;
    std::string answer;  // the last text handed to the page
};

WebGame* g_game = nullptr;
constexpr double ASSET_SLICE_SECONDS = 0.008;  // half a frame at 60 frames per second

void StartGame(WebGame& game) {
    Game::Core::ClientConfig::ROOT_PATH = "/assets/";
    Game::Data::SaveManager::storePath = "";  // the platform's data folder: the browser's storage
    Engine::KeyValueStore::afterCommit = [] { Engine::WebPlatform::SyncDataFolder(); };
    game.world = std::make_unique<Engine::World>();
    Engine::RunOptions options;
    options.paceTo60 = false;  // the browser paces the frames
    game.app = std::make_unique<Engine::Application>(game.platform, *game.world, options);
    Engine::Renderer::Get().Install(*game.world);
    Engine::RegisterRenderComponents();
    Engine::RegisterPhysicsComponents();
    Engine::RegisterUiComponents();
    Engine::RegisterAudioComponents();
    Game::Components::RegisterMotionComponents();
    Game::MapScreen::RegisterMapView();
    if (!Game::Core::Client::controllerFactory) {
        Game::Core::Client::controllerFactory = [] {
            return std::unique_ptr<Game::Core::IClientController>(
                std::make_unique<Game::Screens::SceneController>(Game::Screens::SceneType::MAIN_VIEW));
        };
    }
    game.resolver = App::SceneDump::MakeResolver([] { return App::ScreenState::Current(); },
                                                 App::ScreenState::ResolveInterfacePath);
    Engine::Application* app = game.app.get();
    game.platform.pageHidden = [app, &game] {
        // The same as any focus loss: the game saves, then the frame's commit goes to the browser.
        if (!game.platform.TakeFocusLoss()) return;
        app->InjectFocusLost();
        app->RunFrame();
    };
    App::MainScene::Build(*game.world);
}

void Frame() {
    WebGame& game = *g_game;
    if (!game.app) {
        if (!Engine::WebPlatform::DataFolderReady()) return;
        StartGame(game);
    }
    // The asset loader's file work, decompression and decoding: a slice of each frame.
    Engine::AssetWorker::Get().RunSlice(ASSET_SLICE_SECONDS);
    game.app->RunFrame();
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE const char* zorvo_web_locate(const char* name) {
    g_game->answer.clear();
    if (g_game->resolver && name)
        if (auto p = g_game->resolver(name))
            g_game->answer = std::to_string(p->x) + " " + std::to_string(p->y);
    return g_game->answer.c_str();
}

EMSCRIPTEN_KEEPALIVE int zorvo_web_ready() {
    return g_game->app && App::ScreenState::Ready() ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE const char* zorvo_web_state() {
    g_game->answer = g_game->app ? App::SceneDump::Build(App::ScreenState::Current()).dump() : "{}";
    return g_game->answer.c_str();
}

}  // extern "C"

int main() {
    g_game = new WebGame();  // lives as long as the page
    std::string error;
    Engine::PlatformOptions options;
    if (!g_game->platform.Init(options, error)) {
        std::fprintf(stderr, "zorvotown: %s\n", error.c_str());
        return 1;
    }
    Engine::SetPlatform(&g_game->platform);
    if (const char* show = std::getenv("ZORVO_SHOW_LOG")) Game::Core::ClientConfig::showLog = show[0] == '1';
    Engine::WebPlatform::MountDataFolder();
    emscripten_set_main_loop(Frame, 0, 1);
    return 0;
}
