/*
 * Animates the scale or position of nodes over time. ScaleTo and JumpTo fill a TweenState and pass
 * it to Start, which gives it an id and adds it to the TweenRunner of the node's world. An
 * UpdateEnd hook owns that runner and drives Advance; the registry holds only weak references.
 * Handles carry just the id, so Kill and IsActive search the live runners. Finishing or killing a
 * tween only marks it done, and Advance erases marked states after its loop, so callbacks may
 * start and kill tweens while the list is being walked.
 */
#include "engine/tween/Tweens.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

namespace Engine {
namespace {

struct TweenState {
    enum class Kind { Scale, Jump };
    uint64_t id = 0;
    Kind kind = Kind::Scale;
    Handle<Node> node;
    Vec3 from, to;
    float height = 0;
    int jumps = 1;
    float duration = 0;
    float elapsed = 0;
    Ease ease = Ease::OutQuad;
    std::function<void()> onComplete;
    bool done = false;
};

// Places the node for linear progress u. The line from start to target follows the eased value,
// while the hops use u itself, so they take equal time whatever the curve.
void Apply(TweenState& t, Node* node, float u) {
    float e = Evaluate(t.ease, u);
    Vec3 p = t.from + (t.to - t.from) * e;
    if (t.kind == TweenState::Kind::Scale) {
        node->SetLocalScale(p);
        return;
    }
    // With 2 jumps and height 3, u = 0.25 gives hop 0.5 and a lift of 3; u = 0.5 gives hop 1,
    // within 0 and no lift: the landing between the hops.
    float hop = u * float(t.jumps);
    float within = hop - std::floor(hop);
    p.y += t.height * 4 * within * (1 - within);
    node->SetPosition(p);
}

// Puts the node exactly at the target and runs the callback once.
void Complete(TweenState& t, Node* node) {
    // Set before the callback runs, so a Kill or IsActive from inside it no longer finds this
    // tween.
    t.done = true;
    if (t.kind == TweenState::Kind::Scale)
        node->SetLocalScale(t.to);
    else
        node->SetPosition(t.to);
    // The local keeps the callable alive during the call. A moved-from std::function has an
    // unspecified value, hence the explicit clear.
    std::function<void()> callback = std::move(t.onComplete);
    t.onComplete = nullptr;
    if (callback) callback();
}

class TweenRunner {
public:
    std::vector<std::unique_ptr<TweenState>> tweens;

    void Advance(float dt) {
        // A nested call would erase elements while the outer loop still indexes up to its old
        // count.
        if (advancing_) return;
        advancing_ = true;
        // Tweens started by callbacks are appended and first move next frame.
        size_t count = tweens.size();
        for (size_t i = 0; i < count; ++i) {
            // A callback that starts a tween may reallocate the vector, but the state itself stays
            // put on the heap, so t remains valid.
            TweenState* t = tweens[i].get();
            if (t->done) continue;
            Node* node = t->node.Get();
            if (!node) {
                t->done = true;  // its node is gone: dropped without callback
                continue;
            }
            t->elapsed += dt;
            // A zero duration counts as finished at once, which also avoids a division by zero.
            float u = t->duration > 0 ? t->elapsed / t->duration : 1.0f;
            // Frame times summed in float fall a hair short of the duration they add up to.
            if (u >= 1 - 1e-5f)
                Complete(*t, node);
            else
                Apply(*t, node, u);
        }
        tweens.erase(std::remove_if(tweens.begin(), tweens.end(), [](const auto& t) { return t->done; }),
                     tweens.end());
        advancing_ = false;
    }

    TweenState* Find(uint64_t id) {
        for (auto& t : tweens)
            if (t->id == id && !t->done) return t.get();
        return nullptr;
    }

private:
    bool advancing_ = false;
};

// Starts at 1 because id 0 is the empty handle that Start returns when there is no node.
uint64_t g_nextTweenId = 1;

std::unordered_map<const World*, std::weak_ptr<TweenRunner>>& Registry() {
    static std::unordered_map<const World*, std::weak_ptr<TweenRunner>> r;
    return r;
}

TweenRunner& RunnerFor(World& world) {
    auto& reg = Registry();
    auto it = reg.find(&world);
    // An entry can outlive its runner, and a new world may reuse an old address, so only a
    // successful lock counts as a hit.
    if (it != reg.end())
        if (auto live = it->second.lock()) return *live;
    for (auto i = reg.begin(); i != reg.end();) i = i->second.expired() ? reg.erase(i) : std::next(i);
    // The hook owns the runner, so it lives as long as the world's hooks.
    auto runner = std::make_shared<TweenRunner>();
    world.AddStageHook(FrameStage::UpdateEnd, [runner] { runner->Advance(Time::deltaTime); });
    reg[&world] = runner;
    return *runner;
}

TweenState* FindAnywhere(uint64_t id) {
    for (auto& [world, weak] : Registry())
        if (auto runner = weak.lock())
            if (TweenState* t = runner->Find(id)) return t;
    return nullptr;
}

float Sane(float v) {
    return std::isfinite(v) ? v : 0.0f;
}

TweenHandle Start(Node* node, std::unique_ptr<TweenState> t, const char* what) {
    if (!node) {
        Log::Warning(std::string("Tweens: ") + what + " without a node ignored");
        return {};
    }
    t->id = g_nextTweenId++;
    t->node = node;
    // A NaN, infinite or negative duration becomes 0, so the tween completes the first time
    // Advance visits it.
    t->duration = std::max(0.0f, Sane(t->duration));
    TweenHandle h{t->id};
    RunnerFor(node->GetWorld()).tweens.push_back(std::move(t));
    return h;
}

}  // namespace

TweenHandle Tweens::ScaleTo(Node* node, Vec3 target, float duration, Ease ease,
                            std::function<void()> onComplete) {
    auto t = std::make_unique<TweenState>();
    t->kind = TweenState::Kind::Scale;
    if (node) t->from = node->LocalScale();
    t->to = target;
    t->duration = duration;
    t->ease = ease;
    t->onComplete = std::move(onComplete);
    return Start(node, std::move(t), "ScaleTo");
}

TweenHandle Tweens::JumpTo(Node* node, Vec3 worldTarget, float height, int jumps, float duration, Ease ease,
                           std::function<void()> onComplete) {
    auto t = std::make_unique<TweenState>();
    t->kind = TweenState::Kind::Jump;
    if (node) t->from = node->Position();
    t->to = worldTarget;
    t->height = Sane(height);
    t->jumps = std::max(1, jumps);
    t->duration = duration;
    t->ease = ease;
    t->onComplete = std::move(onComplete);
    return Start(node, std::move(t), "JumpTo");
}

void Tweens::Kill(TweenHandle tween, bool complete) {
    TweenState* t = FindAnywhere(tween.id);
    if (!t) return;
    Node* node = t->node.Get();
    // With the node gone there is nothing to place, so even a completing kill ends without the
    // callback.
    if (complete && node) {
        Complete(*t, node);
        return;
    }
    t->done = true;
    t->onComplete = nullptr;
}

int Tweens::KillAll(const Node* node) {
    int n = 0;
    for (auto& [world, weak] : Registry())
        if (auto runner = weak.lock())
            for (auto& t : runner->tweens)
                if (!t->done && t->node == node) {
                    // Only marked, since a completion callback may call this while Advance is
                    // still looping over the same vector.
                    t->done = true;
                    t->onComplete = nullptr;
                    ++n;
                }
    return n;
}

bool Tweens::IsActive(TweenHandle tween) {
    TweenState* t = FindAnywhere(tween.id);
    return t && t->node;
}

int Tweens::ActiveCount() {
    World* w = World::Current();
    if (!w) return 0;
    // Looks the world up directly instead of through RunnerFor, so a mere query never creates a
    // runner or a hook.
    auto it = Registry().find(w);
    if (it == Registry().end()) return 0;
    auto runner = it->second.lock();
    if (!runner) return 0;
    int n = 0;
    for (auto& t : runner->tweens) n += (!t->done && t->node) ? 1 : 0;
    return n;
}

}  // namespace Engine
