/*
 * Converts between screen pixels and world points for an orthographic view, using the node's
 * position, the half height orthographicSize and the aspect ratio of ScreenSize. The node's
 * rotation and scale play no part.
 */
#include "engine/render/Camera.h"

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"

namespace Engine {

Camera* Camera::Main() {
    World* w = World::Current();
    if (!w) return nullptr;
    Node* n = w->FindRoot("Main Camera");
    return n ? n->GetComponent<Camera>() : nullptr;
}

Vec2 Camera::ScreenSize() const {
    // Both sides must be positive for the override to count; 1920 × 0 is ignored.
    if (screenSizeOverride.x > 0 && screenSizeOverride.y > 0) return screenSizeOverride;
    if (Platform* p = GetPlatform())
        if (p->ScreenWidth() > 0 && p->ScreenHeight() > 0)
            return {float(p->ScreenWidth()), float(p->ScreenHeight())};
    // The fixed size also covers a platform that reports 0, so the conversions do not divide by a
    // zero height.
    return {1280, 720};
}

float Camera::HalfWidth() const {
    Vec2 s = ScreenSize();
    return s.x / s.y * orthographicSize;
}

Vec3 Camera::ScreenToWorld(Vec3 screen) const {
    Vec2 s = ScreenSize();
    Vec3 cam = GetNode() ? GetNode()->Position() : Vec3{};
    float hw = s.x / s.y * orthographicSize;
    // At 1280 × 720 and size 5.12, hw is about 9.10: pixel (640, 360) gives the camera's x/y, and
    // (1280, 0) gives +9.10, -5.12 from it.
    return {cam.x + (screen.x / s.x * 2.0f - 1.0f) * hw,
            cam.y + (screen.y / s.y * 2.0f - 1.0f) * orthographicSize, cam.z + screen.z};
}

Vec3 Camera::WorldToScreen(Vec3 world) const {
    Vec2 s = ScreenSize();
    Vec3 cam = GetNode() ? GetNode()->Position() : Vec3{};
    float hw = s.x / s.y * orthographicSize;
    return {((world.x - cam.x) / hw + 1.0f) * 0.5f * s.x,
            ((world.y - cam.y) / orthographicSize + 1.0f) * 0.5f * s.y, world.z - cam.z};
}

std::unique_ptr<Component> Camera::Clone() const {
    auto c = std::make_unique<Camera>();
    c->orthographicSize = orthographicSize;
    c->nearClip = nearClip;
    c->farClip = farClip;
    c->clearColor = clearColor;
    c->screenSizeOverride = screenSizeOverride;
    return c;
}

}  // namespace Engine
