// Queries of the 2D physics of the current world. Every query takes a mask of node layers (bit n for
// layer n), includes trigger colliders, leaves out disabled colliders and colliders of inactive nodes
// or nodes waiting to be destroyed, and reads the transforms as they are at the moment of the call.
//
// Order of results: overlap queries and zero-direction casts report the colliders containing the
// point (or touching the box) by their node's world z, smallest first (nearest the viewer), ties by
// collider creation order. Directional casts report each collider once, at the distance where the ray
// or box first enters it, nearest first, ties by z then creation; a cast starting inside a collider
// hits it at distance 0.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider.h"

namespace Engine {

/// One result of a query.
struct Hit2D {
    Handle<Collider> collider;  ///< the collider hit
    Handle<Node> node;          ///< the collider's own node (never its body's node)
    Vec2 point;          ///< world point: where a ray enters (the origin when it starts inside), the query
                         ///< point of point probes, the cast box's centre at first contact for box casts
    float distance = 0;  ///< world units along the cast direction; 0 for overlaps and zero directions
    explicit operator bool() const { return bool(collider); }
};

struct Physics2D {
    static constexpr uint32_t ALL_LAYERS = 0xFFFFFFFFu;
    /// Mask of a single layer (layers outside 0..31 match nothing).
    static constexpr uint32_t LayerMask(int layer) { return layer >= 0 && layer < 32 ? 1u << layer : 0u; }

    /// The front-most collider containing the world point, or an empty hit.
    static Hit2D OverlapPoint(Vec2 point, uint32_t layerMask = ALL_LAYERS);
    /// Every collider containing the world point, front-most first.
    static std::vector<Hit2D> OverlapPointAll(Vec2 point, uint32_t layerMask = ALL_LAYERS);
    /// Every collider touching the axis-aligned box of size (world units) around centre.
    static std::vector<Hit2D> OverlapBoxAll(Vec2 centre, Vec2 size, uint32_t layerMask = ALL_LAYERS);

    /// Ray from origin along direction (normalised here) over distance world units. A zero direction
    /// is a point probe: the colliders containing origin, as OverlapPointAll (distance then unused).
    static std::vector<Hit2D> RaycastAll(Vec2 origin, Vec2 direction, float distance,
                                         uint32_t layerMask = ALL_LAYERS);
    /// The first result of RaycastAll, or an empty hit.
    static Hit2D Raycast(Vec2 origin, Vec2 direction, float distance, uint32_t layerMask = ALL_LAYERS);

    /// A box of size (world units) around centre, turned by angle degrees, moved along direction over
    /// distance. A zero direction is an overlap of the box where it stands.
    static std::vector<Hit2D> BoxCastAll(Vec2 centre, Vec2 size, float angle, Vec2 direction, float distance,
                                         uint32_t layerMask = ALL_LAYERS);
};

}  // namespace Engine
