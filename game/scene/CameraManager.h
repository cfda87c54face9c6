// The game's single orthographic camera: a view 10.24 units high, as wide as the screen's aspect
// allows, kept inside the place, every move announced with "game.camera_pos_change".
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/core/EventObject.h"

namespace Engine {
class Camera;
class Node;
}  // namespace Engine

namespace Game::Scene {

class CameraManager : public Core::Singleton<CameraManager> {
public:
    static constexpr float CAMERA_Z = -6.0f;
    static constexpr float CAMERA_FAR = 15.0f;
    static constexpr float ORTHOGRAPHIC_SIZE = 5.12f;

    CameraManager();

    Engine::Handle<Engine::Camera> camera;
    Engine::Handle<Engine::Node> cameraTrans;
    float maxX = 0;        ///< the largest camera x: the place's right border minus wSize
    float wSize = 0;       ///< half the visible width, also the smallest camera x
    float pixelWSize = 0;  ///< world units per screen pixel
    float whScale = 0;     ///< screen width / screen height

    /// Puts the camera at (x, y, -6) and fires the position across the scroll range.
    void SetPosition(float x, float y);
    void SetPositionX(float x);
    float CalculateX(float x) const;
    Engine::Vec3 GetPosition() const;
    /// The left end of the place at resting height.
    void ResetPosition();
    /// The world point under a screen position (pixels, lower-left origin).
    Engine::Vec3 ScreenToWorldPoint(Engine::Vec2 screen) const;
    Engine::Vec2 WorldToScreenPoint(Engine::Vec3 world) const;
};

}  // namespace Game::Scene
