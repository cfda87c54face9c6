// A box collider: a rectangle of size centred on offset, both in node-local units. Under a rotated
// parent with non-uniform scale its world shape is a parallelogram, and it is tested as one.
#pragma once

#include <memory>

#include "engine/physics/Collider.h"

namespace Engine {

class BoxCollider final : public Collider {
public:
    /// Width and height in node-local units (the sign is ignored).
    Vec2 Size() const { return size_; }
    void SetSize(Vec2 size);

    bool IsBox() const override { return true; }
    /// The four world corners under the node's current transform, in order around the box:
    /// (-x, -y), (+x, -y), (+x, +y), (-x, +y) of the local box.
    void WorldCorners(Vec2 out[4]) const;

    void BuildWorldPieces(const Affine& m, std::vector<ConvexPiece>& out) const override;
    std::unique_ptr<Component> Clone() const override;

private:
    Vec2 size_{1, 1};
};

}  // namespace Engine
