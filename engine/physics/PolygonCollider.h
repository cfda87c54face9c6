// A polygon collider: one simple outline (either winding, concave allowed) in node-local units,
// shifted by offset. It takes part in contacts and queries like a box but is not a box.
#pragma once

#include <array>
#include <memory>
#include <vector>

#include "engine/physics/Collider.h"

namespace Engine {

class PolygonCollider final : public Collider {
public:
    /// Outline vertices in node-local units, before the offset.
    const std::vector<Vec2>& Points() const { return points_; }
    /// An outline that crosses itself is logged and replaced by its convex hull; fewer than three
    /// distinct points make an empty shape (in no contact and no query).
    void SetPoints(std::vector<Vec2> points);

    void BuildWorldPieces(const Affine& m, std::vector<ConvexPiece>& out) const override;
    std::unique_ptr<Component> Clone() const override;

private:
    std::vector<Vec2> points_;
    std::vector<std::array<Vec2, 3>> triangles_;  // local, before the offset
};

}  // namespace Engine
