// An interface picture: a sprite (or a plain colour without one) stretched over the node's
// rectangle, whole or filled (radially around the centre, or horizontally / vertically) up to a
// fill amount.
//
// Template fields (besides those of Graphic.h):
//   "sprite": "name"        sprite from the template's bundle or its dependencies [none]
//   "imageType": "simple" | "filled"                            ["simple"]
//                           (also read from "type" when that does not name the component itself)
//   "fillMethod": "radial360" | "horizontal" | "vertical"       ["radial360"]
//   "fillAmount": f         0..1 [1]
//   "fillOrigin": int       radial360: 0 bottom, 1 right, 2 top, 3 left; horizontal: 0 left,
//                           1 right; vertical: 0 bottom, 1 top [0]
//   "fillClockwise": bool   radial360: the direction of the fill [true]
#pragma once

#include <memory>
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

namespace Engine {

class Image : public Graphic {
public:
    enum class Type { Simple, Filled };
    enum class FillMethod { Radial360, Horizontal, Vertical };
    enum class Origin360 { Bottom = 0, Right = 1, Top = 2, Left = 3 };

    // ---- fields ----
    std::shared_ptr<Sprite> sprite;  ///< what is drawn; a plain colour without one
    Type type = Type::Simple;        ///< whole picture, or filled up to fillAmount
    FillMethod fillMethod = FillMethod::Radial360;
    float fillAmount = 1;       ///< filled part, 0..1 (clamped when drawn)
    int fillOrigin = 0;         ///< where the fill starts (see the template fields)
    bool fillClockwise = true;  ///< radial360: clockwise from the origin

    const std::shared_ptr<Sprite>& GetSprite() const { return sprite; }
    void SetSprite(std::shared_ptr<Sprite> s) { sprite = std::move(s); }
    float FillAmount() const { return fillAmount; }
    void SetFillAmount(float f) { fillAmount = Clamp01(f); }
    /// Sizes the rectangle to the sprite's pixel size in canvas units; the anchors are brought
    /// together at the lower-left anchor first, so the size is exact. Nothing without a sprite.
    void SetNativeSize();

    /// Corners of the filled part in normalised rectangle coordinates (0..1 each axis, lower-left
    /// origin), as a fan around (0.5, 0.5) for radial fills or a quad for the linear ones. Empty when
    /// nothing is filled. Used for drawing and by tests.
    std::vector<Vec2> FillPolygon() const;

    void Paint(ScreenPainter& painter, const Affine& localToScreen, const Rect& rect, float alpha) override;
    std::unique_ptr<Component> Clone() const override;
};

}  // namespace Engine
