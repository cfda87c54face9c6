/*
 * Keeps a tree of depth nodes and turns it into z values, so that stacked items are drawn in the
 * right order. Each node holds four lists of children, two before it and two behind it, and the
 * room they take up on either side. Adding or removing a child corrects that thickness all the way
 * up, and Sort then walks down from a base node and spaces the children by it. Smaller z is nearer
 * the viewer. The nodes hold plain pointers to each other, so a node must leave its parent and
 * release its children before it goes away.
 */
#include "game/items/DepthSystem.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "game/core/Constants.h"

namespace Game::Items {
namespace {
constexpr float GAP = Const::ZAxisConst::ITEM_GAP;
bool IsFrontSide(DepthType t) {
    // Depends on the order of DepthType: the values 0 and 1 must be the two kinds whose children
    // Sort places before the parent.
    return int(t) < 2;
}
float SortY(const DepthSystem* n) {
    return n->item ? n->item->DepthSortY() : 0.0f;
}
}  // namespace

DepthSystem::DepthSystem(IDepthItem* owner, Engine::Node* node) : item(owner), transform(node) {}
DepthSystem::DepthSystem(Engine::Node* node) : transform(node) {}

std::vector<DepthSystem*>& DepthSystem::ListFor(DepthType type) {
    switch (type) {
        case DepthType::Front:
            return frontNodes;
        case DepthType::Ahead:
            return aheadNodes;
        case DepthType::Behind:
            return behindNodes;
        case DepthType::Back:
            break;
    }
    return backNodes;
}

void DepthSystem::AddThicknessUpwards(float t) {
    DepthSystem* c = this;
    // At each step the side is chosen by how the lower node hangs on the upper one, so a child
    // behind a node that itself sits in front adds to the grandparent's front.
    for (DepthSystem* a = parentNode; a; c = a, a = a->parentNode) {
        if (IsFrontSide(c->depthType))
            a->frontThickness += t;
        else
            a->backThickness += t;
    }
}

void DepthSystem::AddChildNode(DepthSystem* node, DepthType type, bool forceFront) {
    if (!node || node == this) return;
    if (node->parentNode == this && node->depthType == type) return;
    // Must happen before depthType is overwritten, because RemoveChildNode finds the list through
    // the old value.
    if (node->parentNode) node->parentNode->RemoveChildNode(node);
    node->depthType = type;
    node->SetBaseNode(baseNode);
    node->isForceFront = forceFront;
    node->parentNode = this;
    switch (type) {
        case DepthType::Front:
            // Forced nodes stay together at the end of the list, which Sort places nearest the
            // viewer. An ordinary node goes in before the first of them: a, b, F becomes a, b, c,
            // F.
            if (forceFront || frontForceFrontAmount == 0) {
                frontNodes.push_back(node);
            } else {
                auto it = std::find_if(frontNodes.begin(), frontNodes.end(),
                                       [](const DepthSystem* n) { return n->isForceFront; });
                frontNodes.insert(it, node);
            }
            if (forceFront) ++frontForceFrontAmount;
            break;
        case DepthType::Ahead:
            aheadNodes.push_back(node);
            break;
        case DepthType::Behind:
            behindNodes.push_back(node);
            break;
        case DepthType::Back:
            backNodes.push_back(node);
            break;
    }
    // Comes after parentNode is set, since the walk starts there. RemoveChildNode takes off the
    // same sum.
    node->AddThicknessUpwards(node->frontThickness + node->backThickness + GAP);
}

void DepthSystem::RemoveChildNode(DepthSystem* node) {
    if (!node) return;
    std::vector<DepthSystem*>& list = ListFor(node->depthType);
    auto it = std::find(list.begin(), list.end(), node);
    if (it == list.end()) return;  // not a child: nothing changes, the forced-front count included
    if (node->depthType == DepthType::Front && node->isForceFront) --frontForceFrontAmount;
    list.erase(it);
    // The removed node still names this parent, so the walk starts from it.
    node->AddThicknessUpwards(-(node->frontThickness + node->backThickness + GAP));
}

void DepthSystem::RemoveFromParent() {
    if (parentNode) parentNode->RemoveChildNode(this);
}

void DepthSystem::SetBaseNode(DepthSystem* root) {
    baseNode = root;
    for (auto* list : {&frontNodes, &aheadNodes, &behindNodes, &backNodes})
        for (DepthSystem* c : *list) c->SetBaseNode(root);
}

void DepthSystem::SortSelf(bool needUpdatePosition) {
    Engine::Node* n = transform.Get();
    // The sort starts from the z the node has now, or from the last depth when its node is gone.
    Sort(needUpdatePosition, n ? n->Position().z : depth);
}

void DepthSystem::SortBaseNode() {
    if (baseNode) baseNode->SortSelf(true);
}

void DepthSystem::SortChild(std::vector<DepthSystem*>& list) {
    const int count = int(list.size());
    // Orders by falling y, so 1, 3, 2 becomes 3, 2, 1. The strict comparison leaves equal items in
    // their former order, which keeps them from swapping between sorts.
    for (int i = 0; i <= count - 2; ++i)
        for (int j = count - 2; j >= i; --j)
            if (SortY(list[size_t(j)]) < SortY(list[size_t(j) + 1]))
                std::swap(list[size_t(j)], list[size_t(j) + 1]);
}

void DepthSystem::Sort(bool needUpdatePosition, float startDepth) {
    SortChild(aheadNodes);
    SortChild(behindNodes);
    auto frontSide = [&] {
        float d = 0;
        for (auto* list : {&aheadNodes, &frontNodes})
            for (DepthSystem* c : *list) {
                // Room is left for what hangs behind the child, then for what is in front of it.
                // With back 0.2 and front 0.3 it sits at -(0.2 + GAP), and the next one starts
                // from -(0.5 + GAP).
                d -= c->backThickness + GAP;
                c->Sort(needUpdatePosition, d);
                d -= c->frontThickness;
            }
    };
    // This node's z is written before either side is placed, so every child reads its parent's new
    // z even when the child's node is not a descendant of this node's.
    depth = startDepth;
    if (needUpdatePosition) {
        if (Engine::Node* n = transform.Get()) {
            // For a child, depth is a distance from its parent's world z; for a base node it is
            // the z itself.
            if (parentNode) {
                Engine::Node* pn = parentNode->transform.Get();
                Engine::Vec3 p = n->Position();
                n->SetPosition({p.x, p.y, (pn ? pn->Position().z : 0.0f) + depth});
            } else {
                Engine::Vec3 lp = n->LocalPosition();
                n->SetLocalPosition({lp.x, lp.y, startDepth});
            }
        }
    }
    frontSide();
    float d = 0;
    for (auto* list : {&behindNodes, &backNodes})
        for (auto it = list->rbegin(); it != list->rend(); ++it) {
            DepthSystem* c = *it;
            d += c->frontThickness + GAP;
            c->Sort(needUpdatePosition, d);
            d += c->backThickness;
        }
    // The hooks wait until the z values of this subtree are written. A child has had its own at
    // the end of its Sort and gets them again here, when its siblings are in place too.
    auto hooks = [](DepthSystem* n) {
        if (n->item) {
            n->item->UpdateFrontDepth();
            n->item->UpdateBackDepth();
        }
    };
    for (DepthSystem* c : aheadNodes) hooks(c);
    for (DepthSystem* c : frontNodes) hooks(c);
    hooks(this);
    for (auto it = behindNodes.rbegin(); it != behindNodes.rend(); ++it) hooks(*it);
    for (auto it = backNodes.rbegin(); it != backNodes.rend(); ++it) hooks(*it);
}

}  // namespace Game::Items
