/*
 * Stores a chain of points and turns it into world segments, adding the offset before the
 * transform.
 */
#include "engine/physics/EdgeCollider.h"

namespace Engine {
void EdgeCollider::SetPoints(std::vector<Vec2> points) {
    if (points == points_) return;
    points_ = std::move(points);
    ShapeChanged();
}

void EdgeCollider::BuildWorldPieces(const Affine& m, std::vector<ConvexPiece>& out) const {
    Vec2 o = Offset();
    // A lone point has no neighbour, so the loop below would emit nothing for it.
    if (points_.size() == 1) {
        out.push_back(ConvexPiece::Point(Geometry::Apply(m, points_[0] + o)));
        return;
    }
    // Writing i + 1 avoids unsigned wrap-around on an empty chain.
    for (size_t i = 0; i + 1 < points_.size(); ++i)
        out.push_back(
            ConvexPiece::Segment(Geometry::Apply(m, points_[i] + o), Geometry::Apply(m, points_[i + 1] + o)));
}

std::unique_ptr<Component> EdgeCollider::Clone() const {
    auto copy = std::make_unique<EdgeCollider>();
    CopyBaseTo(*copy);
    copy->points_ = points_;
    return copy;
}

}  // namespace Engine
