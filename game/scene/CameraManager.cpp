/*
 * Moves the main camera, limits its scrolling and converts between screen and world points. The
 * constructor derives the view's half width and the world size of a pixel, and the other methods
 * build on these. Moves go through SetPosition, which also fires the scroll event; without a
 * camera, fixed values and plain arithmetic take over.
 */
#include "game/scene/CameraManager.h"

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/platform/Platform.h"
#include "engine/render/Camera.h"
#include "game/core/GameEvent.h"

namespace Game::Scene {

CameraManager::CameraManager() {
    Engine::Camera* main = Engine::Camera::Main();
    camera = main;
    if (!main) {
        Engine::Log::Error("请设置主相机对象");
    } else {
        cameraTrans = main->GetNode();
        main->orthographicSize = ORTHOGRAPHIC_SIZE;
        main->farClip = CAMERA_FAR;
    }
    // The screen size is read once, here.
    Engine::Vec2 size{1280, 720};
    if (main)
        size = main->ScreenSize();
    else if (Engine::Platform* p = Engine::GetPlatform())
        size = {float(p->ScreenWidth()), float(p->ScreenHeight())};
    whScale = size.x / size.y;
    wSize = whScale * ORTHOGRAPHIC_SIZE;
    // The view is 2 * wSize wide. The same factor serves y, because wSize already contains the
    // aspect ratio, about 1.78 for 1280 x 720.
    pixelWSize = wSize * 2.0f / size.x;
}

void CameraManager::SetPosition(float x, float y) {
    if (Engine::Node* n = cameraTrans.Get()) n->SetPosition({x, y, CAMERA_Z});
    // A place no wider than the view has no scroll range: it reads as its left end.
    float range = maxX - wSize;
    // Read back from the node, so without a camera the payload is 0. Otherwise it runs from 0 at
    // wSize to 1 at maxX.
    float at = GetPosition().x;
    float payload = range > 0 ? (at - wSize) / range : 0.0f;
    Fire(Core::BaseEvent(Core::GameEvent::CAMERA_POS_CHANGED, Core::EventPayload(payload)));
}

void CameraManager::SetPositionX(float x) {
    SetPosition(CalculateX(x), GetPosition().y);
}

float CameraManager::CalculateX(float x) const {
    // The limits are camera centres: at wSize the view's left edge lies at x = 0.
    if (x < wSize) return wSize;
    if (x > maxX) return maxX;
    return x;
}

Engine::Vec3 CameraManager::GetPosition() const {
    if (Engine::Node* n = cameraTrans.Get()) return n->Position();
    return {wSize, ORTHOGRAPHIC_SIZE, CAMERA_Z};
}

void CameraManager::ResetPosition() {
    SetPosition(wSize, ORTHOGRAPHIC_SIZE);
}

Engine::Vec3 CameraManager::ScreenToWorldPoint(Engine::Vec2 screen) const {
    if (Engine::Camera* c = camera.Get()) return c->ScreenToWorld({screen.x, screen.y, 0});
    Engine::Vec3 p = GetPosition();
    // Subtracting the half sizes from the centre gives the view's lower left corner, where screen
    // point (0, 0) lies.
    return {p.x - wSize + screen.x * pixelWSize, p.y - ORTHOGRAPHIC_SIZE + screen.y * pixelWSize, p.z};
}

Engine::Vec2 CameraManager::WorldToScreenPoint(Engine::Vec3 world) const {
    if (Engine::Camera* c = camera.Get()) return c->WorldToScreen(world).XY();
    Engine::Vec3 p = GetPosition();
    return {(world.x - p.x + wSize) / pixelWSize, (world.y - p.y + ORTHOGRAPHIC_SIZE) / pixelWSize};
}

}  // namespace Game::Scene
