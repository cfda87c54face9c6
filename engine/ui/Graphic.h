// Base of everything the interface draws on a node's rectangle (images, texts). A graphic is hit by
// a pointer when it is a raycast target, its node is effectively active, the point lies inside its
// rectangle and inside every clip rectangle above it, and no opacity group above it lets touches
// through. Its alpha plays no part in hit tests: a transparent blocker still blocks.
//
// Template fields shared by every graphic:
//   "color": [r, g, b, a]   tint, bytes 0..255 (a may be left out: 255), or "#RRGGBB[AA]" [white]
//   "raycastTarget": bool   whether pointers hit it [true]
//   "enabled": bool         whether it draws and can be hit [true]
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine {

class ScreenPainter;
class RectTransform;

class Graphic : public Component {
public:
    // ---- fields ----
    Color color;                ///< tint, channels 0..1; alpha multiplies the opacity groups' alpha
    bool raycastTarget = true;  ///< whether pointers hit it
    bool enabled = true;        ///< false: neither drawn nor hit

    void SetColor(Color c) { color = c; }
    void SetColor32(Color32 c);
    void SetAlpha(float a) { color.a = a; }

    /// The node's rectangle in its local space (RectTransform::RectOf).
    Rect GetRect() const;
    RectTransform* GetRectTransform() const;

    /// Whether a point of the node's local space hits this graphic, rect being the node's rectangle
    /// (default: inside the rectangle).
    virtual bool ContainsLocalPoint(Vec2 local, const Rect& rect) const;
    bool ContainsLocalPoint(Vec2 local) const { return ContainsLocalPoint(local, GetRect()); }
    /// Draws the graphic. localToScreen maps the node's local space to screen pixels, rect is the
    /// node's rectangle in it, alpha the opacity of the groups above it.
    virtual void Paint(ScreenPainter& painter, const Affine& localToScreen, const Rect& rect,
                       float alpha) = 0;

protected:
    /// color with its alpha multiplied by alpha, as bytes.
    Color32 TintBytes(float alpha) const;
    /// Copies the shared fields into a copy.
    void CopyGraphicFields(Graphic& to) const;
};

}  // namespace Engine
