/*
 * Draws a sprite or plain colour over a rectangle, whole or in part. FillPolygon gives the visible
 * part as an outline in 0..1 coordinates, and Paint maps those points to the screen and to the
 * texture. A partial radial fill goes out as triangles around its first point, and other outlines
 * as one quad.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/render/ScreenPainter.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

namespace {
// Point where a ray from the centre at angle a (degrees) leaves the square [-1, 1]², in 0..1 units.
Vec2 SquareEdge(float degrees) {
    float r = degrees * DEG2RAD;
    float c = std::cos(r), s = std::sin(r);
    // Stretches the direction until its longer component is 1, which puts it on the square's edge:
    // at 45 degrees both are 0.707, k is 1.414 and the result is the corner (1, 1).
    float k = 1.0f / std::max(std::fabs(c), std::fabs(s));
    return {0.5f + 0.5f * c * k, 0.5f + 0.5f * s * k};
}
}  // namespace

void Image::SetNativeSize() {
    if (!sprite) return;
    RectTransform* rt = GetRectTransform();
    if (!rt) return;
    Rect tr = sprite->TextureRect();
    rt->SetAnchors(rt->AnchorMin(), rt->AnchorMin());
    rt->SetSizeDelta({tr.width, tr.height});
}

std::vector<Vec2> Image::FillPolygon() const {
    std::vector<Vec2> out;
    // A whole picture, or a fill that is complete, is the rectangle itself.
    if (type == Type::Simple || fillAmount >= 1.0f) return {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    float amount = Clamp01(fillAmount);
    if (amount <= 0) return out;
    switch (fillMethod) {
        case FillMethod::Horizontal:
            if (fillOrigin == 1) return {{1 - amount, 0}, {1, 0}, {1, 1}, {1 - amount, 1}};
            return {{0, 0}, {amount, 0}, {amount, 1}, {0, 1}};
        case FillMethod::Vertical:
            if (fillOrigin == 1) return {{0, 1 - amount}, {1, 1 - amount}, {1, 1}, {0, 1}};
            return {{0, 0}, {1, 0}, {1, amount}, {0, amount}};
        case FillMethod::Radial360: {
            static const float starts[4] = {270, 0, 90, 180};  // bottom, right, top, left
            float start = starts[std::clamp(fillOrigin, 0, 3)];
            float dir = fillClockwise ? -1.0f : 1.0f;
            float sweep = 360.0f * amount;
            out.push_back({0.5f, 0.5f});
            out.push_back(SquareEdge(start));
            // Corners the fill passes, in the order it reaches them.
            std::vector<float> corners;
            for (int k = 0; k < 4; ++k) {
                float c = 45.0f + 90.0f * k;
                // Distance from the start along the fill direction, so one ascending sort serves
                // both directions. Clockwise from the bottom (270), the corner at 225 lies 45 away
                // and joins once the amount exceeds 0.125.
                float d = dir > 0 ? Repeat360(c - start) : Repeat360(start - c);
                if (d > 0 && d < sweep) corners.push_back(d);
            }
            std::sort(corners.begin(), corners.end());
            for (float d : corners) out.push_back(SquareEdge(start + dir * d));
            out.push_back(SquareEdge(start + dir * sweep));
            return out;
        }
    }
    return out;
}

void Image::Paint(ScreenPainter& painter, const Affine& localToScreen, const Rect& r, float alpha) {
    if (r.width == 0 || r.height == 0) return;
    Color32 tint = TintBytes(alpha);
    if (tint.a == 0) return;
    const Texture* tex = ScreenPainter::White();
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    if (sprite && sprite->GetTexture()) {
        tex = sprite->GetTexture().get();
        sprite->UV(u0, v0, u1, v1);
    }
    // One 0..1 point gives both the position and the texture coordinate, so a partial fill crops
    // the picture instead of squeezing it.
    auto vertex = [&](Vec2 n) {
        Vec3 p = localToScreen.MulPoint({r.x + n.x * r.width, r.y + n.y * r.height, 0});
        return ScreenVertex{{p.x, p.y}, {u0 + (u1 - u0) * n.x, v0 + (v1 - v0) * n.y}, tint};
    };
    std::vector<Vec2> poly = FillPolygon();
    if (poly.empty()) return;
    // Must agree with FillPolygon: the outlines it returns outside this case have exactly four
    // corners, which the quad below indexes directly.
    bool fan = type == Type::Filled && fillMethod == FillMethod::Radial360 && fillAmount < 1.0f;
    if (!fan) {
        ScreenVertex q[4] = {vertex(poly[0]), vertex(poly[1]), vertex(poly[2]), vertex(poly[3])};
        painter.DrawQuad(tex, q);
        return;
    }
    std::vector<ScreenVertex> tris;
    // A fan of n points, centre included, makes n - 2 triangles: half a fill from the bottom has 5
    // points, so 3 triangles and 9 vertices.
    tris.reserve((poly.size() - 2) * 3);
    ScreenVertex centre = vertex(poly[0]);
    for (size_t i = 1; i + 1 < poly.size(); ++i) {
        tris.push_back(centre);
        tris.push_back(vertex(poly[i]));
        tris.push_back(vertex(poly[i + 1]));
    }
    painter.DrawTriangles(tex, tris.data(), tris.size());
}

std::unique_ptr<Component> Image::Clone() const {
    auto c = std::make_unique<Image>();
    CopyGraphicFields(*c);
    c->sprite = sprite;
    c->type = type;
    c->fillMethod = fillMethod;
    c->fillAmount = fillAmount;
    c->fillOrigin = fillOrigin;
    c->fillClockwise = fillClockwise;
    return c;
}

}  // namespace Engine
