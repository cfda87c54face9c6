/*
 * Turns drawing calls in screen pixels into vertices for the shared backend. Images, sprites and
 * plain rectangles all narrow down to DrawQuad, while triangles and world renderers reach the
 * backend directly. Clipping is a stack whose top is handed to the backend on every push and pop,
 * so calls must be paired for the enclosing rectangle to return.
 */
#include "engine/render/ScreenPainter.h"

#include <algorithm>

#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/RenderGeometry.h"
#include "engine/render/SpriteRenderer.h"

namespace Engine {
namespace {

// One shared object stands in for a null material, so such calls all pass the same one and can
// share a batch.
const Material& DefaultMaterial() {
    static const Material m;
    return m;
}

// Rectangles that do not overlap give size 0 instead of a negative one. {0, 0, 100, 100} with {80,
// 50, 50, 100} gives {80, 50, 20, 50}.
Rect Intersect(Rect a, Rect b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// The fifth value is world y for world renderers; here the screen's own y fills it.
Gles::DrawVertex ToDraw(const ScreenVertex& v) {
    return {v.position.x, v.position.y, v.uv.x,    v.uv.y,   v.position.y,
            v.color.r,    v.color.g,    v.color.b, v.color.a};
}

}  // namespace

// Created on first use and held by the static pointer for the rest of the run, so callers get a
// pointer they do not own.
Texture* ScreenPainter::White() {
    static std::shared_ptr<Texture> white =
        Texture::CreateWritable(1, 1, TextureFormat::RGBA8, {255, 255, 255, 255}, "white");
    return white.get();
}

void ScreenPainter::PushClip(Rect r) {
    // Stores the intersection, not the rectangle as given, so a nested clip can never grow past
    // its parent and popping needs no recalculation.
    clips_.push_back(Intersect(CurrentClip(), r));
    backend_.SetClip(&clips_.back());
}

void ScreenPainter::PopClip() {
    // A pop on an empty stack removes nothing and leaves drawing unclipped.
    if (!clips_.empty()) clips_.pop_back();
    backend_.SetClip(clips_.empty() ? nullptr : &clips_.back());
}

Rect ScreenPainter::CurrentClip() const {
    return clips_.empty() ? Rect{0, 0, float(width_), float(height_)} : clips_.back();
}

// A rectangle of zero width or height also counts as clipped out, as does one that only touches
// the clip's edge.
bool ScreenPainter::IsClippedOut(Rect r) const {
    Rect i = Intersect(CurrentClip(), r);
    return i.width <= 0 || i.height <= 0;
}

void ScreenPainter::DrawImage(const Texture* texture, Rect r, float u0, float v0, float u1, float v1,
                              Color32 color, const Material* material) {
    // Rejecting here saves a quad that the clip would hide entirely; DrawQuad and DrawTriangles
    // make no such test.
    if (IsClippedOut(r)) return;
    ScreenVertex c[4] = {{{r.x, r.y}, {u0, v0}, color},
                         {{r.x + r.width, r.y}, {u1, v0}, color},
                         {{r.x + r.width, r.y + r.height}, {u1, v1}, color},
                         {{r.x, r.y + r.height}, {u0, v1}, color}};
    DrawQuad(texture, c, material);
}

void ScreenPainter::DrawSprite(const Sprite& sprite, Rect r, Color32 color, const Material* material) {
    float u0, v0, u1, v1;
    sprite.UV(u0, v0, u1, v1);
    DrawImage(sprite.GetTexture().get(), r, u0, v0, u1, v1, color, material);
}

void ScreenPainter::DrawRect(Rect r, Color32 color) {
    DrawImage(White(), r, 0, 0, 1, 1, color, nullptr);
}

void ScreenPainter::DrawQuad(const Texture* texture, const ScreenVertex corners[4],
                             const Material* material) {
    Gles::DrawVertex q[4] = {ToDraw(corners[0]), ToDraw(corners[1]), ToDraw(corners[2]), ToDraw(corners[3])};
    backend_.AddQuad(const_cast<Texture*>(texture), material ? *material : DefaultMaterial(), q);
}

void ScreenPainter::DrawTriangles(const Texture* texture, const ScreenVertex* vertices, size_t count,
                                  const Material* material) {
    // Fewer than three vertices cannot form a triangle, so the call does nothing.
    if (!vertices || count < 3) return;
    std::vector<Gles::DrawVertex> v(count);
    for (size_t i = 0; i < count; ++i) v[i] = ToDraw(vertices[i]);
    backend_.AddTriangles(const_cast<Texture*>(texture), material ? *material : DefaultMaterial(), v.data(),
                          count);
}

void ScreenPainter::DrawSpriteRenderer(const SpriteRenderer& renderer, const Affine& worldToScreen) {
    // Only the renderer's own switch is tested here; whether its node is active is left to the
    // caller.
    if (!renderer.enabled) return;
    Gles::DrawVertex q[4];
    if (!BuildSpriteQuad(renderer, worldToScreen, q)) return;
    backend_.AddQuad(renderer.sprite->GetTexture().get(), renderer.material, q);
}

void ScreenPainter::DrawParticles(const ParticleSystem& system, const Affine& worldToScreen) {
    AddParticleQuads(system, worldToScreen, backend_);
}

}  // namespace Engine
