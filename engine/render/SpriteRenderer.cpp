/*
 * Works out the box a sprite covers, in its own space and in the world, and copies the renderer.
 */
#include "engine/render/SpriteRenderer.h"

#include <algorithm>

#include "engine/core/Node.h"

namespace Engine {

Rect SpriteRenderer::LocalBounds() const {
    return sprite ? sprite->LocalBounds() : Rect{};
}

Rect SpriteRenderer::WorldBounds() const {
    if (!sprite || !GetNode()) return {};
    Rect b = sprite->LocalBounds();
    // Mirroring around the pivot at x = 0 turns the range -1..2 into -2..1; the width stays 3.
    if (flipX) b.x = -(b.x + b.width);
    if (flipY) b.y = -(b.y + b.height);
    const Affine& m = GetNode()->LocalToWorld();
    Vec3 c[4] = {m.MulPoint({b.x, b.y, 0}), m.MulPoint({b.x + b.width, b.y, 0}),
                 m.MulPoint({b.x + b.width, b.y + b.height, 0}), m.MulPoint({b.x, b.y + b.height, 0})};
    float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
    // After a rotation any corner can be the outermost one.
    for (const Vec3& p : c) {
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

std::unique_ptr<Component> SpriteRenderer::Clone() const {
    auto c = std::make_unique<SpriteRenderer>();
    // The sprite is shared with the copy; a field not copied here would fall back to its default.
    c->sprite = sprite;
    c->color = color;
    c->sortingOrder = sortingOrder;
    c->flipX = flipX;
    c->flipY = flipY;
    c->enabled = enabled;
    c->material = material;
    return c;
}

}  // namespace Engine
