// What a bundle yields: assets held by shared pointers. An asset lives while anything holds it; the
// engine keeps every loaded asset resident until an unused-asset purge (AssetBundle.h) lets go of the
// ones nothing else holds.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/BundleFormat.h"

namespace Engine {

class SpriteAtlas;

class Asset {
public:
    Asset(std::string fileName, AssetKind kind);
    virtual ~Asset() = default;
    Asset(const Asset&) = delete;
    Asset& operator=(const Asset&) = delete;

    /// The name without extension ("item" for "item.bytes").
    const std::string& Name() const { return name_; }
    /// The lower-case file name it is stored under in its bundle ("item.bytes").
    const std::string& FileName() const { return fileName_; }
    AssetKind Kind() const { return kind_; }
    /// Name of the bundle it came from ("prefabs/config/gameconfig"); empty for assets made in code.
    const std::string& BundleName() const { return bundleName_; }
    void SetBundleName(std::string name) { bundleName_ = std::move(name); }

private:
    std::string fileName_;
    std::string name_;
    std::string bundleName_;
    AssetKind kind_;
};

/// A text or binary file, as it was packed.
class TextAsset : public Asset {
public:
    TextAsset(std::string fileName, std::vector<uint8_t> bytes, AssetKind kind = AssetKind::Bytes)
        : Asset(std::move(fileName), kind), bytes_(std::move(bytes)) {}
    const std::vector<uint8_t>& Bytes() const { return bytes_; }
    /// The bytes read as UTF-8 text.
    std::string_view Text() const { return {reinterpret_cast<const char*>(bytes_.data()), bytes_.size()}; }

private:
    std::vector<uint8_t> bytes_;
};

/// A TrueType font file (one face; collections are reduced to one face by the bundle tool).
class FontAsset : public TextAsset {
public:
    FontAsset(std::string fileName, std::vector<uint8_t> bytes)
        : TextAsset(std::move(fileName), std::move(bytes), AssetKind::Font) {}
};

/// A sprite atlas: the renderer's atlas (picture and named sprites).
class SpriteAtlasAsset : public Asset {
public:
    SpriteAtlasAsset(std::string fileName, std::shared_ptr<SpriteAtlas> atlas)
        : Asset(std::move(fileName), AssetKind::SpriteAtlas), atlas_(std::move(atlas)) {}
    const std::shared_ptr<SpriteAtlas>& Atlas() const { return atlas_; }

private:
    std::shared_ptr<SpriteAtlas> atlas_;
};

}  // namespace Engine
