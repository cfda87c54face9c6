// Broad phase: a balanced tree of enlarged ("fat") axis-aligned boxes, one leaf per collider. A leaf
// is only re-inserted when its collider's box leaves the fat box, so colliders that stay put cost
// nothing, and overlap and ray queries visit only the branches whose boxes they touch.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/physics/Geometry.h"

namespace Engine {

class DynamicTree {
public:
    static constexpr int NONE = -1;

    /// How far a leaf's fat box reaches beyond its collider's box, in world units.
    float margin = 0.1f;

    /// Adds a leaf for box; user is handed back by the queries. Returns the leaf's id.
    int Create(const Aabb& box, void* user);
    void Destroy(int leaf);
    /// Updates a leaf to box. Returns true when the fat box changed (the leaf was re-inserted).
    bool Move(int leaf, const Aabb& box);

    const Aabb& FatBox(int leaf) const { return nodes_[leaf].box; }
    void* User(int leaf) const { return nodes_[leaf].user; }
    int LeafCount() const { return leafCount_; }
    /// Height of the tree (0: one leaf or empty).
    int Height() const { return root_ == NONE ? 0 : nodes_[root_].height; }
    /// Checks parent links, heights and enclosing boxes (tests).
    bool Validate() const;

    /// Calls visit(leaf) for every leaf whose fat box overlaps box; visit returns false to stop.
    template <class F>
    void Query(const Aabb& box, F&& visit) const {
        Stack stack;
        stack.Push(root_);
        while (!stack.Empty()) {
            int id = stack.Pop();
            if (id == NONE) continue;
            const TreeNode& n = nodes_[id];
            if (!n.box.Overlaps(box)) continue;
            if (n.IsLeaf()) {
                if (!visit(id)) return;
            } else {
                stack.Push(n.child1);
                stack.Push(n.child2);
            }
        }
    }

    /// Calls visit(leaf) for every leaf whose fat box the segment origin + dir * [0, maxDistance]
    /// touches (dir need not be normalised; maxDistance is in units of dir).
    template <class F>
    void RayCast(Vec2 origin, Vec2 dir, float maxDistance, F&& visit) const {
        Stack stack;
        stack.Push(root_);
        while (!stack.Empty()) {
            int id = stack.Pop();
            if (id == NONE) continue;
            const TreeNode& n = nodes_[id];
            if (!SegmentTouches(n.box, origin, dir, maxDistance)) continue;
            if (n.IsLeaf()) {
                if (!visit(id)) return;
            } else {
                stack.Push(n.child1);
                stack.Push(n.child2);
            }
        }
    }

private:
    struct TreeNode {
        Aabb box;
        void* user = nullptr;
        int parent = NONE;  // also the free-list link of unused nodes
        int child1 = NONE;
        int child2 = NONE;
        int height = 0;  // leaf 0, unused -1
        bool IsLeaf() const { return child1 == NONE; }
    };

    // Depth-first stack without heap use for trees of ordinary height.
    class Stack {
    public:
        void Push(int v) {
            if (size_ < INLINE)
                inline_[size_] = v;
            else
                more_.push_back(v);
            ++size_;
        }
        int Pop() {
            --size_;
            if (size_ < INLINE) return inline_[size_];
            int v = more_.back();
            more_.pop_back();
            return v;
        }
        bool Empty() const { return size_ == 0; }

    private:
        static constexpr int INLINE = 64;
        int inline_[INLINE];
        int size_ = 0;
        std::vector<int> more_;
    };

    static bool SegmentTouches(const Aabb& box, Vec2 origin, Vec2 dir, float maxDistance);
    int Allocate();
    void Free(int id);
    void InsertLeaf(int leaf);
    void RemoveLeaf(int leaf);
    int Balance(int a);
    void Refit(int from);

    std::vector<TreeNode> nodes_;
    int root_ = NONE;
    int freeList_ = NONE;
    int leafCount_ = 0;
};

}  // namespace Engine
