/*
 * Maps SDL mouse and finger events onto one pointer event with a kind, an id and a position in
 * logical pixels. Both sources end up with a lower-left origin, the mouse through the caller's
 * conversion and fingers through the scaling done here.
 */
#include "engine/platform/SdlPointer.h"

#include "engine/core/Input.h"

namespace Engine {

bool TranslateSdlPointer(const SDL_Event& e, const std::function<Vec2(float, float)>& fromMouse, int width,
                         int height, PlatformEvent& out) {
    out.type = PlatformEvent::Type::Pointer;
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Presses that SDL made from a touch are dropped, since the finger events already
            // report them.
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
            out.pointer.kind =
                e.type == SDL_MOUSEBUTTONDOWN ? RawPointerEvent::Kind::Down : RawPointerEvent::Kind::Up;
            out.pointer.pointerId = MOUSE_POINTER;
            out.pointer.position = fromMouse(float(e.button.x), float(e.button.y));
            return true;
        case SDL_MOUSEMOTION:
            // Moves are passed on whether or not a button is held.
            if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
            out.pointer.kind = RawPointerEvent::Kind::Move;
            out.pointer.pointerId = MOUSE_POINTER;
            out.pointer.position = fromMouse(float(e.motion.x), float(e.motion.y));
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            out.pointer.kind = e.type == SDL_FINGERDOWN ? RawPointerEvent::Kind::Down
                               : e.type == SDL_FINGERUP ? RawPointerEvent::Kind::Up
                                                        : RawPointerEvent::Kind::Move;
            // Clears the top bit of SDL's signed id, so a negative one still gives a value below
            // 2^63.
            out.pointer.pointerId = uint64_t(e.tfinger.fingerId) & 0x7fffffffffffffffULL;
            // Finger positions are fractions of the window from its top left: (0.25, 0.25) on 1280
            // x 720 gives (320, 540).
            out.pointer.position =
                Vec2{e.tfinger.x * float(width), float(height) - e.tfinger.y * float(height)};
            return true;
        default:
            return false;
    }
}

}  // namespace Engine
