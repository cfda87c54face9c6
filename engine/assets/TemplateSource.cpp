/*
 * Turns a short authoring document into the stored JSON form, recording problems as it goes rather
 * than stopping at the first bad field. Expand reads the top-level fields and hands the root to an
 * Expander, whose Node method recurses through the children, with Vec completing vectors and
 * Macros copying component values and resolving sprite lists. They share the caller's error list,
 * and a null from Vec or from a child's Node means that the piece was reported and is left out.
 * NaturalLess gives the sprite lists their order.
 */
#include "engine/assets/TemplateSource.h"

#include <algorithm>

#include "engine/assets/AssetName.h"
#include "engine/assets/Template.h"

namespace Engine::TemplateSource {
namespace {

using json = nlohmann::ordered_json;

// Holds references only, so the sprite and error lists must outlive it.
struct Expander {
    const std::vector<std::string>& sprites;
    std::vector<std::string>& errors;

    void Error(const std::string& where, const std::string& what) { errors.push_back(where + ": " + what); }

    bool Numbers(const json& v) {
        for (const auto& x : v)
            if (!x.is_number()) return false;
        return true;
    }

    // Completes a vector to three numbers: a pos of [3, 4] with fill 0 becomes [3, 4, 0]. Null
    // means that an error was reported and the caller should leave the field out.
    json Vec(const json& v, const std::string& where, const char* key, float fill) {
        // One number scales x and y alike and keeps z at 1, so 2 gives [2, 2, 1]. A lone number
        // for pos ends in the error below.
        if (v.is_number() && std::string(key) == "scale") return json::array({v, v, 1});
        if (v.is_array() && (v.size() == 2 || v.size() == 3) && Numbers(v)) {
            json out = v;
            if (out.size() == 2) out.push_back(fill);
            return out;
        }
        Error(where, std::string("\"") + key + "\" must be " +
                         (std::string(key) == "scale" ? "a number or " : "") + "two or three numbers");
        return nullptr;
    }

    // Copies a value recursively, so a sprite list is filled in at whatever depth it stands. The
    // macro must be the object's only key; with a second key the object is copied like other data.
    json Macros(const json& v, const std::string& where) {
        if (v.is_object()) {
            if (v.size() == 1 && v.contains("$sprites")) {
                const json& prefix = v["$sprites"];
                if (!prefix.is_string()) {
                    Error(where, "\"$sprites\" takes a name prefix");
                    return json::array();
                }
                std::vector<std::string> found;
                std::string p = prefix.get<std::string>();
                for (const auto& s : sprites)
                    if (s.rfind(p, 0) == 0) found.push_back(s);
                std::sort(found.begin(), found.end(), NaturalLess);
                // unique drops only neighbouring duplicates, so it must follow the sort.
                found.erase(std::unique(found.begin(), found.end()), found.end());
                if (found.empty()) Error(where, "no sprite starts with '" + p + "'");
                return json(found);
            }
            json out = json::object();
            for (auto it = v.begin(); it != v.end(); ++it) out[it.key()] = Macros(it.value(), where);
            return out;
        }
        if (v.is_array()) {
            json out = json::array();
            for (const auto& x : v) out.push_back(Macros(x, where));
            return out;
        }
        return v;
    }

    // Expands a node and its subtree. The result is null only when n is not an object; other
    // faults are reported and the faulty part skipped. defaultName is the asset stem for the root
    // and empty for children, which makes a missing child name an error.
    json Node(const json& n, const std::string& parentPath, const std::string& defaultName) {
        if (!n.is_object()) {
            Error(parentPath, "a node must be an object");
            return nullptr;
        }
        json out = json::object();
        std::string name = defaultName;
        if (n.contains("name")) {
            if (!n["name"].is_string() || n["name"].get<std::string>().empty())
                Error(parentPath, "\"name\" must be a non-empty string");
            else
                name = n["name"].get<std::string>();
        }
        // Error paths grow by one name per level: Cup under the root MainView is /MainView/Cup.
        std::string where = parentPath + "/" + (name.empty() ? "?" : name);
        if (name.empty()) Error(where, "a node needs a name");
        out["name"] = name.empty() ? "?" : name;  // keeps the rest checkable
        json components = json::array();
        json children = json::array();
        std::string spriteShorthand;
        for (auto it = n.begin(); it != n.end(); ++it) {
            const std::string& key = it.key();
            const json& v = it.value();
            if (key == "name") continue;
            if (key == "pos" || key == "scale") {
                json x = Vec(v, where, key.c_str(), key == "pos" ? 0.0f : 1.0f);
                if (!x.is_null()) out[key] = x;
            } else if (key == "rot") {
                if (!v.is_number())
                    Error(where, "\"rot\" must be a number of degrees");
                else
                    out["rot"] = v;
            } else if (key == "active") {
                if (!v.is_boolean())
                    Error(where, "\"active\" must be true or false");
                else
                    out["active"] = v;
            } else if (key == "layer") {
                // The type test comes first, so 3.0 is refused as a floating-point value and a
                // string never reaches get, which would throw.
                if (!v.is_number_integer() || v.get<int64_t>() < 0 || v.get<int64_t>() > 31)
                    Error(where, "\"layer\" must be an integer from 0 to 31");
                else
                    out["layer"] = v;
            } else if (key == "sprite") {
                if (!v.is_string())
                    Error(where, "\"sprite\" must be a sprite name");
                else
                    spriteShorthand = v.get<std::string>();
            } else if (key == "components") {
                if (v.is_array()) {
                    for (const auto& c : v) {
                        if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
                            Error(where, "every component needs a \"type\"");
                            continue;
                        }
                        components.push_back(Macros(c, where + " " + c["type"].get<std::string>()));
                    }
                } else if (v.is_object()) {
                    // In the object form the key is the component type. ordered_json keeps the
                    // written order, and two components of one type need the array form.
                    for (auto c = v.begin(); c != v.end(); ++c) {
                        if (!c.value().is_object()) {
                            Error(where, "component '" + c.key() + "' must be an object of values");
                            continue;
                        }
                        json comp = json::object();
                        comp["type"] = c.key();
                        json values = Macros(c.value(), where + " " + c.key());
                        // The key has already set the type, so a "type" among the values is
                        // dropped instead of replacing it.
                        for (auto f = values.begin(); f != values.end(); ++f)
                            if (f.key() != "type") comp[f.key()] = f.value();
                        components.push_back(std::move(comp));
                    }
                } else {
                    Error(where, "\"components\" must be an array or an object");
                }
            } else if (key == "children") {
                if (!v.is_array()) {
                    Error(where, "\"children\" must be an array");
                    continue;
                }
                for (const auto& c : v) {
                    json child = Node(c, where, "");
                    if (!child.is_null()) children.push_back(std::move(child));
                }
            } else {
                Error(where, "unknown node field '" + key + "'");
            }
        }
        // Applied after the loop because "components" may follow "sprite" in the source, and the
        // choice below needs the full list. The first SpriteRenderer without a sprite takes the
        // name.
        if (!spriteShorthand.empty()) {
            bool merged = false;
            for (auto& c : components)
                if (c["type"] == "SpriteRenderer" && !c.contains("sprite")) {
                    c["sprite"] = spriteShorthand;
                    merged = true;
                    break;
                }
            if (!merged) {
                bool hasRenderer = false;
                // A renderer found here has its own sprite, or the pass above would have filled
                // it, so the two names conflict. With no renderer at all, a new one goes to the
                // front of the list.
                for (auto& c : components) hasRenderer = hasRenderer || c["type"] == "SpriteRenderer";
                if (hasRenderer)
                    Error(where, "\"sprite\" and a SpriteRenderer with its own sprite");
                else
                    components.insert(components.begin(),
                                      json{{"type", "SpriteRenderer"}, {"sprite", spriteShorthand}});
            }
        }
        if (!components.empty()) out["components"] = std::move(components);
        if (!children.empty()) out["children"] = std::move(children);
        return out;
    }
};

}  // namespace

// Walks both names together, comparing digit runs as numbers and other characters one by one. The
// tie-breaks at the end leave only identical names equal.
bool NaturalLess(const std::string& a, const std::string& b) {
    size_t i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        bool da = a[i] >= '0' && a[i] <= '9', db = b[j] >= '0' && b[j] <= '9';
        if (da && db) {
            size_t ei = i, ej = j;
            while (ei < a.size() && a[ei] >= '0' && a[ei] <= '9') ++ei;
            while (ej < b.size() && b[ej] >= '0' && b[ej] <= '9') ++ej;
            std::string na = a.substr(i, ei - i), nb = b.substr(j, ej - j);
            // Leading zeros are removed so that 007 counts as 7. For a run of zeros the search
            // returns npos, and min turns that into erasing the whole run.
            na.erase(0, std::min(na.find_first_not_of('0'), na.size()));
            nb.erase(0, std::min(nb.find_first_not_of('0'), nb.size()));
            // Without leading zeros the longer run is the larger number (10 after 2), and runs of
            // equal length compare correctly as text. Nothing is converted to an integer, so long
            // runs cannot overflow.
            if (na.size() != nb.size()) return na.size() < nb.size();
            if (na != nb) return na < nb;
            i = ei;
            j = ej;
        } else {
            if (a[i] != b[j]) return a[i] < b[j];
            ++i;
            ++j;
        }
    }
    // At least one name is used up here, and the one with less left comes first: cup before
    // cup_body.
    if ((a.size() - i) != (b.size() - j)) return (a.size() - i) < (b.size() - j);
    // Only names that are identical or differ in leading zeros get this far; a01 comes before a1.
    return a < b;
}

// Resets out before reading. After a failure out may be partly filled, so check the result before
// using it.
bool Expand(const nlohmann::ordered_json& doc, const std::string& defaultName,
            const std::vector<std::string>& spriteNames, Document& out, std::vector<std::string>& errors) {
    // The caller's list may already hold entries, so success means that this call added none.
    size_t before = errors.size();
    out = Document{};
    if (!doc.is_object()) {
        errors.push_back("a template file must be a JSON object");
        return false;
    }
    std::string asset = defaultName;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const std::string& key = it.key();
        if (key == "asset") {
            if (!it.value().is_string() || it.value().get<std::string>().empty())
                errors.push_back("\"asset\" must be a non-empty name");
            else
                asset = it.value().get<std::string>();
        } else if (key == "deps") {
            if (!it.value().is_array()) {
                errors.push_back("\"deps\" must be an array of bundle names");
                continue;
            }
            for (const auto& d : it.value()) {
                if (!d.is_string() || !AssetName::IsValidBundleName(d.get<std::string>()))
                    errors.push_back("\"deps\": '" + (d.is_string() ? d.get<std::string>() : d.dump()) +
                                     "' is not a bundle name (lower-case relative path)");
                else
                    out.deps.push_back(d.get<std::string>());
            }
        } else if (key != "root") {
            errors.push_back("unknown template field '" + key + "'");
        }
    }
    if (!doc.contains("root")) errors.push_back("a template needs a \"root\" node");
    if (asset.empty()) errors.push_back("the template has no asset name");
    // Taken before lower-casing, so the asset MainView is stored as mainview.prefab while its root
    // is named MainView by default.
    std::string stem(AssetName::Stem(asset));
    out.assetName = AssetName::ToLower(AssetName::Extension(asset).empty() ? asset + ".prefab" : asset);
    // Waits for the loop to end because the default root name depends on "asset", which may stand
    // after "root".
    if (doc.contains("root")) {
        Expander e{spriteNames, errors};
        json root = e.Node(doc["root"], "", stem);
        out.stored = json::object();
        out.stored["format"] = TemplateFormat::VERSION;
        out.stored["root"] = std::move(root);
    }
    return errors.size() == before;
}

}  // namespace Engine::TemplateSource
