// The drawing system. Each frame, in the world's Render stage, it clears to the main camera's clear
// colour, draws the world pass, then calls the interface passes.
//
// World pass: every enabled SpriteRenderer and ParticleSystem on an effectively active node whose
// layer is not 5 (the interface layer), whose depth in front of the main camera (world z − camera z)
// lies in [nearClip, farClip]. Order: sortingOrder ascending, then world z descending (farther
// first, so a smaller z is drawn over a larger one), then scene-graph pre-order. Alpha blending, no
// depth buffer. Consecutive quads with the same texture and the same material go in one draw call.
// Lit shaders use the scene light (Light.h).
//
// Without a drawing context (Platform::HasGraphics() false) the passes still run: ordering, batching
// and the statistics are computed, nothing reaches a device, screenshots fail.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/ScreenPainter.h"

namespace Engine {

class World;
class Camera;
class SpriteRenderer;
class ParticleSystem;

/// Figures of the last drawn frame.
struct RenderStats {
    int drawCalls = 0;       ///< device draw calls, world and interface passes
    int worldDrawCalls = 0;  ///< draw calls of the world pass
    int spritesDrawn = 0;    ///< sprite renderers drawn in the world pass
    int particlesDrawn = 0;  ///< particle quads drawn (world pass and interface)
    int quads = 0;           ///< quads of every pass
    int textureUploads = 0;  ///< textures uploaded to the device this frame
    int64_t frame = 0;       ///< Time::frameCount of that frame
};

/// One item of the world pass, in drawing order (tests and tools).
struct WorldDrawItem {
    const SpriteRenderer* sprite = nullptr;     ///< set for a sprite
    const ParticleSystem* particles = nullptr;  ///< set for a particle system
    int sortingOrder = 0;
    float z = 0;  ///< world z of its node
};

class Renderer {
public:
    /// The one renderer of the run.
    static Renderer& Get();

    /// Hooks into world: drawing in the Render stage, particle simulation in the Particles stage.
    /// Calling it again for another world moves the hooks there.
    void Install(World& world);
    void Uninstall();

    /// Draws one frame now (the Render stage calls this).
    void RenderFrame();
    /// The world pass's items in drawing order, for the main camera (no drawing).
    std::vector<WorldDrawItem> CollectWorld() const;

    /// Figures of the last frame drawn.
    static const RenderStats& Stats();

    /// Registers an interface pass: called after the world pass of every frame with a painter in
    /// screen pixels. Lower order runs first. Returns an id for RemoveInterfacePass.
    using InterfacePass = std::function<void(ScreenPainter&)>;
    int AddInterfacePass(InterfacePass pass, int order = 0);
    void RemoveInterfacePass(int id);

    /// Reads the frame drawn last (the current back buffer) as RGBA8, rows from the top row down,
    /// at the drawable size. False without a drawing context.
    bool ReadFrame(std::vector<uint8_t>& rgba, int& width, int& height) const;
    /// Writes the current frame as a PNG file. False (logged) without a drawing context or when the
    /// file cannot be written.
    bool SaveScreenshot(const std::string& path, std::string* why = nullptr) const;

    /// Whether frames reach a device.
    bool HasDevice() const;

    ~Renderer();

private:
    Renderer();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

/// Registers SpriteRenderer, Camera, Light and ParticleSystem template factories by those names.
void RegisterRenderComponents();

}  // namespace Engine
