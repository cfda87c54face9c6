/*
 * Drags a panel by measuring from the press, not from the previous event, so errors do not add up
 * over a long drag. Awake resolves the target, the Down event stores both starting positions, and
 * each Drag event places the panel from them.
 */
#include "game/components/DragObject.h"

#include "engine/core/Node.h"
#include "engine/ui/RectTransform.h"

namespace Game::Components {

using Engine::PointerEventKind;

void DragObject::Awake() {
    Engine::Node* target = GetNode();
    // A path that finds nothing falls back to this node.
    if (!targetPath.empty())
        if (Engine::Node* t = GetNode()->Find(targetPath)) target = t;
    targetObject = target;
    targetRectTransform = target->GetComponent<Engine::RectTransform>();
    if (Engine::Node* p = target->Parent()) parentRectTransform = p->GetComponent<Engine::RectTransform>();
}

bool DragObject::HandlesPointerEvent(PointerEventKind kind) const {
    return kind == PointerEventKind::Down || kind == PointerEventKind::Drag;
}

void DragObject::OnPointerEvent(PointerEventKind kind, Engine::PointerEventData& data) {
    Engine::Node* target = targetObject.Get();
    if (!target) return;
    Engine::Node* parent = target->Parent();
    if (!parent) return;
    if (kind == PointerEventKind::Down) {
        Panel_Local_Position = target->LocalPosition();
        Engine::RectTransform::ScreenPointToLocal(parent, data.pressPosition, Local_Pointer_Position);
        target->SetAsLastSibling();
    } else if (kind == PointerEventKind::Drag) {
        // When the point cannot be converted, the panel stays where it is. A press at (10, 5) and
        // a pointer now at (30, 0) shift the panel by (20, -5).
        if (Engine::RectTransform::ScreenPointToLocal(parent, data.position, localPointerPosition)) {
            Engine::Vec2 d = localPointerPosition - Local_Pointer_Position;
            offsetToOriginal = {d.x, d.y, 0};
            target->SetLocalPosition(Panel_Local_Position + offsetToOriginal);
        }
    }
}

std::unique_ptr<Engine::Component> DragObject::Clone() const {
    auto c = std::make_unique<DragObject>();
    // Only the path is copied; Awake resolves the target again from the clone's own node.
    c->targetPath = targetPath;
    return c;
}

}  // namespace Game::Components
