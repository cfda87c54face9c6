/*
 * Steers the main camera with the arrow keys, one axis per frame; without a main camera or a held
 * key the frame changes nothing.
 */
#include "game/mapscreen/MapEditor.h"

#include "engine/core/Input.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"

namespace Game::MapScreen {

void MapEditor::Update() {
    using Engine::Input;
    using Engine::Key;
    Engine::Camera* camera = Engine::Camera::Main();
    Engine::Node* node = camera ? camera->GetNode() : nullptr;
    if (!node) return;
    Engine::Vec3 step{};
    if (Input::GetKey(Key::Left))
        step.x = -1;
    else if (Input::GetKey(Key::Right))
        step.x = 1;
    else if (Input::GetKey(Key::Up))
        step.y = 1;
    else if (Input::GetKey(Key::Down))
        step.y = -1;
    else
        return;
    // Scaling by the frame time keeps the speed independent of the frame rate: a 0.05 second frame
    // moves 0.1 units.
    const float d = CAMERA_SPEED * Engine::Time::deltaTime;
    node->SetPosition(node->Position() + Engine::Vec3{step.x * d, step.y * d, 0});
}

}  // namespace Game::MapScreen
