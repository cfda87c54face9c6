/*
 * Keeps the direct dependencies of bundles and converts them from and to JSON. Parse fills a new
 * manifest through Set and gives none at all if an entry is malformed, while ToJson writes the
 * bundles in the order in which Set first met them. GetAllDependencies follows the direct lists
 * depth first to collect the indirect ones.
 */
#include "engine/assets/AssetBundleManifest.h"

#include <algorithm>
#include <functional>
#include <unordered_set>

#include <nlohmann/json.hpp>

namespace Engine {

std::shared_ptr<AssetBundleManifest> AssetBundleManifest::Parse(std::string_view json, std::string& error) {
    // The last argument turns exceptions off, so malformed text comes back as a discarded value
    // that the next line tests.
    nlohmann::json doc = nlohmann::json::parse(json.begin(), json.end(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        error = "manifest is not a JSON object";
        return nullptr;
    }
    auto bundles = doc.find("bundles");
    if (bundles == doc.end() || !bundles->is_array()) {
        error = "manifest has no \"bundles\" array";
        return nullptr;
    }
    auto m = std::make_shared<AssetBundleManifest>();
    for (const auto& b : *bundles) {
        auto name = b.find("name");
        if (!b.is_object() || name == b.end() || !name->is_string()) {
            error = "manifest entry without a name";
            return nullptr;
        }
        std::vector<std::string> deps;
        // A bundle without "deps" is valid and has no dependencies.
        if (auto d = b.find("deps"); d != b.end()) {
            if (!d->is_array()) {
                error = "dependencies of '" + name->get<std::string>() + "' are not an array";
                return nullptr;
            }
            for (const auto& x : *d) {
                if (!x.is_string()) {
                    error = "a dependency of '" + name->get<std::string>() + "' is not a name";
                    return nullptr;
                }
                deps.push_back(x.get<std::string>());
            }
        }
        m->Set(name->get<std::string>(), std::move(deps));
    }
    return m;
}

std::string AssetBundleManifest::ToJson() const {
    nlohmann::ordered_json doc;
    doc["format"] = 1;
    doc["bundles"] = nlohmann::ordered_json::array();
    for (const auto& name : order_) {
        nlohmann::ordered_json b;
        b["name"] = name;
        b["deps"] = deps_.at(name);
        doc["bundles"].push_back(std::move(b));
    }
    return doc.dump();
}

void AssetBundleManifest::Set(const std::string& bundle, std::vector<std::string> directDependencies) {
    // Setting a bundle again replaces its list but keeps its place, so order_ holds no duplicates.
    if (!deps_.count(bundle)) order_.push_back(bundle);
    deps_[bundle] = std::move(directDependencies);
}

bool AssetBundleManifest::Contains(std::string_view bundle) const {
    return deps_.count(std::string(bundle)) != 0;
}

const std::vector<std::string>& AssetBundleManifest::GetDirectDependencies(std::string_view bundle) const {
    // Static so that the returned reference stays valid. An unknown bundle looks the same as one
    // without dependencies; Contains tells them apart.
    static const std::vector<std::string> none;
    auto it = deps_.find(std::string(bundle));
    return it == deps_.end() ? none : it->second;
}

std::vector<std::string> AssetBundleManifest::GetAllDependencies(std::string_view bundle) const {
    std::vector<std::string> out;
    std::unordered_set<std::string> done;
    std::unordered_set<std::string> onPath;
    std::string self(bundle);
    onPath.insert(self);
    std::function<void(const std::string&)> visit = [&](const std::string& name) {
        for (const std::string& dep : GetDirectDependencies(name)) {
            // done keeps a shared dependency from being listed twice, and onPath stops a cycle
            // from recursing forever.
            if (dep == self || done.count(dep) || onPath.count(dep)) continue;
            onPath.insert(dep);
            visit(dep);
            onPath.erase(dep);
            done.insert(dep);
            // Added after the visit, so a bundle follows what it needs, cycles aside. If A needs B
            // and C, and both need D, the result for A is D, B, C.
            out.push_back(dep);
        }
    };
    visit(self);
    return out;
}

}  // namespace Engine
