// The 2D physics of one world: its registered colliders, the broad phase, the trigger contacts and
// the queries behind Physics2D. Created with the first collider of a world; it installs the trigger
// step in the world's Physics stage and lives as long as the world.
//
// Trigger contacts. A pair of colliders is in contact while both are enabled, on effectively active
// nodes not waiting for destruction, their world shapes overlap (touching counts), at least one is a
// trigger, at least one belongs to a body, and they do not belong to the same body; every layer pair
// takes part. For a contact (A, B), the components of A's node and, if different, of A's body node are
// told with B as the other collider, and symmetrically for B. Only components on effectively active
// nodes are told; those of a node being destroyed are, as its tree is whole until the exits are out.
//
// One step per frame, on the transforms as they are: pairs that separated or stopped qualifying end
// (exits, in the order the contacts began), then new contacts begin (enters, ordered by the older
// collider's creation, then the other's; the older collider's side is told first). A state change of a
// collider ends its contacts at once, with exits delivered from inside the call that made the change.
// Handlers may destroy, disable, move or create colliders: every callback is checked against the
// colliders still alive.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/World.h"
#include "engine/physics/DynamicTree.h"
#include "engine/physics/Physics2D.h"

namespace Engine {

/// Two colliders whose fat boxes overlap and that may make a contact (internal to the physics).
struct ContactPair {
    Collider* a = nullptr;  ///< the older collider (smaller creation sequence)
    Collider* b = nullptr;
    bool touching = false;
    bool toldA = false;  ///< a's side has been told the enter of the current contact
    bool toldB = false;
    uint64_t contactSeq = 0;  ///< when the current contact began (0: not touching)
    uint32_t versionA = 0;    ///< shape versions at the last overlap test
    uint32_t versionB = 0;
    bool tested = false;
};

class PhysicsWorld {
public:
    /// The physics of world, created (with its step hook) on first use.
    static PhysicsWorld& For(World& world);
    /// The physics of world, or nullptr when it has none yet.
    static PhysicsWorld* Find(const World& world);

    ~PhysicsWorld();
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// The trigger step (the world's Physics stage calls it once per frame).
    void Step();

    std::vector<Hit2D> OverlapPointAll(Vec2 point, uint32_t layerMask);
    std::vector<Hit2D> OverlapBoxAll(Vec2 centre, Vec2 size, float angle, uint32_t layerMask);
    std::vector<Hit2D> RaycastAll(Vec2 origin, Vec2 direction, float distance, uint32_t layerMask);
    std::vector<Hit2D> BoxCastAll(Vec2 centre, Vec2 size, float angle, Vec2 direction, float distance,
                                  uint32_t layerMask);

    /// Registered colliders (on effectively active nodes).
    size_t ColliderCount() const { return colliders_.size(); }
    /// Pairs the broad phase keeps (touching or not).
    size_t PairCount() const { return pairs_.size(); }
    /// Contacts now.
    size_t ContactCount() const;
    bool AreTouching(const Collider* x, const Collider* y) const;
    const DynamicTree& Tree() const { return tree_; }

private:
    friend class Collider;
    struct PairKey {
        uint64_t lo, hi;
        bool operator==(const PairKey&) const = default;
    };
    struct PairKeyHash {
        size_t operator()(const PairKey& k) const noexcept {
            return size_t(k.lo * 0x9E3779B97F4A7C15ull ^ k.hi);
        }
    };
    /// What an exit callback needs, taken before the pair is forgotten.
    struct Ending {
        Handle<Collider> a, b;
        Handle<Node> bodyA, bodyB;
        bool toldA, toldB;
        uint64_t contactSeq;
    };

    PhysicsWorld() = default;
    void Add(Collider* c);
    void Remove(Collider* c);
    /// Removal without callbacks (a collider destroyed without being disabled first).
    void Detach(Collider* c);
    void EndContacts(Collider* c);
    /// Brings every registered collider's world shape, body and broad-phase leaf up to date.
    void Refresh(bool forStep);
    bool Eligible(const Collider* c, uint32_t layerMask) const;
    static bool MayPair(const Collider* x, const Collider* y);
    static bool ShapesOverlap(const Collider* x, const Collider* y);
    void CreatePair(Collider* x, Collider* y);
    Ending Forget(ContactPair* p);
    void DeliverEnding(const Ending& e);
    void Tell(const Handle<Collider>& receiver, const Handle<Collider>& other, const Handle<Node>& body,
              bool enter);

    std::vector<Collider*> colliders_;
    DynamicTree tree_;
    std::unordered_map<PairKey, ContactPair, PairKeyHash> pairs_;
    uint64_t nextContactSeq_ = 1;
    int delivering_ = 0;  // callbacks in progress: a step requested from a handler is skipped
};

}  // namespace Engine
