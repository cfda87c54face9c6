// World-space geometry of the 2D colliders: axis-aligned boxes, convex pieces (point, segment,
// triangle, parallelogram) and the separating-axis tests, ray entries and sweeps between them.
// Every shape of the physics module is a list of convex pieces in world units.
#pragma once

#include <array>
#include <vector>

#include "engine/core/Math.h"

namespace Engine {

/// Axis-aligned box in world units.
struct Aabb {
    Vec2 min;  ///< lower-left corner
    Vec2 max;  ///< upper-right corner

    Vec2 Center() const { return (min + max) * 0.5f; }
    Vec2 Size() const { return max - min; }
    /// Touching boxes overlap.
    bool Overlaps(const Aabb& o) const {
        return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y;
    }
    bool Contains(const Aabb& o) const {
        return min.x <= o.min.x && min.y <= o.min.y && o.max.x <= max.x && o.max.y <= max.y;
    }
    bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
    Aabb Union(const Aabb& o) const {
        return {{std::min(min.x, o.min.x), std::min(min.y, o.min.y)},
                {std::max(max.x, o.max.x), std::max(max.y, o.max.y)}};
    }
    Aabb Expanded(float margin) const {
        return {{min.x - margin, min.y - margin}, {max.x + margin, max.y + margin}};
    }
    /// Perimeter: the cost measure of the broad phase's tree.
    float Perimeter() const { return 2.0f * ((max.x - min.x) + (max.y - min.y)); }
};

/// A convex piece of a world shape: 1 vertex (point), 2 (segment), 3 (triangle) or 4 (parallelogram,
/// vertices in order around it). Finish() derives the unit axes on which the piece is an exact
/// intersection of slabs, so that projections on the axes of two pieces decide their overlap.
struct ConvexPiece {
    std::array<Vec2, 4> v{};
    int count = 0;
    std::array<Vec2, 3> axes{};
    int axisCount = 0;

    static ConvexPiece Point(Vec2 p);
    static ConvexPiece Segment(Vec2 a, Vec2 b);
    static ConvexPiece Triangle(Vec2 a, Vec2 b, Vec2 c);
    /// c0..c3 in order around a parallelogram (a box under an affine transform).
    static ConvexPiece Parallelogram(Vec2 c0, Vec2 c1, Vec2 c2, Vec2 c3);

    Aabb Bounds() const;
    /// Computes the axes; collapses degenerate pieces (zero area or zero length) to segments or points.
    void Finish();
};

namespace Geometry {

/// The x and y of m applied to the local point (x, y, 0).
inline Vec2 Apply(const Affine& m, Vec2 p) {
    return {m.m[0][0] * p.x + m.m[0][1] * p.y + m.t.x, m.m[1][0] * p.x + m.m[1][1] * p.y + m.t.y};
}

/// Gap up to which two shapes, or a point and a shape, still count as touching (world units). Keeps
/// exactly touching boxes touching after the rounding of rotated or scaled transforms.
constexpr float CONTACT_SLOP = 2e-5f;

bool Overlap(const ConvexPiece& a, const ConvexPiece& b);
/// Points on the boundary count as inside.
bool Contains(const ConvexPiece& piece, Vec2 point);
/// Distance along the unit direction dir at which a ray from origin first enters the piece, within
/// [0, maxDistance]; a ray starting inside enters at 0. False when it never does.
bool RayEnter(const ConvexPiece& piece, Vec2 origin, Vec2 dir, float maxDistance, float& distance);
/// Distance along the unit direction dir at which moving, translated by up to maxDistance, first
/// overlaps target; 0 when they overlap from the start. False when they never do.
bool SweepEnter(const ConvexPiece& moving, Vec2 dir, float maxDistance, const ConvexPiece& target,
                float& distance);
/// Splits a simple polygon (either winding, concave allowed) into triangles by ear clipping.
/// Returns false, leaving out untouched, when the polygon is degenerate or self-intersecting.
bool Triangulate(const std::vector<Vec2>& polygon, std::vector<std::array<Vec2, 3>>& out);

}  // namespace Geometry
}  // namespace Engine
