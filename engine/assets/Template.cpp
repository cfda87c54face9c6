/*
 * Turns template JSON into a tree of TemplateNode, writes such a tree back as JSON, and builds
 * live nodes with components from it. Structural errors stop the parse, while unknown fields only
 * give warnings. Component values are kept as raw JSON and read by the registered factories at
 * instantiation, so a bad component shows up then and not when the template is loaded.
 * TemplateAsset keeps the parsed tree and its atlases, can be instantiated repeatedly, and gathers
 * warnings through Report.
 */
#include "engine/assets/Template.h"

#include <cmath>
#include <exception>
#include <limits>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/render/Sprite.h"
#include "engine/render/SpriteAtlas.h"

namespace Engine {
namespace {

// Deepest node tree read (the reader and the builder follow children by recursion).
constexpr int MAX_DEPTH = 128;

// A JSON number as a float; false when it does not fit (or is not finite).
bool ReadFloat(const nlohmann::json& v, float& out) {
    if (!v.is_number()) return false;
    double d = v.get<double>();
    // Checked before the cast, because converting a double outside float's range is undefined:
    // 1e39 is refused, 1e38 passes.
    if (!std::isfinite(d) || std::fabs(d) > double(std::numeric_limits<float>::max())) return false;
    out = float(d);
    return true;
}

// Writes out only after all three numbers were read, so a failure leaves it untouched.
bool ReadVec3(const nlohmann::json& v, Vec3& out) {
    if (!v.is_array() || v.size() != 3) return false;
    float x, y, z;
    if (!ReadFloat(v[0], x) || !ReadFloat(v[1], y) || !ReadFloat(v[2], z)) return false;
    out = {x, y, z};
    return true;
}

// Reads one node and, by recursion, its children. where is the parent's path and serves only the
// messages: a child "handle" of the root "cup" is reported as "/cup/handle". After a failure node
// may be partly filled. The root has depth 0, so a node at depth 128 is still read and one at 129
// is refused.
bool ParseNode(const nlohmann::json& j, const std::string& where, TemplateNode& node, std::string& error,
               std::vector<std::string>& warnings, int depth) {
    if (depth > MAX_DEPTH) {
        error = where + ": nodes nested deeper than " + std::to_string(MAX_DEPTH);
        return false;
    }
    if (!j.is_object()) {
        error = where + ": a node must be an object";
        return false;
    }
    // Looked up before the loop because the messages for the other fields contain the name,
    // wherever it stands in the object.
    auto name = j.find("name");
    if (name == j.end() || !name->is_string() || name->get<std::string>().empty()) {
        error = where + ": a node needs a name";
        return false;
    }
    node.name = name->get<std::string>();
    std::string here = where + "/" + node.name;
    for (auto it = j.begin(); it != j.end(); ++it) {
        const std::string& key = it.key();
        const nlohmann::json& v = it.value();
        if (key == "name") continue;
        if (key == "pos" || key == "scale") {
            Vec3 x;
            if (!ReadVec3(v, x)) {
                error = here + ": \"" + key + "\" must be three numbers";
                return false;
            }
            (key == "pos" ? node.position : node.scale) = x;
        } else if (key == "rot") {
            if (!ReadFloat(v, node.rotationZ)) {
                error = here + ": \"rot\" must be a number of degrees";
                return false;
            }
        } else if (key == "active") {
            if (!v.is_boolean()) {
                error = here + ": \"active\" must be true or false";
                return false;
            }
            node.active = v.get<bool>();
        } else if (key == "layer") {
            // Compared as 64-bit values: narrowed to int first, a number such as 4294967297 could
            // wrap to 1 and pass as a layer.
            if (!v.is_number_integer() || v.get<int64_t>() < 0 || v.get<int64_t>() > 31) {
                error = here + ": \"layer\" must be an integer from 0 to 31";
                return false;
            }
            node.layer = v.get<int>();
        } else if (key == "components") {
            if (!v.is_array()) {
                error = here + ": \"components\" must be an array";
                return false;
            }
            for (const auto& c : v) {
                auto type = c.is_object() ? c.find("type") : c.end();
                // is_object is tested first, so type is dereferenced only when it came from a find
                // that succeeded.
                if (!c.is_object() || type == c.end() || !type->is_string()) {
                    error = here + ": every component needs a \"type\"";
                    return false;
                }
                // Keeps the whole object, "type" included, as the factory's input. Whether its
                // other fields make sense is not checked here.
                node.components.push_back({type->get<std::string>(), c});
            }
        } else if (key == "children") {
            if (!v.is_array()) {
                error = here + ": \"children\" must be an array";
                return false;
            }
            for (const auto& c : v) {
                TemplateNode child;
                if (!ParseNode(c, here, child, error, warnings, depth + 1)) return false;
                node.children.push_back(std::move(child));
            }
        } else {
            warnings.push_back(here + ": unknown node field '" + key + "'");
        }
    }
    return true;
}

// Leaves out fields that hold the usual value. Reading the result back gives the same node only
// while the defaults in TemplateNode equal the values tested here, so change both together.
nlohmann::ordered_json NodeToJson(const TemplateNode& n) {
    nlohmann::ordered_json j;
    j["name"] = n.name;
    if (!(n.position == Vec3{})) j["pos"] = {n.position.x, n.position.y, n.position.z};
    if (n.rotationZ != 0) j["rot"] = n.rotationZ;
    if (!(n.scale == Vec3{1, 1, 1})) j["scale"] = {n.scale.x, n.scale.y, n.scale.z};
    if (!n.active) j["active"] = false;
    if (n.layer != 0) j["layer"] = n.layer;
    if (!n.components.empty()) {
        // This reference points into j. An ordered_json object keeps its fields in a vector, so
        // adding another key may move them; finish with list before touching j again.
        auto& list = j["components"] = nlohmann::ordered_json::array();
        for (const auto& c : n.components) {
            nlohmann::ordered_json o;
            o["type"] = c.type;
            // "type" was already written as the first field, and values holds it too.
            for (auto it = c.values.begin(); it != c.values.end(); ++it)
                if (it.key() != "type") o[it.key()] = it.value();
            list.push_back(std::move(o));
        }
    }
    if (!n.children.empty()) {
        auto& list = j["children"] = nlohmann::ordered_json::array();
        for (const auto& c : n.children) list.push_back(NodeToJson(c));
    }
    return j;
}

}  // namespace

// Counts this node as well: a leaf gives 1, a node with two leaves gives 3.
size_t TemplateNode::CountNodes() const {
    size_t n = 1;
    for (const auto& c : children) n += c.CountNodes();
    return n;
}

namespace TemplateFormat {

// A document without "format" is read as the current version. root is reset only after these
// checks, so an early failure leaves it alone, while an error inside a node leaves it partly
// filled. Warnings are appended to what the caller passed.
bool Parse(const nlohmann::json& doc, TemplateNode& root, std::string& error,
           std::vector<std::string>& warnings) {
    if (!doc.is_object()) {
        error = "a template must be a JSON object";
        return false;
    }
    auto format = doc.find("format");
    if (format != doc.end() && (!format->is_number_integer() || format->get<int>() != VERSION)) {
        error = "unsupported template format";
        return false;
    }
    auto r = doc.find("root");
    if (r == doc.end()) {
        error = "a template needs a \"root\" node";
        return false;
    }
    for (auto it = doc.begin(); it != doc.end(); ++it)
        if (it.key() != "format" && it.key() != "root")
            warnings.push_back("unknown template field '" + it.key() + "'");
    root = TemplateNode{};
    return ParseNode(*r, "", root, error, warnings, 0);
}

bool Parse(std::string_view text, TemplateNode& root, std::string& error,
           std::vector<std::string>& warnings) {
    // The final false turns exceptions off, so malformed text comes back as a discarded value.
    nlohmann::json doc = nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded()) {
        error = "malformed JSON";
        return false;
    }
    return Parse(doc, root, error, warnings);
}

nlohmann::ordered_json ToJson(const TemplateNode& root) {
    nlohmann::ordered_json doc;
    doc["format"] = VERSION;
    doc["root"] = NodeToJson(root);
    return doc;
}

}  // namespace TemplateFormat

// Atlases are searched in list order and the first hit wins, so their order decides between
// sprites of the same name. The warning is given only after the last atlas has missed.
std::shared_ptr<Sprite> AtlasTemplateContext::FindSprite(std::string_view name) const {
    for (const auto& a : atlases_)
        if (a && a->Atlas())
            if (auto s = a->Atlas()->Find(name)) return s;
    Warn("missing sprite '" + std::string(name) + "'");
    return nullptr;
}

// A component that cannot be built is reported and left out, and the others keep their order. An
// exception derived from std::exception counts as such a failure; other types pass through to the
// caller.
std::vector<std::unique_ptr<Component>> BuildTemplateComponents(const TemplateNode& node,
                                                                const TemplateContext& context) {
    std::vector<std::unique_ptr<Component>> out;
    for (const TemplateComponent& c : node.components) {
        const ComponentFactory* factory = ComponentRegistry::Find(c.type);
        if (!factory) {
            context.Warn("node '" + node.name + "': unknown component '" + c.type + "'");
            continue;
        }
        try {
            if (auto built = (*factory)(c.values, context))
                out.push_back(std::move(built));
            else
                context.Warn("node '" + node.name + "': component '" + c.type + "' could not be built");
        } catch (const std::exception& e) {
            context.Warn("node '" + node.name + "': component '" + c.type + "': " + e.what());
        }
    }
    return out;
}

TemplateAsset::TemplateAsset(std::string fileName, TemplateNode root,
                             std::vector<std::shared_ptr<SpriteAtlasAsset>> atlases)
    : Asset(std::move(fileName), AssetKind::Template), root_(std::move(root)), atlases_(std::move(atlases)) {}

// Returns nullptr when the text does not parse, with the reason in error if the caller passed one;
// on success error is not touched.
std::shared_ptr<TemplateAsset> TemplateAsset::FromJson(std::string fileName, std::string_view json,
                                                       std::vector<std::shared_ptr<SpriteAtlasAsset>> atlases,
                                                       std::string* error) {
    TemplateNode root;
    std::string err;
    std::vector<std::string> warnings;
    if (!TemplateFormat::Parse(json, root, err, warnings)) {
        if (error) *error = err;
        return nullptr;
    }
    auto t = std::make_shared<TemplateAsset>(std::move(fileName), std::move(root), std::move(atlases));
    // Parse warnings wait until the asset exists, because Report logs them under its file name and
    // records them in it.
    for (const auto& w : warnings) t->Report(w);
    return t;
}

// Same search as AtlasTemplateContext::FindSprite, but a miss is silent and is not recorded as a
// problem.
std::shared_ptr<Sprite> TemplateAsset::FindSprite(std::string_view name) const {
    for (const auto& a : atlases_)
        if (a && a->Atlas())
            if (auto s = a->Atlas()->Find(name)) return s;
    return nullptr;
}

// Logs a message only the first time it is seen, so a template instantiated a hundred times with
// the same missing sprite gives one log line.
void TemplateAsset::Report(const std::string& message) const {
    if (problems_.insert(message).second) Log::Warning("template '" + FileName() + "': " + message);
}

std::vector<std::string> TemplateAsset::Problems() const {
    return {problems_.begin(), problems_.end()};
}

// Looks sprites up in this asset's own atlases and sends the factories' warnings to Report. The
// callback captures this, which is fine as the context lives only for this call.
Node* TemplateAsset::Instantiate(World& world, Node* parent) const {
    AtlasTemplateContext context(atlases_, [this](const std::string& m) { Report(m); });
    return Instantiate(world, parent, context);
}

// Building nodes before components means a component can find the whole tree in place when it is
// attached. pairs lists a parent before its children, and components are attached in that order.
Node* TemplateAsset::Instantiate(World& world, Node* parent, const TemplateContext& context) const {
    // The whole tree first (inactive flags set before any component exists), then the components.
    std::vector<std::pair<const TemplateNode*, Node*>> pairs;
    // A lambda cannot name itself, so it receives itself as self in order to recurse.
    auto build = [&](auto& self, const TemplateNode& t, Node* p) -> Node* {
        Node* n = world.CreateNode(t.name, p);
        n->SetLocalPosition(t.position);
        n->SetLocalEulerZ(t.rotationZ);
        n->SetLocalScale(t.scale);
        n->SetLayer(t.layer);
        if (!t.active) n->SetActive(false);
        pairs.emplace_back(&t, n);
        for (const TemplateNode& c : t.children) self(self, c, n);
        return n;
    };
    Node* root = build(build, root_, parent);
    // Watches the root during the attach loop, since a component may destroy nodes while it is
    // being attached.
    Handle<Node> rootHandle(root);
    for (auto& [t, n] : pairs) {
        Handle<Node> alive(n);
        // The node's components are all built before the first is attached. If the loop breaks
        // off, the remaining ones are still owned by the vector and are freed with it.
        for (auto& c : BuildTemplateComponents(*t, context)) {
            if (!alive) break;  // a component's Awake destroyed its own node
            n->AttachComponent(std::move(c));
        }
    }
    // Goes through the handle because the raw root pointer would dangle if a component destroyed
    // the root; callers should expect nullptr.
    return rootHandle.Get();
}

}  // namespace Engine
