// A scroll view: a content rectangle moved inside a viewport by dragging.
//
// While dragged the content follows the pointer one to one (in the viewport's local units) along
// the enabled axes. After release it keeps its velocity and slows down exponentially
// (velocity × decelerationRate^t); an elastic view whose content lies outside its limits springs
// back into them (a critically damped spring reaching the limit in about `elasticity` seconds),
// a clamped view never leaves them, an unrestricted one has none.
//
// Normalised position per axis: 0 when the content's left (bottom) edge meets the viewport's, 1
// when its right (top) edge does; it leaves [0, 1] while the content is pulled past an end. Along
// an axis where the content is not larger than the viewport the position reads 0 (and setting it
// does nothing).
//
// Value changes are reported once a frame at most, in the late pass (World FrameStage::LateEnd),
// when the content or the rectangles moved since the last report. Setting the position from inside
// the handler moves the content without a new report for that move.
//
// Drags forwarded from other nodes (OnBeginDrag / OnDrag / OnEndDrag with the forwarder's event
// data) behave exactly like drags of the view itself.
//
// Template fields (JSON object, every field optional):
//   "content": "path"       the content node, relative to this node ["Viewport/Content"]
//   "viewport": "path"      the viewport node, relative to this node (""= this node) ["Viewport"]
//   "horizontal": bool [true], "vertical": bool [true]
//   "movementType": "elastic" | "clamped" | "unrestricted"                     ["elastic"]
//   "elasticity": seconds [0.1]
//   "inertia": bool [true]
//   "decelerationRate": f   velocity kept after one second [0.135]
//   "clipViewport": bool    add a clip rectangle to the viewport when there is none [true]
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/ui/PointerEvents.h"

namespace Engine {

class RectTransform;

class ScrollView : public PointerHandler {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    ScrollView() = default;

    // ---- fields ----
    std::string contentPath = "Viewport/Content";  ///< relative to this node
    std::string viewportPath = "Viewport";         ///< relative to this node; "" or missing: this node
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;  ///< seconds of the spring-back
    bool inertia = true;
    float decelerationRate = 0.135f;  ///< part of the velocity kept after one second
    bool clipViewport = true;         ///< give the viewport a RectClip when it has none

    /// Called with the normalised position (x, y) at most once a frame, in the late pass.
    std::function<void(Vec2)> onValueChanged;

    RectTransform* Content() const;
    RectTransform* Viewport() const;  ///< the viewport, or this node's own rectangle

    Vec2 NormalizedPosition() const;
    void SetNormalizedPosition(Vec2 p);
    float HorizontalNormalizedPosition() const { return NormalizedPosition().x; }
    void SetHorizontalNormalizedPosition(float x);
    float VerticalNormalizedPosition() const { return NormalizedPosition().y; }
    void SetVerticalNormalizedPosition(float y);

    /// Canvas units per second of the content, after release.
    Vec2 Velocity() const { return velocity_; }
    void SetVelocity(Vec2 v) { velocity_ = v; }
    void StopMovement() { velocity_ = {}; }
    bool IsDragging() const { return dragging_; }

    // ---- pointer handling (also called by nodes that forward their drags) ----
    void OnInitializePotentialDrag(PointerEventData& data);
    void OnBeginDrag(PointerEventData& data);
    void OnDrag(PointerEventData& data);
    void OnEndDrag(PointerEventData& data);

    bool HandlesPointerEvent(PointerEventKind kind) const override;
    void OnPointerEvent(PointerEventKind kind, PointerEventData& data) override;

    /// The late step: inertia, spring-back, value-changed (the LateEnd stage calls it).
    void LateStep(float dt);

    std::unique_ptr<Component> Clone() const override;
    void Awake() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct Bounds {
        Vec2 min, max;
        bool operator==(const Bounds&) const = default;
    };
    /// Content bounds in the viewport's local space, and the viewport's own rectangle.
    bool GetBounds(Bounds& view, Bounds& content) const;
    /// How far the content (moved by delta) lies outside its limits, per axis.
    Vec2 CalculateOffset(Vec2 delta) const;
    void SetContentAnchoredPosition(Vec2 p);
    bool ScreenToViewport(Vec2 screen, Vec2& local) const;

    Vec2 velocity_;
    bool dragging_ = false;
    int dragPointer_ = -1;
    Vec2 pointerStartLocal_;
    Vec2 contentStartPosition_;
    bool havePrev_ = false;
    Vec2 prevPosition_;
    Bounds prevView_, prevContent_;
    int hookId_ = 0;
};

}  // namespace Engine
