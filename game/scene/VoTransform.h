// Node helpers that change only the named parts of a node's position or scale, and do nothing when
// given no node.
#pragma once

namespace Engine {
class Node;
}

namespace Game::Vo {

class VoTransform {
public:
    static void SetLocalZ(Engine::Node* node, float z);
    static void SetLocalX(Engine::Node* node, float x);
    static void SetLocalY(Engine::Node* node, float y);
    static void SetLocalXY(Engine::Node* node, float x, float y);
    /// The same on the world position.
    static void SetX(Engine::Node* node, float x);
    static void SetY(Engine::Node* node, float y);
    static void SetZ(Engine::Node* node, float z);
    static void SetLocalScaleX(Engine::Node* node, float x);
    static void SetLocalScaleY(Engine::Node* node, float y);
    static void SetLocalScaleXY(Engine::Node* node, float x, float y);
    /// 1 for no node.
    static float GetLocalScaleY(const Engine::Node* node);
    static void SetObjectActive(Engine::Node* node, bool active);
};

}  // namespace Game::Vo
