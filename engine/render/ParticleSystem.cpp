/*
 * Emits, moves and ages the particles of 2D effects, and evaluates their size and colour over
 * life. Simulate drives it: it first advances existing particles, then walks the emission cycle
 * and calls Emit for bursts and the steady rate. Active systems are kept in a shared registry,
 * joined in OnEnable and left in OnDisable or on destruction. Emitter scale is applied when a
 * particle is born, so SimulationToWorld carries position and rotation alone.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/core/Random.h"

namespace Engine {
namespace {

std::vector<Handle<ParticleSystem>>& Registry() {
    static std::vector<Handle<ParticleSystem>> list;
    return list;
}

void Unregister(ObjectId id) {
    auto& l = Registry();
    l.erase(std::remove_if(l.begin(), l.end(), [&](const Handle<ParticleSystem>& h) { return h.Id() == id; }),
            l.end());
}

Color Mul(Color a, Color b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
}

}  // namespace

ParticleSystem::ParticleSystem() = default;

ParticleSystem::~ParticleSystem() {
    Unregister(Id());
}

std::vector<ParticleSystem*> ParticleSystem::ActiveSystems() {
    std::vector<ParticleSystem*> out;
    auto& l = Registry();
    // Dead handles are swept out first, so the returned pointers are not null. They are plain
    // pointers, good only while the systems live.
    l.erase(std::remove_if(l.begin(), l.end(), [](const Handle<ParticleSystem>& h) { return !h; }), l.end());
    out.reserve(l.size());
    for (const auto& h : l) out.push_back(h.Get());
    return out;
}

float ParticleSystem::Rand01() {
    // Zero marks a stream that has not been seeded. The low bit is forced to 1 because xorshift
    // cannot leave an all-zero state. Play and Restart do not reseed, so a replay continues the
    // stream instead of repeating it.
    if (rng_ == 0)
        rng_ = seed ? (uint64_t(seed) * 0x9E3779B97F4A7C15ull) | 1 : (uint64_t(Random::NextU32()) << 1) | 1;
    // xorshift64*: the system's own stream, so effects never disturb the game's random sequence.
    rng_ ^= rng_ >> 12;
    rng_ ^= rng_ << 25;
    rng_ ^= rng_ >> 27;
    uint64_t r = rng_ * 0x2545F4914F6CDD1Dull;
    // The top 24 bits fit a float exactly, so the result is at least 0 and stays below 1.
    return float(r >> 40) / float(1ull << 24);
}

float ParticleSystem::Pick(FloatRange r) {
    // Equal ends use up no random number, so widening a fixed value into a range shifts the later
    // draws of a seeded system. A range of 2 to 4 with a draw of 0.25 gives 2.5.
    return r.min == r.max ? r.min : r.min + (r.max - r.min) * Rand01();
}

// Starts the cycle from its beginning but leaves living particles alone; Restart clears them as
// well.
void ParticleSystem::Play() {
    playing_ = true;
    cycleTime_ = 0;
    emitAccumulator_ = 0;
    nextBurst_ = 0;
}

void ParticleSystem::Stop(bool clear) {
    playing_ = false;
    if (clear) Clear();
}

void ParticleSystem::Clear() {
    particles_.clear();
}

void ParticleSystem::Restart() {
    Clear();
    Play();
}

void ParticleSystem::SetLooping(bool on) {
    looping = on;
    // A stopped system starts again; a running one that stops looping ends with its current cycle.
    if (on && !playing_) Play();
}

void ParticleSystem::SetStartColorRandomBetween(Color a, Color b) {
    startColorMode = StartColorMode::RandomBetweenTwoColors;
    startColor = a;
    startColor2 = b;
}

void ParticleSystem::SetStartColor(Color c) {
    startColorMode = StartColorMode::Color;
    startColor = c;
}

Vec2 ParticleSystem::EffectiveScale() const {
    Node* n = GetNode();
    if (!n) return {1, 1};
    Vec3 s = scaleWithHierarchy ? n->LossyScale() : n->LocalScale();
    // The sign is dropped, so a mirrored node with scale -2 spreads its particles like one with
    // scale 2.
    return {std::fabs(s.x), std::fabs(s.y)};
}

Affine ParticleSystem::SimulationToWorld() const {
    Node* n = GetNode();
    // World-space particles already hold world positions, hence the identity.
    if (!n || simulationSpace == SimulationSpace::World) return Affine{};
    return Affine::TRS(n->Position(), n->Rotation(), {1, 1, 1});
}

void ParticleSystem::Emit(int n) {
    for (int i = 0; i < n; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
    // A full system drops the new particle instead of replacing an old one, and does so before any
    // random number is drawn.
    if (int(particles_.size()) >= maxParticles) return;
    Node* node = GetNode();
    Vec2 scale = EffectiveScale();
    // Position and direction in the emitter's own space (rotation of the hierarchy, no scale).
    Vec2 offset;
    // The spread is centred on the direction: 90 with a spread of 30 gives 75 up to 105 degrees.
    float dirDeg = direction + (Rand01() - 0.5f) * spread;
    switch (shape) {
        case ParticleShape::Point:
            break;
        case ParticleShape::Box:
            offset = {(Rand01() - 0.5f) * boxSize.x, (Rand01() - 0.5f) * boxSize.y};
            break;
        case ParticleShape::Circle: {
            float a = Rand01() * 2.0f * PI;
            // The square root spreads points evenly over the disc. A draw of 0.25 gives half the
            // radius, and a quarter of the area lies within that; without the root they would
            // crowd at the centre.
            float r = radius * std::sqrt(Rand01());
            offset = {std::cos(a) * r, std::sin(a) * r};
            if (radial) dirDeg = a * RAD2DEG;
            break;
        }
    }
    offset = {offset.x * scale.x, offset.y * scale.y};
    float speed = Pick(startSpeed);
    Vec2 vel{std::cos(dirDeg * DEG2RAD) * speed * scale.x, std::sin(dirDeg * DEG2RAD) * speed * scale.y};

    Particle p;
    if (simulationSpace == SimulationSpace::World && node) {
        // In world space the emitter's position and rotation are applied once, at birth, so moving
        // the node later does not drag the particle along. In local space they are left to
        // SimulationToWorld.
        Affine rot = Affine::TRS({}, node->Rotation(), {1, 1, 1});
        p.position = node->Position() + rot.MulVector(Vec3(offset));
        Vec3 v = rot.MulVector(Vec3(vel));
        p.velocity = {v.x, v.y};
    } else {
        p.position = Vec3(offset);
        p.velocity = vel;
    }
    // The floor keeps the age / lifetime divisions in SizeAt and ColorAt away from zero.
    p.lifetime = std::max(1e-4f, Pick(startLifetime));
    p.size = Pick(startSize);
    p.rotation = Pick(startRotation);
    p.angularVelocity = Pick(angularVelocity);
    if (startColorMode == StartColorMode::RandomBetweenTwoColors)
        p.startColor = Color::Lerp(startColor, startColor2, Rand01());
    else
        p.startColor = startColor;
    particles_.push_back(p);
}

void ParticleSystem::Simulate(float dt) {
    if (dt < 0) dt = 0;
    // Existing particles age and move.
    Vec2 g{0, -gravity};
    if (simulationSpace == SimulationSpace::Local && GetNode() && gravity != 0) {
        // Gravity pulls down in the world even when the emitter is rotated.
        Vec3 l = Affine::TRS({}, GetNode()->Rotation().Inverse(), {1, 1, 1}).MulVector({0, -gravity, 0});
        // For an emitter turned by 90 degrees, gravity 10 becomes (-10, 0) in local space, which
        // points straight down again once the rotation is applied.
        g = {l.x, l.y};
    }
    // Survivors are moved forward in place, which keeps their order: if B of A, B, C dies, C takes
    // slot 1. The write index cannot pass the read index.
    size_t out = 0;
    for (size_t i = 0; i < particles_.size(); ++i) {
        Particle p = particles_[i];
        p.age += dt;
        if (p.age >= p.lifetime) continue;
        // Velocity changes before position: from rest, gravity 10 and a step of 0.1 give a
        // velocity of -1 and a move of -0.1 in this same step.
        p.velocity += g * dt;
        p.position += Vec3(p.velocity * dt);
        p.rotation += p.angularVelocity * dt;
        particles_[out++] = p;
    }
    particles_.resize(out);
    // Stopping ends emission only; particles already out have been advanced above.
    if (!playing_) return;

    // nextBurst_ counts in time order, so the bursts are sorted in a copy and the public list
    // keeps its order.
    std::vector<ParticleBurst> sorted = bursts;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const ParticleBurst& a, const ParticleBurst& b) { return a.time < b.time; });
    // A duration of zero would never use up any time, so a cycle lasts at least a millisecond.
    float cycle = std::max(duration, 1e-3f);
    float remaining = dt;
    // A long frame may cross several cycle ends; each cycle's bursts and emission happen once.
    for (int guard = 0; guard < 1000 && playing_; ++guard) {
        // The step ends at the cycle's end at the latest. With duration 1, cycleTime_ 0.75 and dt
        // 0.5, the first pass takes 0.25 and closes the cycle, and the second puts 0.25 into the
        // next.
        float step = std::min(remaining, cycle - cycleTime_);
        cycleTime_ += step;
        remaining -= step;
        emitAccumulator_ += rateOverTime * step;
        int n = int(emitAccumulator_);
        // The fraction is carried over, or low rates would emit nothing: at 10 per second and
        // steps of 0.016, the seventh step reaches 1.12, emits one and keeps 0.12.
        emitAccumulator_ -= float(n);
        // cycleTime_ stops at the cycle's end, so a burst timed after the duration does not go
        // off.
        while (nextBurst_ < sorted.size() && sorted[nextBurst_].time <= cycleTime_)
            Emit(sorted[nextBurst_++].count);
        Emit(n);
        if (cycleTime_ < cycle) break;
        if (looping) {
            cycleTime_ = 0;
            nextBurst_ = 0;
            // When the frame ends exactly with the cycle, bursts at time 0 of the next one wait
            // for the next call.
            if (remaining <= 0) break;
        } else {
            playing_ = false;  // the cycle is over; particles live out their lives
        }
    }
}

// Interpolates between the two keys around the particle's relative age; before the first and after
// the last key their values hold. Keys must be in ascending t. Keys (0, 0) and (0.5, 2) give 1 at
// t = 0.25.
float ParticleSystem::SizeAt(const Particle& p) const {
    if (sizeOverLife.empty()) return 1.0f;
    float t = Clamp01(p.age / p.lifetime);
    if (t <= sizeOverLife.front().t) return sizeOverLife.front().value;
    for (size_t i = 1; i < sizeOverLife.size(); ++i) {
        const FloatKey &a = sizeOverLife[i - 1], &b = sizeOverLife[i];
        if (t <= b.t) return b.t > a.t ? Lerp(a.value, b.value, (t - a.t) / (b.t - a.t)) : b.value;
    }
    return sizeOverLife.back().value;
}

Color ParticleSystem::ColorAt(const Particle& p) const {
    if (colorOverLife.empty()) return p.startColor;
    float t = Clamp01(p.age / p.lifetime);
    // The last key's colour stands unless the search below finds an earlier segment.
    Color k = colorOverLife.back().color;
    if (t <= colorOverLife.front().t) {
        k = colorOverLife.front().color;
    } else {
        for (size_t i = 1; i < colorOverLife.size(); ++i) {
            const ColorKey &a = colorOverLife[i - 1], &b = colorOverLife[i];
            if (t <= b.t) {
                k = b.t > a.t ? Color::Lerp(a.color, b.color, (t - a.t) / (b.t - a.t)) : b.color;
                break;
            }
        }
    }
    // The keys tint the start colour channel by channel, alpha included, so white keys leave it
    // unchanged.
    return Mul(p.startColor, k);
}

void ParticleSystem::OnEnable() {
    auto& l = Registry();
    ObjectId id = Id();
    if (std::none_of(l.begin(), l.end(), [&](const Handle<ParticleSystem>& h) { return h.Id() == id; }))
        l.push_back(Handle<ParticleSystem>(this));
    if (playOnActivation) Restart();
}

void ParticleSystem::OnDisable() {
    Unregister(Id());
    // Clearing here means that no old particles reappear when the system is enabled again.
    Stop(true);
}

// Copies the settings but not the running state: the copy has no particles and an unseeded stream,
// so with a non-zero seed it starts the sequence from the beginning. A new setting must be added
// here, or copies fall back to its default.
std::unique_ptr<Component> ParticleSystem::Clone() const {
    auto c = std::make_unique<ParticleSystem>();
    c->duration = duration;
    c->looping = looping;
    c->playOnActivation = playOnActivation;
    c->startLifetime = startLifetime;
    c->startSpeed = startSpeed;
    c->startSize = startSize;
    c->startRotation = startRotation;
    c->angularVelocity = angularVelocity;
    c->startColorMode = startColorMode;
    c->startColor = startColor;
    c->startColor2 = startColor2;
    c->gravity = gravity;
    c->rateOverTime = rateOverTime;
    c->bursts = bursts;
    c->maxParticles = maxParticles;
    c->shape = shape;
    c->boxSize = boxSize;
    c->radius = radius;
    c->radial = radial;
    c->direction = direction;
    c->spread = spread;
    c->sizeOverLife = sizeOverLife;
    c->colorOverLife = colorOverLife;
    c->simulationSpace = simulationSpace;
    c->scaleWithHierarchy = scaleWithHierarchy;
    c->sprite = sprite;
    c->sortingOrder = sortingOrder;
    c->material = material;
    c->seed = seed;
    return c;
}

}  // namespace Engine
