// An interface panel dragged by the pointer: on the press it remembers where the panel and the
// pointer were (in the panel's parent's local space) and brings the panel to the front of its
// siblings; while dragged, the panel keeps the pointer's offset from there.
//
// Template fields: "target": path of the dragged node relative to this node ("" = this node) [""].
#pragma once

#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/PointerEvents.h"

namespace Engine {
class RectTransform;
}

namespace Game::Components {

class DragObject : public Engine::PointerHandler {
public:
    Engine::Vec2 Local_Pointer_Position;        ///< the pointer at the press, parent's local space
    Engine::Vec3 Panel_Local_Position;          ///< the panel's local position at the press
    Engine::Handle<Engine::Node> targetObject;  ///< the dragged node (own by default)
    Engine::Handle<Engine::RectTransform> parentRectTransform;  ///< the target's parent rectangle
    Engine::Handle<Engine::RectTransform> targetRectTransform;  ///< the target's rectangle
    Engine::Vec2 localPointerPosition;                          ///< the pointer now, parent's local space
    Engine::Vec3 offsetToOriginal;                              ///< how far the pointer moved since the press
    std::string targetPath;  ///< template: the target relative to this node

    void Awake() override;
    bool HandlesPointerEvent(Engine::PointerEventKind kind) const override;
    void OnPointerEvent(Engine::PointerEventKind kind, Engine::PointerEventData& data) override;
    std::unique_ptr<Engine::Component> Clone() const override;
};

}  // namespace Game::Components
