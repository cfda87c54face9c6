// Turns touches (and the mouse, which is finger 0) into interface pointer events, once a frame at
// the start of the update pass (World FrameStage::UpdateBegin). Each finger is its own pointer.
//
// For every pointer the top-most raycast-target graphic under it is the hit (RaycastAll). Then:
//   enter / exit  when the hit changes: exit to every node left (from the old hit up to the common
//                 ancestor), enter to every node entered; each node's own handlers of that kind.
//   move          in every frame the pointer moves, to every node it is over (each node's own
//                 handlers), before the drag events of that frame.
//   down          on the press: to the nearest down handler from the hit up (else the nearest click
//                 handler takes the press); initialise-potential-drag to the nearest drag handler.
//   begin-drag    once the pointer is dragThreshold pixels or more from where it went down, to the
//                 drag handler; the click is cancelled from then on. When the press target is another
//                 node, it gets its up at once and loses the press.
//   drag          to the drag handler in the frame the drag begins and in every frame it moves.
//   up            on release, to the press target; then
//   click         to the press target when the release is over it (its click handler from the hit
//                 up is the press target) and no drag began; then
//   drop          to the nearest drop handler under the pointer, when dragging; then
//   end-drag      to the drag handler, when dragging; then
//   exit          to every node the pointer was over (a touch leaves when it is lifted).
// A canceled touch (focus loss) is released the same way without a click. The kinds of keyboard
// navigation and of the mouse wheel (scroll, select, deselect, update-selected, submit, cancel) are
// never sent: the game has neither.
// Nodes are held by weak handles: a node destroyed in between simply receives nothing.
//
// Template fields: "dragThreshold": pixels [10].
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/PointerEvents.h"

namespace Engine {

class Graphic;

/// One graphic under a screen point.
struct RaycastResult {
    Graphic* graphic = nullptr;
    Node* node = nullptr;
};

class EventSystem : public Component {
public:
    EventSystem() = default;

    float dragThreshold = 10;  ///< screen pixels a pointer moves before a drag begins

    /// The event system of the current world (the last one enabled), or nullptr.
    static EventSystem* Current();

    /// Interface graphics under a screen point (pixels, lower-left origin), top-most first: only
    /// raycast targets that are enabled, on effectively active nodes, inside every clip rectangle
    /// above them and not under an opacity group that lets pointers through. Alpha is ignored.
    static std::vector<RaycastResult> RaycastAll(Vec2 screenPoint);
    /// Whether any interface graphic is under the point.
    static bool IsPointerOverUI(Vec2 screenPoint);

    /// Delivers one event to node's own handlers of that kind (nothing when it has none).
    /// Returns whether a handler ran.
    static bool Execute(Node* node, PointerEventKind kind, PointerEventData& data);
    /// The nearest node from node up that has a handler of that kind, or nullptr.
    static Node* FindHandler(Node* node, PointerEventKind kind);
    /// Delivers to FindHandler(node, kind); returns the node that took it, or nullptr.
    static Node* ExecuteHierarchy(Node* node, PointerEventKind kind, PointerEventData& data);

    /// Processes this frame's touches (the UpdateBegin stage calls it).
    void Process();
    /// The data of a pointer that is down, or nullptr (tests and debugging).
    const PointerEventData* Pointer(int pointerId) const;

    std::unique_ptr<Component> Clone() const override;
    void Awake() override;
    void OnDestroy() override;

private:
    struct PointerState {
        PointerEventData data;
        std::vector<Handle<Node>> hovered;  // the hit node and its ancestors, hit first
    };
    void Press(PointerState& p, Node* hit);
    void Move(PointerState& p, Node* hit);
    void Release(PointerState& p, Node* hit, bool canceled);
    void UpdateHover(PointerState& p, Node* hit);

    std::vector<PointerState> pointers_;
    int hookId_ = 0;
};

}  // namespace Engine
