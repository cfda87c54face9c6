#include "engine/physics/DynamicTree.h"

#include <algorithm>
#include <cmath>

namespace Engine {

bool DynamicTree::SegmentTouches(const Aabb& box, Vec2 origin, Vec2 dir, float maxDistance) {
    // Slab test: the parameter range inside the x slab and inside the y slab must meet within
    // [0, maxDistance].
    float t0 = 0, t1 = maxDistance;
    const float o[2] = {origin.x, origin.y};
    const float d[2] = {dir.x, dir.y};
    const float lo[2] = {box.min.x, box.min.y};
    const float hi[2] = {box.max.x, box.max.y};
    for (int i = 0; i < 2; ++i) {
        if (std::fabs(d[i]) < 1e-12f) {
            if (o[i] < lo[i] || o[i] > hi[i]) return false;
            continue;
        }
        float inv = 1.0f / d[i];
        float a = (lo[i] - o[i]) * inv;
        float b = (hi[i] - o[i]) * inv;
        if (a > b) std::swap(a, b);
        t0 = std::max(t0, a);
        t1 = std::min(t1, b);
        if (t0 > t1) return false;
    }
    return true;
}

int DynamicTree::Allocate() {
    if (freeList_ == NONE) {
        nodes_.emplace_back();
        return int(nodes_.size()) - 1;
    }
    int id = freeList_;
    freeList_ = nodes_[id].parent;
    nodes_[id] = TreeNode{};
    return id;
}

void DynamicTree::Free(int id) {
    nodes_[id] = TreeNode{};
    nodes_[id].height = -1;
    nodes_[id].parent = freeList_;
    freeList_ = id;
}

int DynamicTree::Create(const Aabb& box, void* user) {
    int id = Allocate();
    nodes_[id].box = box.Expanded(margin);
    nodes_[id].user = user;
    nodes_[id].height = 0;
    InsertLeaf(id);
    ++leafCount_;
    return id;
}

void DynamicTree::Destroy(int leaf) {
    RemoveLeaf(leaf);
    Free(leaf);
    --leafCount_;
}

bool DynamicTree::Move(int leaf, const Aabb& box) {
    const Aabb& fat = nodes_[leaf].box;
    // Keep the leaf while its box stays inside the fat box and the fat box is not far too large for
    // it (a collider that shrank would otherwise keep finding distant neighbours).
    if (fat.Contains(box) && box.Expanded(4 * margin).Contains(fat)) return false;
    RemoveLeaf(leaf);
    nodes_[leaf].box = box.Expanded(margin);
    InsertLeaf(leaf);
    return true;
}

void DynamicTree::InsertLeaf(int leaf) {
    if (root_ == NONE) {
        root_ = leaf;
        nodes_[leaf].parent = NONE;
        return;
    }
    // Walk down towards the sibling whose pairing with the leaf adds the least perimeter.
    Aabb leafBox = nodes_[leaf].box;
    int index = root_;
    while (!nodes_[index].IsLeaf()) {
        const TreeNode& n = nodes_[index];
        float area = n.box.Perimeter();
        float combined = n.box.Union(leafBox).Perimeter();
        float here = 2 * combined;                // new parent above this node
        float inherited = 2 * (combined - area);  // growth every node below pays for
        auto descendCost = [&](int child) {
            const TreeNode& c = nodes_[child];
            float grown = c.box.Union(leafBox).Perimeter();
            return (c.IsLeaf() ? grown : grown - c.box.Perimeter()) + inherited;
        };
        float cost1 = descendCost(n.child1);
        float cost2 = descendCost(n.child2);
        if (here < cost1 && here < cost2) break;
        index = cost1 < cost2 ? n.child1 : n.child2;
    }
    int sibling = index;
    int oldParent = nodes_[sibling].parent;
    int parent = Allocate();
    nodes_[parent].parent = oldParent;
    nodes_[parent].box = nodes_[sibling].box.Union(leafBox);
    nodes_[parent].height = nodes_[sibling].height + 1;
    nodes_[parent].child1 = sibling;
    nodes_[parent].child2 = leaf;
    nodes_[sibling].parent = parent;
    nodes_[leaf].parent = parent;
    if (oldParent == NONE) {
        root_ = parent;
    } else if (nodes_[oldParent].child1 == sibling) {
        nodes_[oldParent].child1 = parent;
    } else {
        nodes_[oldParent].child2 = parent;
    }
    Refit(nodes_[leaf].parent);
}

void DynamicTree::RemoveLeaf(int leaf) {
    if (leaf == root_) {
        root_ = NONE;
        return;
    }
    int parent = nodes_[leaf].parent;
    int grand = nodes_[parent].parent;
    int sibling = nodes_[parent].child1 == leaf ? nodes_[parent].child2 : nodes_[parent].child1;
    if (grand == NONE) {
        root_ = sibling;
        nodes_[sibling].parent = NONE;
        Free(parent);
        return;
    }
    if (nodes_[grand].child1 == parent)
        nodes_[grand].child1 = sibling;
    else
        nodes_[grand].child2 = sibling;
    nodes_[sibling].parent = grand;
    Free(parent);
    Refit(grand);
}

void DynamicTree::Refit(int from) {
    for (int index = from; index != NONE;) {
        index = Balance(index);
        TreeNode& n = nodes_[index];
        n.height = 1 + std::max(nodes_[n.child1].height, nodes_[n.child2].height);
        n.box = nodes_[n.child1].box.Union(nodes_[n.child2].box);
        index = n.parent;
    }
}

// When one child of a is more than one level taller than the other, the taller child takes a's place
// and a adopts the taller child's shorter child: a rotation that keeps the tree's height logarithmic.
int DynamicTree::Balance(int a) {
    TreeNode& A = nodes_[a];
    if (A.IsLeaf() || A.height < 2) return a;
    int b = A.child1, c = A.child2;
    int diff = nodes_[c].height - nodes_[b].height;
    if (diff >= -1 && diff <= 1) return a;

    // Lift the taller child `up` above a.
    int up = diff > 1 ? c : b;
    TreeNode& U = nodes_[up];
    int f = U.child1, g = U.child2;

    U.parent = A.parent;
    A.parent = up;
    if (U.parent == NONE) {
        root_ = up;
    } else if (nodes_[U.parent].child1 == a) {
        nodes_[U.parent].child1 = up;
    } else {
        nodes_[U.parent].child2 = up;
    }
    // The taller grandchild stays under `up`; the shorter one moves under a.
    int keep = nodes_[f].height > nodes_[g].height ? f : g;
    int move = keep == f ? g : f;
    U.child1 = a;
    U.child2 = keep;
    if (diff > 1)
        A.child2 = move;
    else
        A.child1 = move;
    nodes_[move].parent = a;

    A.box = nodes_[A.child1].box.Union(nodes_[A.child2].box);
    A.height = 1 + std::max(nodes_[A.child1].height, nodes_[A.child2].height);
    U.box = A.box.Union(nodes_[keep].box);
    U.height = 1 + std::max(A.height, nodes_[keep].height);
    return up;
}

bool DynamicTree::Validate() const {
    if (root_ == NONE) return leafCount_ == 0;
    if (nodes_[root_].parent != NONE) return false;
    int leaves = 0;
    std::vector<int> stack{root_};
    while (!stack.empty()) {
        int id = stack.back();
        stack.pop_back();
        const TreeNode& n = nodes_[id];
        if (n.IsLeaf()) {
            if (n.height != 0) return false;
            ++leaves;
            continue;
        }
        const TreeNode& c1 = nodes_[n.child1];
        const TreeNode& c2 = nodes_[n.child2];
        if (c1.parent != id || c2.parent != id) return false;
        if (n.height != 1 + std::max(c1.height, c2.height)) return false;
        if (!n.box.Contains(c1.box) || !n.box.Contains(c2.box)) return false;
        stack.push_back(n.child1);
        stack.push_back(n.child2);
    }
    return leaves == leafCount_;
}

}  // namespace Engine
