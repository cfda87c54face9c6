// The manifest: every bundle of the asset folder with its direct dependencies. It travels as the one
// asset "manifest.json" of the bundle named MANIFEST_BUNDLE.
//
// JSON: {"format": 1, "bundles": [{"name": "prefabs/model/cup", "deps": ["assets/sprite/kitchen"]}, ...]}
// Bundles are listed sorted by name; each dependency list keeps the order the content gave.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/assets/Asset.h"

namespace Engine {

class AssetBundleManifest : public Asset {
public:
    /// Bundle name of the manifest bundle, and the manifest's asset name in it.
    static constexpr const char* MANIFEST_BUNDLE = "manifest";
    static constexpr const char* MANIFEST_ASSET = "manifest.json";

    AssetBundleManifest() : Asset(MANIFEST_ASSET, AssetKind::Manifest) {}

    /// Parses the JSON form; nullptr with the reason in error when malformed.
    static std::shared_ptr<AssetBundleManifest> Parse(std::string_view json, std::string& error);
    /// The JSON form (compact).
    std::string ToJson() const;

    /// Adds a bundle (or replaces its dependencies).
    void Set(const std::string& bundle, std::vector<std::string> directDependencies);
    bool Contains(std::string_view bundle) const;
    /// Every bundle, in the manifest's order.
    const std::vector<std::string>& GetAllAssetBundles() const { return order_; }
    /// Direct dependencies in their stable order; empty for an unknown bundle.
    const std::vector<std::string>& GetDirectDependencies(std::string_view bundle) const;
    /// Every bundle the given one needs, directly or through others: each dependency comes after the
    /// ones it needs itself, in a stable depth-first order, without repeats; a cycle is cut where it
    /// closes. The bundle itself is never included.
    std::vector<std::string> GetAllDependencies(std::string_view bundle) const;

private:
    std::vector<std::string> order_;
    std::unordered_map<std::string, std::vector<std::string>> deps_;
};

}  // namespace Engine
