// The rectangle of an interface node, laid out in canvas units inside its parent's rectangle.
//
// Canvas units are pixels of the canvas's reference resolution (see Canvas.h). A rectangle is placed
// by two anchors (fractions of the parent's rectangle), a pivot (fraction of its own rectangle), an
// anchored position (where the pivot sits relative to the anchor reference point, the point between
// the anchors at the pivot's fractions) and a size delta (its size minus the distance between the
// anchors). The node's local scale and rotation apply around the pivot as usual.
//
// The node's local position is kept equal to (anchor reference point relative to the parent's pivot)
// + anchored position; its z is left alone. Code may move an interface node either way: through
// SetAnchoredPosition, or by setting the node's local position (a node moved that way keeps the
// offset it was given: the move is taken into the anchored position at the next read or layout).
//
// A node under a canvas without a RectTransform takes its parent's rectangle (same numbers, in its
// own local space) and places itself by its node transform alone.
//
// Template fields (JSON object, every field optional):
//   "anchorMin": [x, y]         lower-left anchor, fractions of the parent's rectangle [0.5, 0.5]
//   "anchorMax": [x, y]         upper-right anchor [0.5, 0.5]
//   "pivot": [x, y]             fractions of the own rectangle [0.5, 0.5]
//   "anchoredPosition": [x, y]  canvas units [0, 0]
//   "sizeDelta": [w, h]         canvas units [100, 100]
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine {

class Node;
class Canvas;

class RectTransform final : public Component {
public:
    RectTransform() = default;

    // ---- layout values ----
    Vec2 AnchorMin() const { return anchorMin_; }
    Vec2 AnchorMax() const { return anchorMax_; }
    Vec2 Pivot() const { return pivot_; }
    void SetAnchorMin(Vec2 a);
    void SetAnchorMax(Vec2 a);
    void SetAnchors(Vec2 min, Vec2 max);
    /// Changes the pivot; the anchored position stays, so the rectangle moves around the pivot.
    void SetPivot(Vec2 p);
    /// Canvas units: the pivot relative to the anchor reference point.
    Vec2 AnchoredPosition() const;
    void SetAnchoredPosition(Vec2 p);
    Vec2 SizeDelta() const { return sizeDelta_; }
    void SetSizeDelta(Vec2 s);
    /// Sets the width (axis 0) or height (axis 1) keeping the anchors: sizeDelta follows.
    void SetSizeWithCurrentAnchors(int axis, float size);

    // ---- results ----
    /// Size in canvas units (parent size × anchor span + size delta).
    Vec2 Size() const;
    /// The rectangle in the node's local space: x, y the lower-left corner relative to the pivot.
    Rect GetRect() const;

    /// Places the node for its parent's current rectangle (and every interface node below it).
    void LayoutSubtree();

    std::unique_ptr<Component> Clone() const override;
    void Awake() override;
    void OnHierarchyChanged() override;

    // ---- helpers for any interface node (with or without a RectTransform) ----
    /// The node's rectangle in its own local space: its RectTransform's, a root canvas's, or, for a
    /// plain node, its parent's. Empty outside a canvas.
    static Rect RectOf(const Node* node);
    /// Lays out node and everything below it (plain nodes pass the layout on to their children).
    static void LayoutTree(Node* node);
    /// Screen pixels (lower-left origin) to the node's local space. False outside a canvas.
    static bool ScreenPointToLocal(const Node* node, Vec2 screen, Vec2& local);
    /// A point of the node's local space to screen pixels. False outside a canvas.
    static bool LocalPointToScreen(const Node* node, Vec2 local, Vec2& screen);
    /// The screen bounding box of the node's rectangle. False outside a canvas.
    static bool ScreenRect(const Node* node, Rect& screen);

private:
    friend class Canvas;
    /// Lays out node for its parent's rectangle and goes on with its children; a root canvas node
    /// keeps its place and takes the canvas rectangle.
    static void LayoutNode(Node* node, const Rect& parentRect, bool isRootCanvas);
    /// The rectangle for a given parent rectangle.
    Rect RectFor(const Rect& parentRect) const;
    void ApplyWith(const Rect& parentRect);
    /// Takes a move of the node's local position made behind this component into the anchored position.
    void Sync() const;
    /// Writes the node's local x/y from the parent's current rectangle and the anchored position.
    void Apply();

    Vec2 anchorMin_{0.5f, 0.5f};
    Vec2 anchorMax_{0.5f, 0.5f};
    Vec2 pivot_{0.5f, 0.5f};
    mutable Vec2 anchoredPosition_{0, 0};
    Vec2 sizeDelta_{100, 100};
    mutable Vec2 lastWritten_{0, 0};  // node local x/y as last written or observed
    mutable bool tracked_ = false;    // lastWritten_ is meaningful
    Vec2 offset_{0, 0};               // anchor reference point relative to the parent's pivot
};

}  // namespace Engine
