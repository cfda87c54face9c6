/*
 * Maps a rectangle through a node's transform into four world corners, which serve both the corner
 * query and the one parallelogram piece used for collision tests.
 */
#include "engine/physics/BoxCollider.h"

#include <cmath>

namespace Engine {
namespace {

// fabs keeps the corner order for negative sizes: offset (1, 0) and size (2, -4) give (0, -2), (2,
// -2), (2, 2), (0, 2) before m applies.
void Corners(const Affine& m, Vec2 offset, Vec2 size, Vec2 out[4]) {
    float hx = std::fabs(size.x) * 0.5f, hy = std::fabs(size.y) * 0.5f;
    out[0] = Geometry::Apply(m, {offset.x - hx, offset.y - hy});
    out[1] = Geometry::Apply(m, {offset.x + hx, offset.y - hy});
    out[2] = Geometry::Apply(m, {offset.x + hx, offset.y + hy});
    out[3] = Geometry::Apply(m, {offset.x - hx, offset.y + hy});
}

}  // namespace

void BoxCollider::SetSize(Vec2 size) {
    if (size == size_) return;
    size_ = size;
    ShapeChanged();
}

void BoxCollider::WorldCorners(Vec2 out[4]) const {
    Corners(GetNode()->LocalToWorld(), Offset(), size_, out);
}

void BoxCollider::BuildWorldPieces(const Affine& m, std::vector<ConvexPiece>& out) const {
    Vec2 c[4];
    Corners(m, Offset(), size_, c);
    out.push_back(ConvexPiece::Parallelogram(c[0], c[1], c[2], c[3]));
}

std::unique_ptr<Component> BoxCollider::Clone() const {
    auto copy = std::make_unique<BoxCollider>();
    CopyBaseTo(*copy);
    copy->size_ = size_;
    return copy;
}

}  // namespace Engine
