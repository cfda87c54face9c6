// The drawing device on OpenGL ES 2.0 (also the WebGL 1 subset): textures, the five sprite programs,
// an off-screen frame target of the logical screen size, batched triangle drawing, read-back.
// Every call is a no-op (returning false or 0) without a current drawing context, so the renderer
// runs the same headless without graphics. A change of context (a new window in tests) drops every
// device object; textures notice through Generation() and upload again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture.h"

namespace Engine::Gles {

/// One vertex of a batch: position in the pass's space, texture coordinates (v up), world y for the
/// water shaders, and the tint.
struct DrawVertex {
    float x, y;
    float u, v;
    float worldY;
    uint8_t r, g, b, a;
};

/// Everything a draw call depends on besides the vertices.
struct DrawState {
    ShaderKind kind = ShaderKind::Default;
    unsigned texture = 0;
    float proj[4] = {1, 1, 0, 0};  ///< clip = position × (proj[0], proj[1]) + (proj[2], proj[3])
    float lightColor[3] = {1, 1, 1};
    float intensity = 0;
    float ambient = 1;
    float fill[3] = {1, 0, 1};  ///< _Fill, _StartY, _TotalY
    float waterHeight = -1000;
    float waterTint[4] = {0.55f, 0.8f, 1.0f, 0.85f};  ///< rgb factor and alpha factor below the surface
    bool scissor = false;
    int scissorRect[4] = {0, 0, 0, 0};  ///< x, y, w, h in frame-target pixels, lower-left origin
};

class GlesDevice {
public:
    static GlesDevice& Get();

    /// Whether a drawing context is current; notices a changed context and resets.
    bool Available();
    /// Bumped whenever the device objects were dropped (a new context).
    uint32_t Generation() const { return generation_; }

    /// Creates or refreshes a texture from bottom-up pixels. handle 0: a new one is made. Returns the
    /// handle (0 on failure or without a context).
    unsigned UploadTexture(unsigned handle, int width, int height, TextureFormat format,
                           const uint8_t* pixels);
    /// Deletes a texture at the next frame start; safe from any thread.
    void QueueDelete(unsigned handle, uint32_t generation);
    /// Reads a texture back as RGBA8, bottom-up.
    bool ReadTexture(unsigned handle, int width, int height, std::vector<uint8_t>& rgba);

    /// Starts a frame: binds the frame target (logical size) and clears it.
    bool BeginFrame(int logicalWidth, int logicalHeight, Color clear);
    /// Draws triangles (count a multiple of 3) with one state.
    void Draw(const DrawState& state, const DrawVertex* vertices, size_t count);
    /// Copies the frame target to the window at its drawable size.
    void EndFrame(int drawableWidth, int drawableHeight);
    /// The last finished frame as RGBA8, top row first, at the logical size.
    bool ReadFrame(std::vector<uint8_t>& rgba, int& width, int& height);

    /// Waits until the device has finished every command sent (benchmarks).
    void Finish();

    /// Device draw calls made since the counter was last reset.
    int drawCalls = 0;
    int uploads = 0;

private:
    GlesDevice() = default;
    void Reset();
    bool EnsurePrograms();
    bool EnsureTarget(int width, int height);
    void DeletePending();

    void* context_ = nullptr;
    uint32_t generation_ = 1;
    bool programsFailed_ = false;
    struct Program {
        unsigned id = 0;
        int uProj = -1, uTex = -1, uLightColor = -1, uIntensity = -1, uAmbient = -1, uFill = -1,
            uWaterHeight = -1, uWaterTint = -1;
    };
    Program programs_[5];
    unsigned vbo_ = 0;
    unsigned fbo_ = 0, fboTexture_ = 0;
    int targetWidth_ = 0, targetHeight_ = 0;
    bool frameValid_ = false;
    std::mutex deleteMutex_;
    std::vector<std::pair<unsigned, uint32_t>> pendingDeletes_;
};

}  // namespace Engine::Gles
