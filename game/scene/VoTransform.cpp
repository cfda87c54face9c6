/*
 * Each setter reads the node's current position or scale, swaps in the named components and writes
 * the whole vector back, so the other components keep the values they had at that moment. The
 * names with Local work relative to the parent, the plain X, Y and Z ones in world space.
 */
#include "game/scene/VoTransform.h"

#include "engine/core/Node.h"

namespace Game::Vo {

void VoTransform::SetLocalZ(Engine::Node* node, float z) {
    if (!node) return;
    Engine::Vec3 p = node->LocalPosition();
    node->SetLocalPosition({p.x, p.y, z});
}

void VoTransform::SetLocalX(Engine::Node* node, float x) {
    if (!node) return;
    Engine::Vec3 p = node->LocalPosition();
    node->SetLocalPosition({x, p.y, p.z});
}

void VoTransform::SetLocalY(Engine::Node* node, float y) {
    if (!node) return;
    Engine::Vec3 p = node->LocalPosition();
    node->SetLocalPosition({p.x, y, p.z});
}

// Both axes go out in a single write: from (1, 2, 3), x 5 and y 6 give (5, 6, 3).
void VoTransform::SetLocalXY(Engine::Node* node, float x, float y) {
    if (!node) return;
    node->SetLocalPosition({x, y, node->LocalPosition().z});
}

void VoTransform::SetX(Engine::Node* node, float x) {
    if (!node) return;
    Engine::Vec3 p = node->Position();
    node->SetPosition({x, p.y, p.z});
}

void VoTransform::SetY(Engine::Node* node, float y) {
    if (!node) return;
    Engine::Vec3 p = node->Position();
    node->SetPosition({p.x, y, p.z});
}

void VoTransform::SetZ(Engine::Node* node, float z) {
    if (!node) return;
    Engine::Vec3 p = node->Position();
    node->SetPosition({p.x, p.y, z});
}

void VoTransform::SetLocalScaleX(Engine::Node* node, float x) {
    if (!node) return;
    Engine::Vec3 s = node->LocalScale();
    node->SetLocalScale({x, s.y, s.z});
}

void VoTransform::SetLocalScaleY(Engine::Node* node, float y) {
    if (!node) return;
    Engine::Vec3 s = node->LocalScale();
    node->SetLocalScale({s.x, y, s.z});
}

void VoTransform::SetLocalScaleXY(Engine::Node* node, float x, float y) {
    if (!node) return;
    node->SetLocalScale({x, y, node->LocalScale().z});
}

// The fallback is 1 rather than 0, so a caller can multiply or divide by the result even without a
// node.
float VoTransform::GetLocalScaleY(const Engine::Node* node) {
    return node ? node->LocalScale().y : 1.0f;
}

void VoTransform::SetObjectActive(Engine::Node* node, bool active) {
    if (node) node->SetActive(active);
}

}  // namespace Game::Vo
