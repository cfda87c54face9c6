// The orthographic camera. It looks along +z from its node's position; the world pass draws what lies
// between nearClip and farClip in front of it. The main camera is the Camera on the root node
// "Main Camera".
//
// Screen positions are pixels of the logical screen with the origin at the lower-left corner, y up.
//
// Template fields: "orthographicSize" (world units) [5.12], "nearClip" [0.3], "farClip" [15],
// "clearColor": [r, g, b, a] bytes [white].
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine {

class Camera : public Component {
public:
    /// The Camera on the root node "Main Camera" of the current world, or nullptr.
    static Camera* Main();

    /// Screen pixel (x, y, lower-left origin) to the world point at the camera's x/y plane offset by
    /// screen.z along the view (z = camera z + screen.z).
    Vec3 ScreenToWorld(Vec3 screen) const;
    /// World point to screen pixels; z is the distance in front of the camera.
    Vec3 WorldToScreen(Vec3 world) const;
    /// Half the visible width in world units (aspect × orthographic size).
    float HalfWidth() const;
    /// The logical screen size used for the conversions: screenSizeOverride when set, else the
    /// platform's logical screen, else 1280 × 720.
    Vec2 ScreenSize() const;

    std::unique_ptr<Component> Clone() const override;

    // ---- fields ----
    float orthographicSize = 5.12f;  ///< half the visible height, world units
    float nearClip = 0.3f;           ///< nearest drawn depth in front of the camera, world units
    float farClip = 15.0f;           ///< farthest drawn depth in front of the camera, world units
    Color clearColor{1, 1, 1, 1};    ///< the frame starts filled with this colour
    Vec2 screenSizeOverride{0, 0};   ///< non-zero: use this logical screen size (tests, tools)
};

}  // namespace Engine
