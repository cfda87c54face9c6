/*
 * Keeps colliders in a box tree, tells trigger contacts as they begin and end, and answers spatial
 * queries. Both Step and the queries start with Refresh, which rebuilds the world pieces of
 * colliders whose matrix or shape changed and updates their leaves. Step then pairs colliders with
 * overlapping fat boxes, tests the pairs exactly and calls handlers only after its bookkeeping,
 * since handlers may remove colliders or run queries. Pairs live in one map and are also listed by
 * pointer in both colliders, so they must be dropped through Forget. Queries leave contacts alone.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <tuple>

#include "engine/core/Log.h"
#include "engine/physics/Rigidbody2D.h"

namespace Engine {
namespace {

// Weak pointers, so the registry does not keep physics alive after its World has dropped the hook
// that owns it.
std::unordered_map<const World*, std::weak_ptr<PhysicsWorld>>& Registry() {
    static std::unordered_map<const World*, std::weak_ptr<PhysicsWorld>> r;
    return r;
}

bool Finite(Vec2 v) {
    return std::isfinite(v.x) && std::isfinite(v.y);
}

bool FiniteBox(const Aabb& b) {
    return Finite(b.min) && Finite(b.max);
}

// Casts further than this are treated as unbounded (keeps the arithmetic finite).
constexpr float MAX_CAST_DISTANCE = 1e18f;

// A hit together with its sort keys, read once when it is recorded so that sorting need not go
// back to the collider.
struct Found {
    float distance;
    float z;
    uint64_t seq;
    Hit2D hit;
};

void Record(std::vector<Found>& out, Collider* c, Vec2 point, float distance) {
    Found f{distance, c->GetNode()->Position().z, c->CreationSeq(), {}};
    f.hit.collider = c;
    f.hit.node = c->GetNode();
    f.hit.point = point;
    f.hit.distance = distance;
    out.push_back(std::move(f));
}

// The creation number breaks the last tie, so the order is repeatable although std::sort is not
// stable. For hits (distance 2, z 5), (2, 1) and (1, 9), sorting by distance gives z 9, 1, 5;
// without it the order is z 1, 5, 9.
std::vector<Hit2D> Sorted(std::vector<Found>& found, bool byDistance) {
    std::sort(found.begin(), found.end(), [byDistance](const Found& x, const Found& y) {
        if (byDistance && x.distance != y.distance) return x.distance < y.distance;
        if (x.z != y.z) return x.z < y.z;
        return x.seq < y.seq;
    });
    std::vector<Hit2D> hits;
    hits.reserve(found.size());
    for (Found& f : found) hits.push_back(std::move(f.hit));
    return hits;
}

// Negative sizes count by their magnitude. The corners go around the box in order, as
// Parallelogram requires. Size (4, 2) turned by 90 degrees about the origin takes corner (-2, -1)
// to (1, -2), up to rounding.
ConvexPiece CastBox(Vec2 centre, Vec2 size, float angle) {
    float hx = std::fabs(size.x) * 0.5f, hy = std::fabs(size.y) * 0.5f;
    float a = angle * DEG2RAD;
    float c = std::cos(a), s = std::sin(a);
    auto at = [&](float x, float y) { return Vec2{centre.x + c * x - s * y, centre.y + s * x + c * y}; };
    return ConvexPiece::Parallelogram(at(-hx, -hy), at(hx, -hy), at(hx, hy), at(-hx, hy));
}

// Fills the hole with the last entry, so the list keeps no order. An absent pointer is ignored.
void RemoveFrom(std::vector<ContactPair*>& list, ContactPair* p) {
    auto it = std::find(list.begin(), list.end(), p);
    if (it == list.end()) return;
    *it = list.back();
    list.pop_back();
}

}  // namespace

PhysicsWorld& PhysicsWorld::For(World& world) {
    auto& reg = Registry();
    auto it = reg.find(&world);
    if (it != reg.end())
        if (auto live = it->second.lock()) return *live;
    // Forget worlds that are gone (a new world may reuse an old one's address).
    for (auto i = reg.begin(); i != reg.end();) i = i->second.expired() ? reg.erase(i) : std::next(i);
    // The hook's lambda holds a copy of this shared pointer, which is why the reference returned
    // below stays valid after the local one is gone.
    std::shared_ptr<PhysicsWorld> physics(new PhysicsWorld());
    // The hook owns the physics: it lives exactly as long as the world's hooks, after its nodes.
    world.AddStageHook(FrameStage::Physics, [physics] { physics->Step(); });
    reg[&world] = physics;
    return *physics;
}

PhysicsWorld* PhysicsWorld::Find(const World& world) {
    auto& reg = Registry();
    auto it = reg.find(&world);
    if (it == reg.end()) return nullptr;
    return it->second.lock().get();  // the world's hook keeps it alive
}

// Colliders may outlive the physics, so each is cut loose from the registry, the tree and the pair
// map that go away with it. No exits are told here.
PhysicsWorld::~PhysicsWorld() {
    for (Collider* c : colliders_) {
        c->world_ = nullptr;
        c->registryIndex_ = -1;
        c->proxy_ = -1;
        c->pairs_.clear();
    }
}

// ---- registry ----

void PhysicsWorld::Add(Collider* c) {
    // A collider belongs to one physics world at a time; adding it again, here or to another one,
    // changes nothing until it is detached.
    if (c->world_) return;
    c->world_ = this;
    c->registryIndex_ = int(colliders_.size());
    colliders_.push_back(c);
    c->proxy_ = -1;  // the leaf is made at the next refresh, from the transform of that moment
    c->shapeDirty_ = true;
    c->needsPairSearch_ = true;
    c->bodyDirty_ = true;
}

// Takes the collider out without telling anyone: the endings that Forget returns are dropped. Use
// Remove when the exits must be heard.
void PhysicsWorld::Detach(Collider* c) {
    if (c->world_ != this) return;
    if (c->proxy_ >= 0) tree_.Destroy(c->proxy_);
    c->proxy_ = -1;
    // The last collider moves into the freed slot and takes over its index: removing index 1 of 5
    // puts number 4 at 1. The index of c is reset only afterwards, because when c is itself the
    // last one this step writes to c.
    int i = c->registryIndex_;
    colliders_[i] = colliders_.back();
    colliders_[i]->registryIndex_ = i;
    colliders_.pop_back();
    c->world_ = nullptr;
    c->registryIndex_ = -1;
    // Forget edits c->pairs_, so the loop needs a copy.
    std::vector<ContactPair*> pairs = c->pairs_;
    for (ContactPair* p : pairs) Forget(p);
}

void PhysicsWorld::Remove(Collider* c) {
    if (c->world_ != this) return;
    // Bookkeeping first, callbacks last: a handler may register the collider again.
    std::vector<ContactPair*> pairs = c->pairs_;
    // Touching pairs are forgotten here to keep their endings; Detach drops the rest, which have
    // no exit to tell.
    std::vector<Ending> endings;
    for (ContactPair* p : pairs)
        if (p->touching) endings.push_back(Forget(p));
    Detach(c);
    std::sort(endings.begin(), endings.end(),
              [](const Ending& x, const Ending& y) { return x.contactSeq < y.contactSeq; });
    for (const Ending& e : endings) DeliverEnding(e);
}

// Drops the collider's pairs and tells the exits, but leaves it registered with its leaf in the
// tree. The pair list is copied because Forget shrinks it, and delivery waits until the last pair
// is gone.
void PhysicsWorld::EndContacts(Collider* c) {
    if (c->pairs_.empty()) return;
    std::vector<ContactPair*> pairs = c->pairs_;
    std::vector<Ending> endings;
    for (ContactPair* p : pairs) {
        if (p->touching)
            endings.push_back(Forget(p));
        else
            Forget(p);
    }
    std::sort(endings.begin(), endings.end(),
              [](const Ending& x, const Ending& y) { return x.contactSeq < y.contactSeq; });
    for (const Ending& e : endings) DeliverEnding(e);
}

// Unlinks the pair from both colliders before erasing it, since their lists hold raw pointers to
// the map entry. What the exit needs is copied out first; p is dangling after this call. The told
// flags are masked by touching, so a pair that was merely near yields an ending nobody hears.
PhysicsWorld::Ending PhysicsWorld::Forget(ContactPair* p) {
    Ending e{p->a,         p->b, p->a->body_, p->b->body_, p->touching && p->toldA, p->touching && p->toldB,
             p->contactSeq};
    RemoveFrom(p->a->pairs_, p);
    RemoveFrom(p->b->pairs_, p);
    pairs_.erase(PairKey{p->a->seq_, p->b->seq_});
    return e;
}

// ---- callbacks ----

void PhysicsWorld::DeliverEnding(const Ending& e) {
    // A counter rather than a flag, because a handler may remove another collider and so nest a
    // delivery inside this one. Only sides that were told of the enter are told of the exit.
    ++delivering_;
    if (e.toldA) Tell(e.a, e.b, e.bodyA, false);
    if (e.toldB) Tell(e.b, e.a, e.bodyB, false);
    --delivering_;
}

// Tells the components on the receiver's node, then those on its body's node. Handlers may destroy
// anything, so the parties are passed as handles and resolved again before each call.
void PhysicsWorld::Tell(const Handle<Collider>& receiver, const Handle<Collider>& other,
                        const Handle<Node>& body, bool enter) {
    Collider* r = receiver.Get();
    if (!r || !other) return;
    Node* own = r->GetNode();
    // The targets are gathered before the first call, so a handler that adds or removes components
    // cannot disturb the iteration.
    std::vector<Handle<Component>> targets;
    for (Component* c : own->Components()) targets.emplace_back(c);
    Node* bodyNode = body.Get();
    // A collider sitting on its body's own node must not be told twice.
    if (bodyNode && bodyNode != own)
        for (Component* c : bodyNode->Components()) targets.emplace_back(c);
    for (const Handle<Component>& h : targets) {
        Component* c = h.Get();
        // Inactive nodes hear nothing; a node being destroyed is still whole and hears its exits.
        if (!c || c->IsDestroyPending() || !c->GetNode()->ActiveInHierarchy()) continue;
        Collider* o = other.Get();
        if (!o) return;  // destroyed by an earlier handler: nothing left to report
        if (enter)
            c->OnTriggerEnter(o);
        else
            c->OnTriggerExit(o);
    }
}

// ---- step ----

void PhysicsWorld::Refresh(bool forStep) {
    // Brings bodies, pieces and leaves up to date with the current transforms. Queries call it
    // too, so needsPairSearch_ may be raised between steps; it stays raised until Step takes it.
    for (Collider* c : colliders_) {
        Node* n = c->GetNode();
        if (c->bodyDirty_) {
            c->body_ = Rigidbody2D::FindBodyNode(n);
            c->bodyDirty_ = false;
        }
        const Affine& m = n->LocalToWorld();
        const float now[6] = {m.m[0][0], m.m[0][1], m.m[1][0], m.m[1][1], m.t.x, m.t.y};
        // The bitwise comparison lets an unchanged matrix holding NaN count as unchanged, where
        // comparing floats would rebuild it on each refresh.
        if (c->shapeDirty_ || c->proxy_ < 0 || std::memcmp(now, c->cachedMatrix_, sizeof now) != 0) {
            std::memcpy(c->cachedMatrix_, now, sizeof now);
            c->shapeDirty_ = false;
            c->pieces_.clear();
            c->BuildWorldPieces(m, c->pieces_);
            // A collider without pieces still gets a leaf, a point box at its node's position.
            Aabb box{{m.t.x, m.t.y}, {m.t.x, m.t.y}};
            if (!c->pieces_.empty()) {
                box = c->pieces_[0].Bounds();
                for (size_t i = 1; i < c->pieces_.size(); ++i) box = box.Union(c->pieces_[i].Bounds());
            }
            if (!FiniteBox(box)) {
                // A broken transform (infinite or undefined values) gives no shape rather than a
                // box that would spoil the tree for everyone else.
                if (!c->badTransformLogged_)
                    Log::Warning("Physics: collider on '" + n->Path() +
                                 "' has a non-finite transform; ignored");
                c->badTransformLogged_ = true;
                c->pieces_.clear();
                box = {{0, 0}, {0, 0}};
            } else {
                c->badTransformLogged_ = false;
            }
            c->aabb_ = box;
            // Pairs remember the version they were tested with, so raising it makes Step test them
            // again.
            ++c->shapeVersion_;
            if (c->proxy_ < 0) {
                c->proxy_ = tree_.Create(box, c);
                c->needsPairSearch_ = true;
            } else if (tree_.Move(c->proxy_, box)) {
                c->needsPairSearch_ = true;
            }
        }
        // Fixed once per step, so pairing and the end test below see the same answer for a
        // collider. Having no pieces counts as not alive, which ends the contacts of a collider
        // whose transform broke.
        if (forStep)
            c->stepAlive_ = c->enabled_ && !c->IsDestroyPending() && n->ActiveInHierarchy() &&
                            !n->IsDestroyPendingInHierarchy() && !c->pieces_.empty();
    }
}

// A pair needs at least one trigger and at least one body, and the two bodies must differ. Two
// colliders of the same body never pair, nor do two without a body; a body's collider and a
// bodiless trigger do. Step asks when it creates a pair and does not ask again while the pair
// lives.
bool PhysicsWorld::MayPair(const Collider* x, const Collider* y) {
    if (!x->isTrigger_ && !y->isTrigger_) return false;
    Node* bx = x->body_.Get();
    Node* by = y->body_.Get();
    if (!bx && !by) return false;
    return bx != by;
}

bool PhysicsWorld::ShapesOverlap(const Collider* x, const Collider* y) {
    // Cheap box tests come first, for the whole collider and then per piece. Only one side is
    // widened by the slop, so the gap allowed is one slop, not two.
    if (!x->aabb_.Expanded(Geometry::CONTACT_SLOP).Overlaps(y->aabb_)) return false;
    for (const ConvexPiece& a : x->pieces_) {
        Aabb ba = a.Bounds().Expanded(Geometry::CONTACT_SLOP);
        for (const ConvexPiece& b : y->pieces_)
            if (ba.Overlaps(b.Bounds()) && Geometry::Overlap(a, b)) return true;
    }
    return false;
}

void PhysicsWorld::CreatePair(Collider* x, Collider* y) {
    // The older collider becomes a, which gives a pair one key whichever side found it. When both
    // colliders search in the same step, the second attempt finds the entry and stops.
    if (y->seq_ < x->seq_) std::swap(x, y);
    PairKey key{x->seq_, y->seq_};
    auto [it, inserted] = pairs_.try_emplace(key);
    if (!inserted) return;
    ContactPair& p = it->second;
    p.a = x;
    p.b = y;
    x->pairs_.push_back(&p);
    y->pairs_.push_back(&p);
}

void PhysicsWorld::Step() {
    if (delivering_ > 0) return;  // asked for from inside a callback: the next frame's step will do
    Refresh(true);

    // New pairs for colliders that appeared, restarted or left their fat box.
    for (size_t i = 0; i < colliders_.size(); ++i) {
        Collider* c = colliders_[i];
        if (!c->needsPairSearch_) continue;
        c->needsPairSearch_ = false;
        if (!c->stepAlive_) continue;
        // The search uses the fat box, so a collider moving within it needs no new search: its
        // possible partners are already paired.
        tree_.Query(tree_.FatBox(c->proxy_), [&](int leaf) {
            auto* o = static_cast<Collider*>(tree_.User(leaf));
            if (o != c && o->stepAlive_ && MayPair(c, o)) CreatePair(c, o);
            return true;
        });
    }

    // Which contacts end and which begin.
    std::vector<Ending> exits;
    std::vector<PairKey> enters;
    // Collected first, because Forget erases from pairs_ and would invalidate the iterator of the
    // loop below.
    std::vector<ContactPair*> gone;
    for (auto& [key, p] : pairs_) {
        // Pairs last while the fat boxes overlap, even without contact. The search runs only for
        // flagged colliders, so dropping a pair sooner could lose a later touch.
        bool keep = p.a->stepAlive_ && p.b->stepAlive_ &&
                    tree_.FatBox(p.a->proxy_).Overlaps(tree_.FatBox(p.b->proxy_));
        if (!keep) {
            gone.push_back(&p);
            continue;
        }
        // Neither shape has changed since the last test, so its result still stands and resting
        // pairs cost no geometry.
        if (p.tested && p.versionA == p.a->shapeVersion_ && p.versionB == p.b->shapeVersion_) continue;
        p.tested = true;
        p.versionA = p.a->shapeVersion_;
        p.versionB = p.b->shapeVersion_;
        bool touching = ShapesOverlap(p.a, p.b);
        if (touching && !p.touching) {
            p.touching = true;
            p.toldA = p.toldB = false;
            enters.push_back(key);
        } else if (!touching && p.touching) {
            // The pair stays in the map for a later touch; only the contact ends, so its state is
            // copied out and then reset.
            exits.push_back({p.a, p.b, p.a->body_, p.b->body_, p.toldA, p.toldB, p.contactSeq});
            p.touching = false;
            p.toldA = p.toldB = false;
            p.contactSeq = 0;
        }
    }
    for (ContactPair* p : gone) {
        Ending e = Forget(p);
        if (e.toldA || e.toldB) exits.push_back(e);
    }

    // Exits first, in the order their contacts began; then enters by (older, newer) collider.
    std::sort(exits.begin(), exits.end(),
              [](const Ending& x, const Ending& y) { return x.contactSeq < y.contactSeq; });
    std::sort(enters.begin(), enters.end(),
              [](const PairKey& x, const PairKey& y) { return std::tie(x.lo, x.hi) < std::tie(y.lo, y.hi); });
    // Contacts begun in this step count as begun in the order they are told.
    for (const PairKey& key : enters) pairs_.find(key)->second.contactSeq = nextContactSeq_++;
    // From here on handlers run and may erase pairs, so the loops walk local lists and look up
    // each pair by key instead of keeping a reference.
    ++delivering_;
    for (const Ending& e : exits) DeliverEnding(e);
    for (const PairKey& key : enters) {
        auto it = pairs_.find(key);
        // An earlier handler may have ended this contact before it was told; then neither side
        // hears of it.
        if (it == pairs_.end() || !it->second.touching) continue;
        uint64_t seq = it->second.contactSeq;
        // Set before the call, so that a handler removing a collider during its own enter still
        // gets the matching exit. Side b, not yet told, then hears neither.
        it->second.toldA = true;
        Handle<Collider> a = it->second.a, b = it->second.b;
        Handle<Node> bodyA = it->second.a->body_, bodyB = it->second.b->body_;
        Tell(a, b, bodyA, true);
        it = pairs_.find(key);  // a handler may have ended the contact
        if (it == pairs_.end() || it->second.contactSeq != seq) continue;
        it->second.toldB = true;
        Tell(b, a, bodyB, true);
    }
    --delivering_;
}

size_t PhysicsWorld::ContactCount() const {
    size_t n = 0;
    // The map also holds pairs that are near but not in contact, so its size is not the answer.
    for (const auto& [key, p] : pairs_) n += p.touching ? 1 : 0;
    return n;
}

bool PhysicsWorld::AreTouching(const Collider* x, const Collider* y) const {
    // Null gives false. The key is ordered lower number first, as in CreatePair, so the arguments
    // may come in either order. The answer is the state left by the last step, not a fresh
    // geometry test.
    if (!x || !y) return false;
    PairKey key{std::min(x->seq_, y->seq_), std::max(x->seq_, y->seq_)};
    auto it = pairs_.find(key);
    return it != pairs_.end() && it->second.touching;
}

// ---- queries ----

bool PhysicsWorld::Eligible(const Collider* c, uint32_t layerMask) const {
    // Reads the state at the moment of the call rather than stepAlive_, which dates from the last
    // step. A layer outside 0..31 has an empty mask and so matches no query, not even one for all
    // layers.
    const Node* n = c->GetNode();
    return c->enabled_ && !c->IsDestroyPending() && n->ActiveInHierarchy() &&
           !n->IsDestroyPendingInHierarchy() && (layerMask & Physics2D::LayerMask(n->Layer())) != 0;
}

std::vector<Hit2D> PhysicsWorld::OverlapPointAll(Vec2 point, uint32_t layerMask) {
    if (!Finite(point)) return {};
    Refresh(false);
    std::vector<Found> found;
    // Widened by the slop so that a point just outside a box still reaches the exact test.
    Aabb probe = Aabb{point, point}.Expanded(Geometry::CONTACT_SLOP);
    tree_.Query(probe, [&](int leaf) {
        auto* c = static_cast<Collider*>(tree_.User(leaf));
        // The tree finds leaves by their fat boxes, so the collider's tight box is checked before
        // its pieces.
        if (!Eligible(c, layerMask) || !c->aabb_.Overlaps(probe)) return true;
        for (const ConvexPiece& p : c->pieces_)
            if (Geometry::Contains(p, point)) {
                Record(found, c, point, 0);
                // One piece is enough: a collider is reported once even where its pieces share an
                // edge.
                break;
            }
        return true;
    });
    return Sorted(found, false);
}

std::vector<Hit2D> PhysicsWorld::OverlapBoxAll(Vec2 centre, Vec2 size, float angle, uint32_t layerMask) {
    if (!Finite(centre) || !Finite(size) || !std::isfinite(angle)) return {};
    Refresh(false);
    ConvexPiece box = CastBox(centre, size, angle);
    // The widened box only picks candidates; the exact test uses the box as given. Hits carry the
    // query's centre as their point.
    Aabb bounds = box.Bounds().Expanded(Geometry::CONTACT_SLOP);
    std::vector<Found> found;
    tree_.Query(bounds, [&](int leaf) {
        auto* c = static_cast<Collider*>(tree_.User(leaf));
        if (!Eligible(c, layerMask) || !c->aabb_.Overlaps(bounds)) return true;
        for (const ConvexPiece& p : c->pieces_)
            if (Geometry::Overlap(box, p)) {
                Record(found, c, centre, 0);
                break;
            }
        return true;
    });
    return Sorted(found, false);
}

std::vector<Hit2D> PhysicsWorld::RaycastAll(Vec2 origin, Vec2 direction, float distance, uint32_t layerMask) {
    if (!Finite(origin) || !Finite(direction) || std::isnan(distance)) return {};
    float len = direction.Length();
    if (len < 1e-12f) return OverlapPointAll(origin, layerMask);
    Vec2 dir = direction / len;
    // A negative distance becomes 0 and infinity becomes the cap. NaN is turned away above because
    // clamp would let it through.
    float maxDistance = std::clamp(distance, 0.0f, MAX_CAST_DISTANCE);
    Refresh(false);
    std::vector<Found> found;
    tree_.RayCast(origin, dir, maxDistance, [&](int leaf) {
        auto* c = static_cast<Collider*>(tree_.User(leaf));
        if (!Eligible(c, layerMask)) return true;
        // Infinity marks "no piece hit". The comparison below rejects it only because maxDistance
        // was clamped to a finite value.
        float best = INFINITY;
        for (const ConvexPiece& p : c->pieces_) {
            float t;
            // Pieces come in no useful order, so the nearest entry over all of them is kept.
            if (Geometry::RayEnter(p, origin, dir, maxDistance, t)) best = std::min(best, t);
        }
        if (best <= maxDistance) Record(found, c, best == 0 ? origin : origin + dir * best, best);
        return true;
    });
    return Sorted(found, true);
}

std::vector<Hit2D> PhysicsWorld::BoxCastAll(Vec2 centre, Vec2 size, float angle, Vec2 direction,
                                            float distance, uint32_t layerMask) {
    if (!Finite(centre) || !Finite(size) || !std::isfinite(angle) || !Finite(direction) ||
        std::isnan(distance))
        return {};
    float len = direction.Length();
    if (len < 1e-12f) return OverlapBoxAll(centre, size, angle, layerMask);
    Vec2 dir = direction / len;
    float maxDistance = std::clamp(distance, 0.0f, MAX_CAST_DISTANCE);
    Refresh(false);
    ConvexPiece box = CastBox(centre, size, angle);
    Aabb start = box.Bounds();
    Aabb end{start.min + dir * maxDistance, start.max + dir * maxDistance};
    // Covers the start and end boxes and everything between them. A 2 x 2 box at the origin cast
    // 10 along x gives x from -1 to 11, plus the slop. A diagonal cast covers much empty space,
    // which SweepEnter then sorts out.
    Aabb swept = start.Union(end).Expanded(Geometry::CONTACT_SLOP);
    std::vector<Found> found;
    tree_.Query(swept, [&](int leaf) {
        auto* c = static_cast<Collider*>(tree_.User(leaf));
        if (!Eligible(c, layerMask)) return true;
        float best = INFINITY;
        for (const ConvexPiece& p : c->pieces_) {
            float t;
            if (Geometry::SweepEnter(box, dir, maxDistance, p, t)) best = std::min(best, t);
        }
        // The point is the moved centre, not the place of contact: with that 2 x 2 box and a wall
        // at x = 5, best is about 4 and the point about (4, 0).
        if (best <= maxDistance) Record(found, c, centre + dir * best, best);
        return true;
    });
    return Sorted(found, true);
}

}  // namespace Engine
