/*
 * Turns sprites and particles into four-corner quads in the vertex form that the backend batches.
 * Corners start as offsets around a pivot, go to world space and pass through post last, so the
 * same code serves a pass in world units and one in screen pixels. The sprite routine hands its
 * quad back to the caller, while the particle routine feeds the backend itself. Both store world
 * y, taken before post, beside the mapped position.
 */
#include "engine/render/RenderGeometry.h"

#include <cmath>

#include "engine/core/Node.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderBackend.h"
#include "engine/render/SpriteRenderer.h"

namespace Engine {
namespace {

uint8_t ToByte(float v) {
    // Rounds to the nearest step: 0.5 gives 127.5 and then 128. Clamping first keeps values
    // outside 0..1 from wrapping in the byte.
    return uint8_t(std::lround(Clamp01(v) * 255.0f));
}

}  // namespace

bool BuildSpriteQuad(const SpriteRenderer& r, const Affine& post, Gles::DrawVertex out[4]) {
    const Sprite* s = r.sprite.get();
    const Node* node = r.GetNode();
    if (!s || !node) return false;
    Rect b = s->LocalBounds();
    float u0, v0, u1, v1;
    s->UV(u0, v0, u1, v1);
    float xs[4] = {b.x, b.x + b.width, b.x + b.width, b.x};
    float ys[4] = {b.y, b.y, b.y + b.height, b.y + b.height};
    float us[4] = {u0, u1, u1, u0};
    float vs[4] = {v0, v0, v1, v1};
    const Affine& m = node->LocalToWorld();
    for (int i = 0; i < 4; ++i) {
        // Flipping mirrors the corners around the pivot; each corner keeps its texture coordinate.
        float x = r.flipX ? -xs[i] : xs[i];
        float y = r.flipY ? -ys[i] : ys[i];
        Vec3 w = m.MulPoint({x, y, 0});
        Vec3 p = post.MulPoint(w);
        out[i] = {p.x, p.y, us[i], vs[i], w.y, r.color.r, r.color.g, r.color.b, r.color.a};
    }
    return true;
}

int AddParticleQuads(const ParticleSystem& ps, const Affine& post, RenderBackend& backend) {
    const Node* node = ps.GetNode();
    if (!node || ps.Particles().empty()) return 0;
    Affine toWorld = ps.SimulationToWorld();
    Vec2 scale = ps.EffectiveScale();
    // Particles simulated in local space turn with their node, so its angle is added to their own;
    // otherwise they keep only their own.
    float baseAngle = ps.simulationSpace == SimulationSpace::Local ? node->EulerZ() : 0.0f;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    Texture* tex = nullptr;
    Vec2 pivot{0.5f, 0.5f};
    if (ps.sprite) {
        ps.sprite->UV(u0, v0, u1, v1);
        tex = ps.sprite->GetTexture().get();
        pivot = ps.sprite->PivotNormalized();
    }
    int n = 0;
    for (const Particle& p : ps.Particles()) {
        float size = p.size * ps.SizeAt(p);
        float w = size * scale.x, h = size * scale.y;
        // size sets the height and the width follows the rectangle: 64 × 32 pixels at size 1 and
        // scale 1 give w 2, h 1.
        if (ps.sprite && ps.sprite->TextureRect().height > 0)
            w *=
                ps.sprite->TextureRect().width / ps.sprite->TextureRect().height;  // keep the picture's shape
        Color c = ps.ColorAt(p);
        uint8_t cr = ToByte(c.r), cg = ToByte(c.g), cb = ToByte(c.b), ca = ToByte(c.a);
        // Alpha below half a byte step has rounded to 0; such a particle is neither sent nor
        // counted.
        if (ca == 0) continue;
        Vec3 centre = toWorld.MulPoint(p.position);
        float a = (baseAngle + p.rotation) * DEG2RAD;
        float cs = std::cos(a), sn = std::sin(a);
        float lx[4] = {-pivot.x * w, (1 - pivot.x) * w, (1 - pivot.x) * w, -pivot.x * w};
        float ly[4] = {-pivot.y * h, -pivot.y * h, (1 - pivot.y) * h, (1 - pivot.y) * h};
        float us[4] = {u0, u1, u1, u0};
        float vs[4] = {v0, v0, v1, v1};
        Gles::DrawVertex q[4];
        for (int i = 0; i < 4; ++i) {
            // Rotates the corner offset about the particle's position, where the pivot sits: at 90
            // degrees the offset (1, 0) becomes (0, 1).
            Vec3 wp{centre.x + lx[i] * cs - ly[i] * sn, centre.y + lx[i] * sn + ly[i] * cs, centre.z};
            Vec3 sp = post.MulPoint(wp);
            q[i] = {sp.x, sp.y, us[i], vs[i], wp.y, cr, cg, cb, ca};
        }
        backend.AddQuad(tex, ps.material, q);
        ++n;
    }
    return n;
}

}  // namespace Engine
