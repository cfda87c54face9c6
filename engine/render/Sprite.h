// A sprite: a named rectangle of a texture with a pivot, drawn at 100 texture pixels per world unit.
#pragma once

#include <memory>
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace Engine {

/// World units of a sprite: every sprite is drawn at this many texture pixels per world unit.
constexpr float PIXELS_PER_UNIT = 100.0f;

class Sprite {
public:
    /// rect: pixels of the texture, x from the left, y from the bottom row (textures are bottom-up).
    /// pivot: pixels from the rectangle's lower-left corner; the node's origin sits there.
    Sprite(std::string name, std::shared_ptr<Texture> texture, Rect rect, Vec2 pivot);

    /// A sprite of the whole texture with its pivot at the lower-left corner (pictures made at run
    /// time: downloaded images, the paint board). nullptr for a null texture.
    static std::shared_ptr<Sprite> FromTexture(std::shared_ptr<Texture> texture, std::string name = "");

    const std::string& Name() const { return name_; }
    const std::shared_ptr<Texture>& GetTexture() const { return texture_; }
    /// Rectangle in texture pixels (bottom-up).
    Rect TextureRect() const { return rect_; }
    /// Pivot in pixels from the rectangle's lower-left corner.
    Vec2 Pivot() const { return pivot_; }
    /// Pivot as a fraction of the rectangle (0, 0 lower-left; 1, 1 upper-right).
    Vec2 PivotNormalized() const;
    float PixelsPerUnit() const { return PIXELS_PER_UNIT; }

    /// The sprite's own bounds in world units around its pivot (rect ÷ 100), independent of any node:
    /// x, y = the lower-left corner relative to the pivot, width, height = the size.
    Rect LocalBounds() const;
    /// Size of the bounds in world units.
    Vec2 Size() const { return {rect_.width / PIXELS_PER_UNIT, rect_.height / PIXELS_PER_UNIT}; }
    /// Texture coordinates of the rectangle: u0, v0 lower-left, u1, v1 upper-right (0..1).
    void UV(float& u0, float& v0, float& u1, float& v1) const;

private:
    std::string name_;
    std::shared_ptr<Texture> texture_;
    Rect rect_;
    Vec2 pivot_;
};

}  // namespace Engine
