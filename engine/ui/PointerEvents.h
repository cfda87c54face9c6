// Pointer events of the interface: their kinds, the data handed to handlers, and the component base
// through which a node receives them (see EventSystem.h for when each kind is sent).
#pragma once

#include <cstdint>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace Engine {

class Node;

/// The kinds of pointer event, numbered as the game's event entries count them.
enum class PointerEventKind : int {
    Enter = 0,
    Exit = 1,
    Down = 2,
    Up = 3,
    Click = 4,
    Drag = 5,
    Drop = 6,
    Scroll = 7,
    UpdateSelected = 8,
    Select = 9,
    Deselect = 10,
    Move = 11,
    InitializePotentialDrag = 12,
    BeginDrag = 13,
    EndDrag = 14,
    Submit = 15,
    Cancel = 16,
};
constexpr int POINTER_EVENT_KIND_COUNT = 17;

/// What a handler is told about one pointer. Kept by the event system for the pointer's life (from
/// down to up); handlers get it by reference for the duration of the call only.
struct PointerEventData {
    int pointerId = 0;              ///< finger id (the mouse is finger 0)
    Vec2 position;                  ///< screen pixels, lower-left origin, this frame
    Vec2 delta;                     ///< movement since the last frame, screen pixels
    Vec2 pressPosition;             ///< where the pointer went down, screen pixels
    Handle<Node> pointerEnter;      ///< the node hit at the moment (top-most raycast target)
    Handle<Node> rawPointerPress;   ///< the node hit when the pointer went down
    Handle<Node> pointerPress;      ///< the node that took the press (its down or click handler)
    Handle<Node> pointerDrag;       ///< the node that takes the drag (its drag handler)
    bool dragging = false;          ///< a drag has begun
    bool eligibleForClick = false;  ///< a release over the press target clicks
    double pressTime = 0;           ///< engine time of the press, seconds
    int clickCount = 0;             ///< clicks delivered to this pointer so far
};

/// Base of every component that receives pointer events. The event system delivers an event to the
/// nearest node, from the hit node up, that carries a handler answering true for its kind; there every
/// such handler of the node runs, in component order.
class PointerHandler : public Component {
public:
    /// Whether this component takes events of that kind (asked at every delivery).
    virtual bool HandlesPointerEvent(PointerEventKind kind) const = 0;
    virtual void OnPointerEvent(PointerEventKind kind, PointerEventData& data) = 0;
};

}  // namespace Engine
