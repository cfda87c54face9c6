/*
 * Acts as the scene's controller for a single place: construction starts the build, and the
 * completion callback marks it ready and enables touch.
 */
#include "app/PlaceLauncher.h"

#include <string>

#include "engine/core/Log.h"
#include "game/data/SceneModel.h"

namespace App {

PlaceLauncher::PlaceLauncher(int place) : place(place) {
    auto& scene = Game::Scene::Scene::Instance();
    // Registered before InitMap, so the scene already has a controller to notify during the build.
    scene.SetController(this);
    const Game::Data::MapData* data = Game::Data::SceneModel::Instance().GetMapData(place);
    if (!data) {
        Engine::Log::Error("no place " + std::to_string(place) + " in the configuration");
        return;
    }
    scene.InitMap(*data);
}

PlaceLauncher::~PlaceLauncher() {
    auto& scene = Game::Scene::Scene::Instance();
    // A controller that has since replaced this one stays registered.
    if (scene.clr == this) scene.SetController(nullptr);
}

void PlaceLauncher::Update() {}

void PlaceLauncher::LateUpdate() {}

void PlaceLauncher::ReleaseAllTouch() {}

void PlaceLauncher::SaveSceneArchive() {
    Game::Scene::Scene::Instance().SaveMapArchive();
}

void PlaceLauncher::OnSceneInitComplete() {
    ready = true;
    Game::Scene::Scene::Instance().CanTouch(true);
}

}  // namespace App
