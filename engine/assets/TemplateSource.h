// The authoring form of templates (content/.../templates/*.json), expanded by the bundle tool into
// the stored form of Template.h. It says the same in fewer words:
//
//   {"asset": "MainView",                  asset name in the bundle [file stem]; ".prefab" is added
//                                          when it has no extension
//    "deps": ["assets/sprite/ui"],         bundles whose sprites it uses (the bundle's dependencies)
//    "root": NODE}
//   NODE = {"name": "Cup",                 required below the root; the root defaults to the asset stem
//           "pos": [x, y] or [x, y, z],
//           "rot": degrees,
//           "scale": s or [x, y] or [x, y, z],
//           "active": bool, "layer": int,
//           "sprite": "cup_body",          shorthand for a SpriteRenderer with that sprite (merged into
//                                          the node's SpriteRenderer when it has one)
//           "components": [{"type": "BoxCollider", ...}, ...]
//                      or {"BoxCollider": {...}, "SpriteRenderer": {...}},
//           "children": [NODE, ...]}
//
// Inside component values, {"$sprites": "tops_icon_"} becomes the list of every sprite name the
// template can see that starts with that prefix, in natural order (tops_icon_2 before tops_icon_10).
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace Engine::TemplateSource {

struct Document {
    std::string assetName;          ///< lower-case asset file name ("mainview.prefab")
    std::vector<std::string> deps;  ///< bundles named by "deps"
    nlohmann::ordered_json stored;  ///< the stored form
};

/// Expands an authoring document. defaultName: the source file's stem. spriteNames: every sprite the
/// template may use (for "$sprites"). Every problem is added to errors; false when there was any.
bool Expand(const nlohmann::ordered_json& authoring, const std::string& defaultName,
            const std::vector<std::string>& spriteNames, Document& out, std::vector<std::string>& errors);

/// Natural order of names: runs of digits compare by value.
bool NaturalLess(const std::string& a, const std::string& b);

}  // namespace Engine::TemplateSource
