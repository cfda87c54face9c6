// Templates: node trees stored as JSON and turned into real nodes, as often as wanted.
//
// Stored form (what a bundle holds; the bundle tool writes it from the authoring form of
// TemplateSource.h):
//
//   {"format": 1, "root": NODE}
//   NODE = {"name": "Cup",               required
//           "pos": [x, y, z],            local position in world units [0, 0, 0]
//           "rot": degrees,              local rotation about z [0]
//           "scale": [x, y, z],          local scale, negative x mirrors [1, 1, 1]
//           "active": bool,              the node's own active flag [true]
//           "layer": int,                collision/drawing layer 0..31 [0]
//           "components": [{"type": "SpriteRenderer", ...values}, ...],
//           "children": [NODE, ...]}
//
// Each component object names a type registered in Engine::ComponentRegistry; the rest of the object
// is handed to that type's factory. Sprites are named in the values and resolved through the
// template's context: the atlases of the template's bundle and of its dependencies.
//
// Instantiation builds the whole node tree first, then attaches the components in pre-order, so a
// component's Awake sees its node's children. An unknown component type or field, a bad value or a
// missing sprite is logged once per template and skipped: the rest of the tree is built.
#pragma once

#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/assets/Asset.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Math.h"

namespace Engine {

class Node;
class World;
class Sprite;

struct TemplateComponent {
    std::string type;       ///< registered component type name
    nlohmann::json values;  ///< the whole component object, "type" included
};

struct TemplateNode {
    std::string name;
    Vec3 position;        ///< local, world units
    float rotationZ = 0;  ///< local, degrees about z
    Vec3 scale{1, 1, 1};  ///< local
    bool active = true;   ///< own active flag
    int layer = 0;        ///< 0..31
    std::vector<TemplateComponent> components;
    std::vector<TemplateNode> children;

    /// Number of nodes in this subtree, itself included.
    size_t CountNodes() const;
};

namespace TemplateFormat {
constexpr int VERSION = 1;
/// Parses the stored form. Structural faults (not an object, no root, a node without a name, wrong
/// value types) fail with the reason in error; unknown node fields are reported in warnings and
/// ignored.
bool Parse(const nlohmann::json& doc, TemplateNode& root, std::string& error,
           std::vector<std::string>& warnings);
bool Parse(std::string_view text, TemplateNode& root, std::string& error, std::vector<std::string>& warnings);
/// The stored form of a tree (defaults left out).
nlohmann::ordered_json ToJson(const TemplateNode& root);
}  // namespace TemplateFormat

/// Looks sprites up in a list of atlases, in order; reports problems to a sink.
class AtlasTemplateContext : public TemplateContext {
public:
    using Sink = std::function<void(const std::string&)>;
    AtlasTemplateContext(std::vector<std::shared_ptr<SpriteAtlasAsset>> atlases, Sink sink)
        : atlases_(std::move(atlases)), sink_(std::move(sink)) {}
    /// Missing sprites are reported through Warn as well.
    std::shared_ptr<Sprite> FindSprite(std::string_view name) const override;
    void Warn(const std::string& message) const override {
        if (sink_) sink_(message);
    }
    const std::vector<std::shared_ptr<SpriteAtlasAsset>>& Atlases() const { return atlases_; }

private:
    std::vector<std::shared_ptr<SpriteAtlasAsset>> atlases_;
    Sink sink_;
};

class TemplateAsset : public Asset {
public:
    /// atlases: what sprites are looked up in, in order (own bundle first, then its dependencies).
    TemplateAsset(std::string fileName, TemplateNode root,
                  std::vector<std::shared_ptr<SpriteAtlasAsset>> atlases);

    /// Parses a stored template (tests, tools); nullptr with the reason when malformed.
    static std::shared_ptr<TemplateAsset> FromJson(std::string fileName, std::string_view json,
                                                   std::vector<std::shared_ptr<SpriteAtlasAsset>> atlases,
                                                   std::string* error = nullptr);

    const TemplateNode& Root() const { return root_; }
    const std::vector<std::shared_ptr<SpriteAtlasAsset>>& Atlases() const { return atlases_; }
    /// A sprite by name from the template's atlases, or nullptr.
    std::shared_ptr<Sprite> FindSprite(std::string_view name) const;

    /// Builds the tree in world as the last child of parent (a root when parent is nullptr), keeping
    /// the template's local values. Problems go to the engine log, each distinct one once per template.
    Node* Instantiate(World& world, Node* parent = nullptr) const;
    /// The same with another context (the content tools check templates through it).
    Node* Instantiate(World& world, Node* parent, const TemplateContext& context) const;

    /// Distinct problems met so far while instantiating.
    std::vector<std::string> Problems() const;

private:
    void Report(const std::string& message) const;

    TemplateNode root_;
    std::vector<std::shared_ptr<SpriteAtlasAsset>> atlases_;
    mutable std::set<std::string> problems_;
};

/// Builds components for one template node from its data through the registry; used by
/// TemplateAsset and by the tools' checks. Unknown types are reported and skipped.
std::vector<std::unique_ptr<Component>> BuildTemplateComponents(const TemplateNode& node,
                                                                const TemplateContext& context);

}  // namespace Engine
