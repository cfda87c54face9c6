/*
 * Triangles gather in one vertex list until something they depend on is about to change. The pass,
 * light and clip setters flush before storing new values, and AddTriangles flushes before
 * switching texture or material, so queued triangles are drawn with the values in force when they
 * were added. Flush packs that state into one device draw and empties the list. Nothing sends the
 * last batch by itself, so the caller has to end with Flush.
 */
#include "engine/render/RenderBackend.h"

#include <cmath>

#include "engine/render/ScreenPainter.h"

namespace Engine {

void RenderBackend::BeginPass(float sx, float sy, float tx, float ty) {
    Flush();
    proj_[0] = sx;
    proj_[1] = sy;
    proj_[2] = tx;
    proj_[3] = ty;
    hasState_ = false;
}

void RenderBackend::SetLight(Color color, float intensity, float ambient) {
    Flush();
    light_[0] = color.r;
    light_[1] = color.g;
    light_[2] = color.b;
    light_[3] = intensity;
    light_[4] = ambient;
}

void RenderBackend::SetClip(const Rect* rect) {
    int r[4] = {0, 0, 0, 0};
    if (rect) {
        float x0 = std::floor(rect->x), y0 = std::floor(rect->y);
        float x1 = std::ceil(rect->x + rect->width), y1 = std::ceil(rect->y + rect->height);
        r[0] = int(x0);
        r[1] = int(y0);
        r[2] = int(std::fmax(0.0f, x1 - x0));
        r[3] = int(std::fmax(0.0f, y1 - y0));
    }
    // Compared after rounding, so rectangles that cover the same pixels share a batch. Two calls
    // with nullptr match as well.
    bool same = clip_ == (rect != nullptr) && (!rect || (r[0] == clipRect_[0] && r[1] == clipRect_[1] &&
                                                         r[2] == clipRect_[2] && r[3] == clipRect_[3]));
    if (same) return;
    Flush();
    clip_ = rect != nullptr;
    for (int i = 0; i < 4; ++i) clipRect_[i] = r[i];
}

bool RenderBackend::SameState(Texture* texture, const Material& material) const {
    return hasState_ && texture == texture_ && material.SameAs(material_);
}

void RenderBackend::AddTriangles(Texture* texture, const Material& material, const Gles::DrawVertex* vertices,
                                 size_t count) {
    if (!vertices || count < 3) return;
    // Drops an incomplete last triangle: 8 vertices become 6.
    count -= count % 3;
    // Replaced before the state check, so untextured triangles batch with those that use the white
    // texture directly.
    if (!texture) texture = ScreenPainter::White();
    if (!SameState(texture, material)) {
        // Must come before the assignments, as it draws the old run with the old texture_. The
        // pointer is used only at flush time, so a texture has to outlive its batch.
        Flush();
        texture_ = texture;
        material_ = material;
        hasState_ = true;
    }
    vertices_.insert(vertices_.end(), vertices, vertices + count);
    triangles_ += int(count / 3);
    // Halved from the running total, so two loose triangles from separate calls still make one
    // quad.
    quads = triangles_ / 2;
}

void RenderBackend::AddQuad(Texture* texture, const Material& material, const Gles::DrawVertex c[4]) {
    const Gles::DrawVertex tri[6] = {c[0], c[1], c[2], c[0], c[2], c[3]};
    AddTriangles(texture, material, tri, 6);
}

void RenderBackend::Flush() {
    if (vertices_.empty()) return;
    ++drawCalls;
    Gles::DrawState st;
    const Shader* shader = material_.GetShader();
    st.kind = shader->Kind();
    st.texture = texture_ ? texture_->DeviceHandle() : 0;
    for (int i = 0; i < 4; ++i) st.proj[i] = proj_[i];
    st.lightColor[0] = light_[0];
    st.lightColor[1] = light_[1];
    st.lightColor[2] = light_[2];
    st.intensity = light_[3];
    st.ambient = light_[4];
    st.fill[0] = material_.GetFloat("_Fill", 1.0f);
    st.fill[1] = material_.GetFloat("_StartY", 0.0f);
    st.fill[2] = material_.GetFloat("_TotalY", 1.0f);
    st.waterHeight = material_.GetFloat("_WaterHeight", -1000.0f);
    st.waterTint[0] = material_.GetFloat("_WaterTintR", 0.55f);
    st.waterTint[1] = material_.GetFloat("_WaterTintG", 0.8f);
    st.waterTint[2] = material_.GetFloat("_WaterTintB", 1.0f);
    st.waterTint[3] = material_.GetFloat("_WaterAlpha", 0.85f);
    st.scissor = clip_;
    for (int i = 0; i < 4; ++i) st.scissorRect[i] = clipRect_[i];
    Gles::GlesDevice::Get().Draw(st, vertices_.data(), vertices_.size());
    vertices_.clear();
}

}  // namespace Engine
