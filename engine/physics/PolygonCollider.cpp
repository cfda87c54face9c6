/*
 * Turns an outline into triangles when the points are set, not when the shape is used.
 * Triangulation is tried first, and a fan over the convex hull takes its place when that fails.
 * World pieces are then the stored triangles mapped through the node's matrix, and a clone copies
 * them instead of triangulating again.
 */
#include "engine/physics/PolygonCollider.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"

namespace Engine {
namespace {

// Monotone-chain convex hull, counter-clockwise.
std::vector<Vec2> ConvexHull(std::vector<Vec2> p) {
    std::sort(p.begin(), p.end(), [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    p.erase(std::unique(p.begin(), p.end()), p.end());
    if (p.size() < 3) return p;
    std::vector<Vec2> h(2 * p.size());
    size_t k = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        while (k >= 2 && Vec2::Cross(h[k - 1] - h[k - 2], p[i] - h[k - 2]) <= 0) --k;
        h[k++] = p[i];
    }
    // The upper chain walks back from the second-last point; t stops it from popping points of the
    // finished lower chain.
    for (size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
        while (k >= t && Vec2::Cross(h[k - 1] - h[k - 2], p[i - 1] - h[k - 2]) <= 0) --k;
        h[k++] = p[i - 1];
    }
    // The walk back ends on the starting point again, so the last entry is dropped. Collinear
    // input leaves two points, which the caller treats as no area.
    h.resize(k - 1);
    return h;
}

}  // namespace

void PolygonCollider::SetPoints(std::vector<Vec2> points) {
    if (points == points_) return;
    points_ = std::move(points);
    triangles_.clear();
    if (!Geometry::Triangulate(points_, triangles_)) {
        std::vector<Vec2> hull = ConvexHull(points_);
        if (hull.size() >= 3) {
            Log::Warning("PolygonCollider: outline of " + std::to_string(points_.size()) +
                         " points crosses itself; using its convex hull");
            // A fan around hull[0]: five hull points give three triangles.
            for (size_t i = 1; i + 1 < hull.size(); ++i)
                triangles_.push_back({hull[0], hull[i], hull[i + 1]});
        } else if (!points_.empty()) {
            Log::Warning("PolygonCollider: outline of " + std::to_string(points_.size()) +
                         " points has no area; the collider has no shape");
        }
    }
    ShapeChanged();
}

void PolygonCollider::BuildWorldPieces(const Affine& m, std::vector<ConvexPiece>& out) const {
    // The offset is added before the matrix, so it turns and scales with the node.
    Vec2 o = Offset();
    for (const auto& t : triangles_)
        out.push_back(ConvexPiece::Triangle(Geometry::Apply(m, t[0] + o), Geometry::Apply(m, t[1] + o),
                                            Geometry::Apply(m, t[2] + o)));
}

std::unique_ptr<Component> PolygonCollider::Clone() const {
    auto copy = std::make_unique<PolygonCollider>();
    CopyBaseTo(*copy);
    copy->points_ = points_;
    copy->triangles_ = triangles_;
    return copy;
}

}  // namespace Engine
