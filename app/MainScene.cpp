/*
 * Builds the node tree the game starts from: camera, light, canvas with its interface children,
 * event system and entry object. The Client component comes last, so the other nodes already exist
 * under their names when it is added.
 */
#include "app/MainScene.h"

#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "game/core/Client.h"

namespace App {

void MainScene::Build(Engine::World& world) {
    Engine::Node* camera = world.CreateNode("Main Camera");
    camera->SetLocalPosition({0, 5.12f, -6});
    camera->AddComponent<Engine::Camera>();
    world.CreateNode("Light")->AddComponent<Engine::Light>();
    Engine::Node* canvas = world.CreateNode("Canvas");
    canvas->SetLayer(5);
    canvas->AddComponent<Engine::Canvas>();
    world.CreateNode("UICamera", canvas);
    world.CreateNode("UILayer", canvas)->SetLayer(5);
    world.CreateNode("EventSystem")->AddComponent<Engine::EventSystem>();
    world.CreateNode("Client")->AddComponent<Game::Core::Client>();
}

}  // namespace App
