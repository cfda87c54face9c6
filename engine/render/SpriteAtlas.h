// A texture atlas: one picture and the named sprites cut from it.
//
// Description format (JSON, UTF-8), written by the art tool beside the packed PNG:
//
//   {
//     "texture": "items_0.png",          optional: the picture's file name (informative)
//     "width": 2048, "height": 1024,      optional: the picture's size; checked when given
//     "sprites": [
//       {"name": "cup_body", "x": 0, "y": 0, "w": 120, "h": 80, "pivot": [0.5, 0.5]},
//       {"name": "cup_lid",  "x": 120, "y": 0, "w": 60, "h": 20, "pivotPx": [30, 20]}
//     ]
//   }
//
// x, y, w, h are pixels of the PNG as packed, with the origin at the picture's TOP-LEFT corner and y
// growing downwards (how packers and image viewers count). The loader turns them into the texture's
// bottom-up rectangle itself.
// The pivot is given in one of two ways (neither: the centre, [0.5, 0.5]):
//   "pivot": [px, py]   normalised within the sprite: [0, 0] its lower-left corner, [1, 1] its
//                       upper-right corner (y up);
//   "pivotPx": [x, y]   pixels from the sprite's top-left corner, y downwards, as in the PNG.
// A sprite whose rectangle leaves the picture, or that lacks a name or a size, is skipped with a
// warning; duplicate names keep the first sprite.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"

namespace Engine {

class SpriteAtlas {
public:
    /// Builds an atlas from its picture (PNG or JPEG bytes) and its description. Corrupt picture or
    /// malformed description: nullptr with the reason in error. Problems with single sprites are
    /// collected in warnings (when given) and those sprites skipped.
    static std::shared_ptr<SpriteAtlas> Load(std::string name, const void* imageBytes, size_t imageSize,
                                             std::string_view description, std::string* error = nullptr,
                                             std::vector<std::string>* warnings = nullptr,
                                             bool keepPixels = false);
    /// Builds an atlas from an already made texture and its description (same format).
    static std::shared_ptr<SpriteAtlas> FromTexture(std::string name, std::shared_ptr<Texture> texture,
                                                    std::string_view description,
                                                    std::string* error = nullptr,
                                                    std::vector<std::string>* warnings = nullptr);

    SpriteAtlas(std::string name, std::shared_ptr<Texture> texture);

    const std::string& Name() const { return name_; }
    const std::shared_ptr<Texture>& GetTexture() const { return texture_; }
    /// The sprite of that exact name, or nullptr.
    std::shared_ptr<Sprite> Find(std::string_view spriteName) const;
    /// Sprites in the order of the description.
    const std::vector<std::shared_ptr<Sprite>>& Sprites() const { return sprites_; }
    /// Adds a sprite cut from this atlas's texture; false when the name is taken.
    bool Add(std::shared_ptr<Sprite> sprite);

private:
    std::string name_;
    std::shared_ptr<Texture> texture_;
    std::vector<std::shared_ptr<Sprite>> sprites_;
    std::unordered_map<std::string, size_t> index_;
};

}  // namespace Engine
