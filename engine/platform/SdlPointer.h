// The pointer part of SDL's events, shared by the platforms that stand on SDL (desktop and browser):
// the left mouse button and its moves as the mouse pointer, each finger as its own pointer. Positions
// have their origin at the lower left, in the platform's logical pixels.
#pragma once

#include <SDL.h>

#include <functional>

#include "engine/platform/Platform.h"

namespace Engine {

/// Fills out with the pointer event of e and answers true, or answers false when e is no pointer
/// event (or one that is ignored: other mouse buttons, mouse events SDL made from touches).
/// fromMouse turns a mouse position in window units into logical pixels; width and height are the
/// logical screen size that finger positions (0..1) are scaled to.
bool TranslateSdlPointer(const SDL_Event& e, const std::function<Vec2(float, float)>& fromMouse, int width,
                         int height, PlatformEvent& out);

}  // namespace Engine
