// Immediate drawing in screen space for the interface pass. Coordinates are pixels of the logical
// screen, origin at the lower-left corner, y up. Everything drawn is alpha blended in call order;
// consecutive triangles with the same texture, material and clip rectangle go in one draw call.
//
// What an interface module needs from it:
//   images          DrawImage / DrawQuad (four corners: rotated and scaled rectangles)
//   radial fills    DrawTriangles with a fan of vertices (texture coordinates per vertex)
//   glyphs          DrawQuad with a glyph-atlas texture (TextureFormat::Alpha8 draws white × alpha)
//   clipping        PushClip / PopClip (nested rectangles intersect; scissor on the device)
//   world renderers DrawSpriteRenderer / DrawParticles with a world-to-screen transform (renderers
//                   on interface nodes, such as particles inside a view)
#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace Engine {

class SpriteRenderer;
class ParticleSystem;
class RenderBackend;

struct ScreenVertex {
    Vec2 position;  ///< screen pixels, lower-left origin
    Vec2 uv;        ///< texture coordinates, 0..1, v up (bottom row 0)
    Color32 color;  ///< tint
};

class ScreenPainter {
public:
    /// Logical screen size in pixels.
    int Width() const { return width_; }
    int Height() const { return height_; }

    /// Limits drawing to a rectangle (screen pixels) intersected with the current one.
    void PushClip(Rect screenRect);
    void PopClip();
    /// The current clip rectangle (the whole screen when none is pushed).
    Rect CurrentClip() const;
    /// Whether a rectangle is completely clipped away.
    bool IsClippedOut(Rect screenRect) const;

    /// An axis-aligned image; uv of the whole texture when sprite is given through DrawSprite.
    void DrawImage(const Texture* texture, Rect screenRect, float u0, float v0, float u1, float v1,
                   Color32 color, const Material* material = nullptr);
    /// The sprite's rectangle stretched over screenRect.
    void DrawSprite(const Sprite& sprite, Rect screenRect, Color32 color, const Material* material = nullptr);
    /// A plain coloured rectangle.
    void DrawRect(Rect screenRect, Color32 color);
    /// A quad from four corners in the order lower-left, lower-right, upper-right, upper-left.
    void DrawQuad(const Texture* texture, const ScreenVertex corners[4], const Material* material = nullptr);
    /// Triangles (count a multiple of 3) with their own texture coordinates and colours.
    void DrawTriangles(const Texture* texture, const ScreenVertex* vertices, size_t count,
                       const Material* material = nullptr);
    /// A sprite renderer drawn with worldToScreen mapping world x/y to screen pixels.
    void DrawSpriteRenderer(const SpriteRenderer& renderer, const Affine& worldToScreen);
    void DrawParticles(const ParticleSystem& system, const Affine& worldToScreen);

    /// The 1 × 1 white texture used for plain colours.
    static Texture* White();

    ScreenPainter(RenderBackend& backend, int width, int height)
        : backend_(backend), width_(width), height_(height) {}

private:
    RenderBackend& backend_;
    int width_, height_;
    std::vector<Rect> clips_;
};

}  // namespace Engine
