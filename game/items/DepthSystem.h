// One item's place in its layer's depth tree. Children are kept in four ordered lists by where they go
// relative to their parent (Front and Ahead over it, Behind and Back under it); thicknesses are kept
// incrementally so that one walk of the tree gives every node its z, each subtree a contiguous slab.
// The items build and attach their own nodes; the play scene owns the layer roots.
#pragma once

#include <vector>

#include "engine/core/Object.h"

namespace Engine {
class Node;
}

namespace Game::Items {

enum class DepthType { Front = 0, Ahead = 1, Behind = 2, Back = 3 };

/// What a depth node needs from the item that owns it.
class IDepthItem {
public:
    virtual ~IDepthItem() = default;
    /// The item's resting height (its saved record's y), used to order Ahead and Behind children.
    virtual float DepthSortY() const = 0;
    /// Called after the item's z is set, front hook first.
    virtual void UpdateFrontDepth() = 0;
    virtual void UpdateBackDepth() = 0;
};

class DepthSystem {
public:
    /// A node owned by an item (its node is the item's node).
    DepthSystem(IDepthItem* item, Engine::Node* transform);
    /// A layer root.
    explicit DepthSystem(Engine::Node* transform);

    IDepthItem* item = nullptr;
    Engine::Handle<Engine::Node> transform;
    DepthSystem* parentNode = nullptr;
    DepthSystem* baseNode = nullptr;
    std::vector<DepthSystem*> aheadNodes;
    std::vector<DepthSystem*> behindNodes;
    std::vector<DepthSystem*> frontNodes;
    std::vector<DepthSystem*> backNodes;
    DepthType depthType = DepthType::Behind;
    bool isForceFront = false;
    int frontForceFrontAmount = 0;
    float depth = 0;
    float frontThickness = 0;
    float backThickness = 0;

    void AddChildNode(DepthSystem* node, DepthType type, bool forceFront);
    void RemoveChildNode(DepthSystem* node);
    void RemoveFromParent();
    void SetBaseNode(DepthSystem* root);
    void SortSelf(bool needUpdatePosition);
    void SortBaseNode();
    void Sort(bool needUpdatePosition, float startDepth);
    static void SortChild(std::vector<DepthSystem*>& list);

private:
    void AddThicknessUpwards(float t);
    std::vector<DepthSystem*>& ListFor(DepthType type);
};

}  // namespace Game::Items

// The play scene builds the layer roots of the tree and names its types as its own.
namespace Game::Scene {
using Items::DepthSystem;
using Items::DepthType;
using Items::IDepthItem;
}  // namespace Game::Scene
