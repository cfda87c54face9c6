// A particle emitter for the game's effects (sparkles, water, smoke, bubbles).
//
// A system plays in cycles of `duration` seconds: particles are emitted at `rateOverTime` per second
// and by `bursts` at given times of each cycle. A looping system starts a new cycle when one ends;
// a non-looping one stops emitting at the end of its cycle and its particles live out their lives.
// Setting looping on for a stopped system restarts it; setting it off lets the running cycle finish.
// A system with playOnActivation restarts (cleared, from the start of a cycle) whenever its node
// becomes effectively active; deactivation clears it.
//
// The emitter follows its node (position and rotation). Particle size and speed use the system's own
// local scale only, unless scaleWithHierarchy asks for the node's whole world scale. In world space
// particles stay where they were emitted when the node moves; in local space they move with it.
//
// Template fields (JSON, all optional; ranges are [min, max] or a single number):
//   "duration" [1], "looping" [true], "playOnActivation" [true],
//   "startLifetime" [1], "startSpeed" [1], "startSize" [0.2], "startRotation" (degrees) [0],
//   "angularVelocity" (degrees per second) [0],
//   "startColor": [r, g, b, a] bytes [white], "startColor2": [r, g, b, a] (given: random between the
//   two, per particle), "gravity" (world units per second², pulling down) [0],
//   "rateOverTime" (particles per second) [10], "bursts": [{"time": s, "count": n}],
//   "maxParticles" [200], "shape": "point" | "box" | "circle" ["point"],
//   "boxSize": [w, h] [1, 1], "radius" [0.5], "radial" (circle: fly outwards) [false],
//   "direction" (degrees, 90 = up) [90], "spread" (degrees of the emission cone, 360 = all ways) [0],
//   "sizeOverLife": [[t, factor], ...], "colorOverLife": [[t, r, g, b, a], ...] (bytes; factors of
//   the start colour), "simulationSpace": "local" | "world" ["local"], "scaleWithHierarchy" [false],
//   "sprite": "name", "sortingOrder" [0], "shader" ["Sprites/Default"], "seed" (0: random) [0].
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"

namespace Engine {

enum class ParticleShape { Point, Box, Circle };
enum class SimulationSpace { Local, World };
enum class StartColorMode { Color, RandomBetweenTwoColors };

/// A value picked uniformly in [min, max] for each particle.
struct FloatRange {
    float min = 0, max = 0;
    FloatRange() = default;
    FloatRange(float v) : min(v), max(v) {}
    FloatRange(float a, float b) : min(a), max(b) {}
};

struct ParticleBurst {
    float time = 0;  ///< seconds into the cycle
    int count = 0;   ///< particles emitted at once
};

/// A key of a curve over a particle's life: t in 0..1 of its lifetime.
struct FloatKey {
    float t = 0, value = 1;
};
struct ColorKey {
    float t = 0;
    Color color;
};

struct Particle {
    Vec3 position;       ///< in the simulation space (local: the node's space without its scale)
    Vec2 velocity;       ///< units per second, same space
    float age = 0;       ///< seconds lived
    float lifetime = 1;  ///< seconds it lives
    float size = 1;      ///< start size, world units (before the size curve and the scale)
    float rotation = 0;  ///< degrees
    float angularVelocity = 0;
    Color startColor;
};

class ParticleSystem : public Component {
public:
    ParticleSystem();
    ~ParticleSystem() override;

    // ---- playing ----
    /// Starts a new cycle from its beginning (particles alive stay).
    void Play();
    /// Stops emitting; alive particles live out their lives (clear: removed at once too).
    void Stop(bool clear = false);
    /// Removes every particle.
    void Clear();
    /// Clear and Play.
    void Restart();
    /// Emits n particles now.
    void Emit(int n);
    /// Whether the system emits (inside a cycle).
    bool IsPlaying() const { return playing_; }
    /// Playing or still showing particles.
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    bool IsLooping() const { return looping; }
    /// Looping on: a stopped system restarts; off: the running cycle finishes, then it stops.
    void SetLooping(bool on);
    /// Seconds into the current cycle.
    float CycleTime() const { return cycleTime_; }

    /// Start colours chosen per particle at random between a and b.
    void SetStartColorRandomBetween(Color a, Color b);
    /// One start colour for every particle.
    void SetStartColor(Color c);

    /// Advances the system by dt seconds (called by the renderer's particle step every frame).
    void Simulate(float dt);
    /// Every system on an effectively active node, in the order they became active.
    static std::vector<ParticleSystem*> ActiveSystems();

    const std::vector<Particle>& Particles() const { return particles_; }
    size_t ParticleCount() const { return particles_.size(); }
    /// Size factor and colour of a particle at its current age (curves applied).
    float SizeAt(const Particle& p) const;
    Color ColorAt(const Particle& p) const;
    /// Scale applied to sizes and speeds (own local scale, or the world scale when asked).
    Vec2 EffectiveScale() const;
    /// Local-to-world transform of the simulation space (identity in world space).
    Affine SimulationToWorld() const;

    void OnEnable() override;
    void OnDisable() override;
    std::unique_ptr<Component> Clone() const override;

    // ---- fields ----
    float duration = 1.0f;         ///< seconds of one cycle
    bool looping = true;           ///< read-only after start; use SetLooping to change it while running
    bool playOnActivation = true;  ///< restart whenever the node becomes effectively active
    FloatRange startLifetime{1.0f};
    FloatRange startSpeed{1.0f};  ///< world units per second
    FloatRange startSize{0.2f};   ///< world units
    FloatRange startRotation{0.0f};
    FloatRange angularVelocity{0.0f};
    StartColorMode startColorMode = StartColorMode::Color;
    Color startColor{1, 1, 1, 1};
    Color startColor2{1, 1, 1, 1};  ///< second colour of the random mode
    float gravity = 0.0f;           ///< downward acceleration, world units per second²
    float rateOverTime = 10.0f;     ///< particles per second
    std::vector<ParticleBurst> bursts;
    int maxParticles = 200;
    ParticleShape shape = ParticleShape::Point;
    Vec2 boxSize{1, 1};                   ///< box shape, world units
    float radius = 0.5f;                  ///< circle shape, world units
    bool radial = false;                  ///< circle shape: particles fly away from the centre
    float direction = 90.0f;              ///< degrees in the node's space, 90 = up
    float spread = 0.0f;                  ///< degrees of the emission cone around direction
    std::vector<FloatKey> sizeOverLife;   ///< empty: constant 1
    std::vector<ColorKey> colorOverLife;  ///< empty: constant white
    SimulationSpace simulationSpace = SimulationSpace::Local;
    bool scaleWithHierarchy = false;
    std::shared_ptr<Sprite> sprite;  ///< nullptr: plain squares
    int sortingOrder = 0;
    Material material;
    uint32_t seed = 0;  ///< 0: from the global random generator

private:
    void EmitOne();
    float Rand01();
    float Pick(FloatRange r);

    std::vector<Particle> particles_;
    bool playing_ = false;
    float cycleTime_ = 0;
    float emitAccumulator_ = 0;
    size_t nextBurst_ = 0;
    uint64_t rng_ = 0;
};

}  // namespace Engine
