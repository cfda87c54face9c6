// The batcher between the passes and the device: collects triangles while the texture, material and
// clip rectangle stay the same, and sends each run as one draw call. Counting works without a
// device, so ordering and batching behave identically headless without graphics.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/Math.h"
#include "engine/platform/gles2/GlesDevice.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"

namespace Engine {

class RenderBackend {
public:
    /// Starts a pass: clip = position × (sx, sy) + (tx, ty).
    void BeginPass(float sx, float sy, float tx, float ty);
    /// The scene light's terms for the lit shaders.
    void SetLight(Color color, float intensity, float ambient);
    /// Limits drawing to a rectangle of frame-target pixels; nullptr: no limit.
    void SetClip(const Rect* rect);
    /// Adds triangles (count a multiple of 3); a null texture draws white.
    void AddTriangles(Texture* texture, const Material& material, const Gles::DrawVertex* vertices,
                      size_t count);
    /// Adds a quad from four corners: lower-left, lower-right, upper-right, upper-left.
    void AddQuad(Texture* texture, const Material& material, const Gles::DrawVertex corners[4]);
    /// Sends what is collected.
    void Flush();

    int drawCalls = 0;  ///< draw calls sent since the counters were reset
    int quads = 0;      ///< quads (two triangles each; loose triangles count as halves) added
    void ResetCounters() {
        drawCalls = 0;
        quads = 0;
        triangles_ = 0;
    }

private:
    bool SameState(Texture* texture, const Material& material) const;

    std::vector<Gles::DrawVertex> vertices_;
    Texture* texture_ = nullptr;
    Material material_;
    bool hasState_ = false;
    float proj_[4] = {1, 1, 0, 0};
    float light_[5] = {1, 1, 1, 0, 1};  // colour, intensity, ambient
    bool clip_ = false;
    int clipRect_[4] = {0, 0, 0, 0};
    int triangles_ = 0;
};

}  // namespace Engine
