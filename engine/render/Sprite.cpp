/*
 * Converts a pixel rectangle and pivot into the world-unit bounds and texture coordinates from
 * which quads are built.
 */
#include "engine/render/Sprite.h"

namespace Engine {

Sprite::Sprite(std::string name, std::shared_ptr<Texture> texture, Rect rect, Vec2 pivot)
    : name_(std::move(name)), texture_(std::move(texture)), rect_(rect), pivot_(pivot) {}

std::shared_ptr<Sprite> Sprite::FromTexture(std::shared_ptr<Texture> texture, std::string name) {
    if (!texture) return nullptr;
    // The name and size are read while texture is still held, before it is moved into the sprite.
    if (name.empty()) name = texture->Name();
    Rect r{0, 0, float(texture->Width()), float(texture->Height())};
    return std::make_shared<Sprite>(std::move(name), std::move(texture), r, Vec2{0, 0});
}

Vec2 Sprite::PivotNormalized() const {
    return {rect_.width > 0 ? pivot_.x / rect_.width : 0.0f,
            rect_.height > 0 ? pivot_.y / rect_.height : 0.0f};
}

// A 200 × 100 rectangle with its pivot at (50, 50) gives x -0.5, y -0.5, width 2, height 1.
Rect Sprite::LocalBounds() const {
    return {-pivot_.x / PIXELS_PER_UNIT, -pivot_.y / PIXELS_PER_UNIT, rect_.width / PIXELS_PER_UNIT,
            rect_.height / PIXELS_PER_UNIT};
}

// For a rectangle at (64, 32) of 64 × 64 in a 256 × 128 texture, u runs from 0.25 to 0.5 and v
// from 0.25 to 0.75. A missing or empty texture divides by 1.
void Sprite::UV(float& u0, float& v0, float& u1, float& v1) const {
    float w = texture_ && texture_->Width() > 0 ? float(texture_->Width()) : 1.0f;
    float h = texture_ && texture_->Height() > 0 ? float(texture_->Height()) : 1.0f;
    u0 = rect_.x / w;
    v0 = rect_.y / h;
    u1 = (rect_.x + rect_.width) / w;
    v1 = (rect_.y + rect_.height) / h;
}

}  // namespace Engine
