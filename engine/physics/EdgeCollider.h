// An edge collider: an open chain of segments through points in node-local units, shifted by offset
// (ground outlines). It has no inside: it touches what its segments cross. Not a box.
#pragma once

#include <memory>
#include <vector>

#include "engine/physics/Collider.h"

namespace Engine {

class EdgeCollider final : public Collider {
public:
    /// Chain vertices in node-local units, before the offset. One point makes a point; none, no shape.
    const std::vector<Vec2>& Points() const { return points_; }
    void SetPoints(std::vector<Vec2> points);

    void BuildWorldPieces(const Affine& m, std::vector<ConvexPiece>& out) const override;
    std::unique_ptr<Component> Clone() const override;

private:
    std::vector<Vec2> points_;
};

}  // namespace Engine
