/*
 * Forwards each static query to the PhysicsWorld of the current World. Without a current World, or
 * when that World has no live physics registered, the answer is an empty list or an empty hit. The
 * single-hit forms run the full query and keep the front of its sorted list, so they save no work
 * over the list forms.
 */
#include "engine/physics/Physics2D.h"

#include "engine/physics/PhysicsWorld.h"

namespace Engine {
namespace {

// Looks up with Find rather than For, so a query does not create physics for a World as a side
// effect.
PhysicsWorld* Current() {
    World* w = World::Current();
    return w ? PhysicsWorld::Find(*w) : nullptr;
}

Hit2D First(const std::vector<Hit2D>& hits) {
    return hits.empty() ? Hit2D{} : hits.front();
}

}  // namespace

Hit2D Physics2D::OverlapPoint(Vec2 point, uint32_t layerMask) {
    return First(OverlapPointAll(point, layerMask));
}

std::vector<Hit2D> Physics2D::OverlapPointAll(Vec2 point, uint32_t layerMask) {
    PhysicsWorld* p = Current();
    return p ? p->OverlapPointAll(point, layerMask) : std::vector<Hit2D>{};
}

std::vector<Hit2D> Physics2D::OverlapBoxAll(Vec2 centre, Vec2 size, uint32_t layerMask) {
    PhysicsWorld* p = Current();
    return p ? p->OverlapBoxAll(centre, size, 0, layerMask) : std::vector<Hit2D>{};
}

std::vector<Hit2D> Physics2D::RaycastAll(Vec2 origin, Vec2 direction, float distance, uint32_t layerMask) {
    PhysicsWorld* p = Current();
    return p ? p->RaycastAll(origin, direction, distance, layerMask) : std::vector<Hit2D>{};
}

Hit2D Physics2D::Raycast(Vec2 origin, Vec2 direction, float distance, uint32_t layerMask) {
    return First(RaycastAll(origin, direction, distance, layerMask));
}

std::vector<Hit2D> Physics2D::BoxCastAll(Vec2 centre, Vec2 size, float angle, Vec2 direction, float distance,
                                         uint32_t layerMask) {
    PhysicsWorld* p = Current();
    return p ? p->BoxCastAll(centre, size, angle, direction, distance, layerMask) : std::vector<Hit2D>{};
}

}  // namespace Engine
