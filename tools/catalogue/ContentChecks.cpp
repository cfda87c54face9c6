/*
 * Checks the item catalogue against itself and against the template files, and hands the faults
 * back as readable lines. CheckRecipes and CheckPlaceTypes compare records with each other,
 * CheckModels compares model names with the files under a directory, and CheckTemplates walks the
 * node trees of the drawer and place templates. For that walk MarkerCheck takes node names apart
 * and appends to the caller's list. The drawer has to be read before the places, which refer to
 * its characters. The file lists in origins run parallel to the catalogue's lists, index for
 * index.
 */
#include "tools/catalogue/ContentChecks.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "game/core/Constants.h"
#include "game/data/ItemScriptTypeConst.h"
#include "game/data/MarkerName.h"
#include "game/items/ItemEnums.h"

namespace fs = std::filesystem;
using Game::Const::PlaceTypeConst;
using Game::Data::Catalogue;
using Game::Data::ItemData;
using Game::Data::ItemScriptTypeConst;
using nlohmann::json;

namespace CatalogueTool {
namespace {

// Changes ASCII letters only, whatever the locale; the bytes of other UTF-8 characters pass
// through as they are.
std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

// Gives, for example, item 12 "Axe", or just item 12 when the record has no name.
std::string Describe(const ItemData& d) {
    return "item " + std::to_string(d.id) + (d.name.empty() ? "" : " \"" + d.name + "\"");
}

bool IsCharacter(const ItemData& d) {
    return d.scriptType == ItemScriptTypeConst::CHARACTER;
}

// Marker names are read exactly as the place builder reads them (MarkerName).
bool ParseFloat(const std::string& text) {
    float unused = 0;
    return Game::Data::MarkerName::WholeFloat(text, unused);
}

// Null stands for a node that is no object, has no children key, or has one that is not an array;
// an empty array still gives a pointer. The pointer leads into the document and is void once that
// document is read anew.
const json* ChildrenOf(const json& node) {
    if (!node.is_object()) return nullptr;
    auto it = node.find("children");
    return it != node.end() && it->is_array() ? &*it : nullptr;
}

bool HasChildren(const json& node) {
    const json* c = ChildrenOf(node);
    return c && !c->empty();
}

// An unnamed or malformed node gives an empty string, so callers need no type checks of their own.
std::string NameOf(const json& node) {
    if (!node.is_object()) return "";
    auto it = node.find("name");
    return it != node.end() && it->is_string() ? it->get<std::string>() : "";
}

// The first child on the slash path, as the scene finds its item nodes.
const json* FindPath(const json& node, const std::vector<std::string>& path) {
    // The first child with a matching name is final: if the rest of the path fails below it, a
    // later sibling of the same name is not tried. An empty path returns the node itself.
    const json* at = &node;
    for (const std::string& name : path) {
        const json* children = ChildrenOf(*at);
        if (!children) return nullptr;
        const json* next = nullptr;
        for (const json& c : *children)
            if (NameOf(c) == name) {
                next = &c;
                break;
            }
        if (!next) return nullptr;
        at = next;
    }
    return at;
}

constexpr int PLACE_COUNT = 6;
// The upper limit for attach types. A type placed after LieCenter in the enum would be refused
// until this line names it instead.
constexpr int ATTACH_TYPE_LAST = static_cast<int>(Game::Items::AttachType::LieCenter);

// Carries what the marker checks share during one run. Set file before each template, because
// Fault puts it in front of every message. The map and the problem list are held by reference and
// must outlive the object.
class MarkerCheck {
public:
    MarkerCheck(const std::map<int32_t, const ItemData*>& byId, std::vector<std::string>& problems)
        : byId(byId), problems(problems) {}

    /// The characters the drawer template defines; "C" markers refer to them. Unset: not checked.
    const std::set<int32_t>* drawerCharacters = nullptr;
    std::string file;

    void Fault(const std::string& path, const std::string& what) {
        problems.push_back(file + ": marker \"" + path + "\": " + what);
    }

    // Null means the fault has already been reported, so callers add no message of their own and
    // go on with their other checks. One marker can therefore produce several lines.
    const ItemData* Item(const std::string& path, const std::string& idText) {
        int id = 0;
        if (!Game::Data::MarkerName::WholeInt(idText, id)) {
            Fault(path, "\"" + idText + "\" is not a catalogue id");
            return nullptr;
        }
        auto it = byId.find(id);
        if (it == byId.end()) {
            Fault(path, "no item has id " + std::to_string(id));
            return nullptr;
        }
        return it->second;
    }

    /// A top-level item of a place layer: its name is the catalogue id.
    void PlaceItem(const json& node, const std::string& path) {
        // Called for the faults it reports; the item itself is not needed. The attached markers
        // are checked even when this id is bad.
        Item(path, NameOf(node));
        Attached(node, path);
    }

    /// A top-level item of the drawer: "id,mapId,x,y". Returns the character it defines, or 0.
    int32_t DrawerItem(const json& node, const std::string& path) {
        std::vector<std::string> f = Game::Data::MarkerName::Fields(NameOf(node), ',');
        if (f.size() != 4) {
            Fault(path, "a drawer item is named \"id,mapId,x,y\"");
            // A name with the wrong number of fields cannot be read further, but the markers below
            // it do not depend on it and are still checked.
            Attached(node, path);
            return 0;
        }
        const ItemData* d = Item(path, f[0]);
        int mapId = 0;
        if (!Game::Data::MarkerName::WholeInt(f[1], mapId) || mapId < 0 || mapId > PLACE_COUNT)
            Fault(path, "home place \"" + f[1] + "\" is not 0 (none) or a place 1 to " +
                            std::to_string(PLACE_COUNT));
        for (size_t i : {2u, 3u})
            if (!ParseFloat(f[i])) Fault(path, "position \"" + f[i] + "\" is not a number");
        if (d && !IsCharacter(*d))
            Fault(path, Describe(*d) +
                            " is not a character: the drawer holds characters, and what they "
                            "carry is attached below them");
        Attached(node, path);
        // An unknown id or an item that is no character gives 0 and so defines nothing. A bad home
        // place or position is reported but still leaves the character defined, which spares the
        // places follow-on faults.
        return d && IsCharacter(*d) ? d->id : 0;
    }

    /// Items attached below an item marker, at any depth: "id,depth,attach", "C" before the id of a
    /// drawer character.
    void Attached(const json& node, const std::string& path) {
        const json* children = ChildrenOf(node);
        if (!children) return;
        for (const json& child : *children) {
            const std::string name = NameOf(child);
            const std::string at = path + "/" + name;
            std::vector<std::string> f = Game::Data::MarkerName::Fields(name, ',');
            if (f.size() != 3) {
                Fault(at, "an attached item is named \"id,depth,attach\"");
                Attached(child, at);
                continue;
            }
            // In "C12,front,0" the C is cut off and 12 is looked up as a drawer character;
            // "12,front,0" attaches item 12 itself.
            const bool reference = !f[0].empty() && f[0][0] == 'C';
            const ItemData* d = Item(at, reference ? f[0].substr(1) : f[0]);
            if (f[1] != "front" && f[1] != "ahead" && f[1] != "behind" && f[1] != "back")
                Fault(at, "depth \"" + f[1] + "\" is not front, ahead, behind or back");
            int attach = 0;
            if (!Game::Data::MarkerName::WholeInt(f[2], attach) || attach < 0 || attach > ATTACH_TYPE_LAST)
                Fault(at, "attach type \"" + f[2] + "\" is not 0 to " + std::to_string(ATTACH_TYPE_LAST));
            // Below a plain item the walk goes deeper under the same rules. A reference ends the
            // walk: its children are reported as one fault and not checked one by one.
            if (!reference) {
                Attached(child, at);
                continue;
            }
            // Skipped when d is null, as that id has been reported already, and when no drawer set
            // is there to compare with.
            if (d && drawerCharacters && !drawerCharacters->count(d->id))
                Fault(at, "\"C\" refers to a character of the drawer template, which has no character " +
                              std::to_string(d->id));
            // The character is built from the drawer; markers below its reference would be lost.
            if (HasChildren(child))
                Fault(at,
                      "what a drawer character carries is attached below its marker in the drawer "
                      "template, not below a reference to it");
        }
    }

private:
    const std::map<int32_t, const ItemData*>& byId;
    std::vector<std::string>& problems;
};

// On false one line has been added to problems and doc must not be used, since after a failed read
// or parse it still holds the previous template. On true doc is an object with a root key.
bool ReadJson(const fs::path& path, json& doc, std::vector<std::string>& problems) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        problems.push_back(path.string() + ": cannot be read");
        return false;
    }
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    try {
        doc = json::parse(text);
    } catch (const json::exception& e) {
        problems.push_back(path.string() + ": not valid JSON: " + e.what());
        return false;
    }
    if (!doc.is_object() || !doc.contains("root")) {
        problems.push_back(path.string() + ": a template needs a \"root\" node");
        return false;
    }
    return true;
}

// Expects a name already in lower case. The length test leaves at least one character between
// "map" and ".json": "map3.json" has 9 characters and leaves "3", while "map.json" has 8 and is
// refused. A name such as "map3b.json" fails the digit test.
bool IsPlaceTemplate(const std::string& lowerName) {
    if (lowerName.size() <= 8 || lowerName.rfind("map", 0) != 0) return false;
    if (lowerName.substr(lowerName.size() - 5) != ".json") return false;
    std::string digits = lowerName.substr(3, lowerName.size() - 8);
    return std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// Reports one line for each unknown id but adds the recipe's index to faulty only once: with id1
// and id3 both unknown there are two lines and one index. The indexes are appended in ascending
// order, and what faulty held before is kept.
std::vector<std::string> CheckRecipes(const Catalogue& catalogue, const Origins& origins,
                                      std::vector<size_t>& faulty) {
    std::set<int32_t> ids;
    for (const auto& d : catalogue.items) ids.insert(d.id);
    std::vector<std::string> problems;
    for (size_t i = 0; i < catalogue.compose.size(); ++i) {
        const auto& c = catalogue.compose[i];
        const std::string where =
            origins.composeFile[i] + ": compose " + std::to_string(c.id1) + " + " + std::to_string(c.id2);
        bool bad = false;
        for (auto [field, id] : {std::pair{"id1", c.id1}, std::pair{"id2", c.id2}, std::pair{"id3", c.id3}})
            if (!ids.count(id)) {
                problems.push_back(where + ": field \"" + field + "\": no item has id " + std::to_string(id));
                bad = true;
            }
        if (bad) faulty.push_back(i);
    }
    return problems;
}

// Works in two passes so that the order of records does not matter: the first collects the place
// types that items have and those that platforms accept, the second holds each record against both
// sets.
std::vector<std::string> CheckPlaceTypes(const Catalogue& catalogue, const Origins& origins) {
    std::set<int32_t> placeTypes;  // non-zero place types that items need
    std::set<int32_t> accepted;    // every entry of every canPlaceTypes
    bool anyCharacter = false;
    for (const auto& d : catalogue.items) {
        // Zero is left out, so an empty set means that no item has a place type at all.
        if (d.placeType != 0) placeTypes.insert(d.placeType);
        anyCharacter = anyCharacter || IsCharacter(d);
        if (d.canPlaceTypes) accepted.insert(d.canPlaceTypes->begin(), d.canPlaceTypes->end());
    }
    std::vector<std::string> problems;
    for (size_t i = 0; i < catalogue.items.size(); ++i) {
        const ItemData& d = catalogue.items[i];
        const std::string where = origins.itemFile[i] + ": " + Describe(d);
        if (d.canPlaceTypes) {
            std::set<int32_t> told;
            for (int32_t t : *d.canPlaceTypes) {
                // A value repeated within one list is judged once. If 2 is the only place type in
                // use, a list of 2, 7, 7 gives a single line, for 7.
                if (!told.insert(t).second) continue;
                if (t == PlaceTypeConst::NULL_TYPE) {
                    if (placeTypes.empty())
                        problems.push_back(where +
                                           ": field \"canPlaceTypes\": 0 takes any item with a place type, "
                                           "and no item has one");
                } else if (t == PlaceTypeConst::CHARACTER) {
                    // Characters are recognised by script type, so a single character satisfies
                    // this entry whatever its own place type is. An item whose place type is this
                    // very value satisfies it too.
                    if (!anyCharacter && !placeTypes.count(t))
                        problems.push_back(where +
                                           ": field \"canPlaceTypes\": 1024 takes characters, and no item "
                                           "is a character (script type 1)");
                } else if (!placeTypes.count(t)) {
                    problems.push_back(where + ": field \"canPlaceTypes\": no item has place type " +
                                       std::to_string(t));
                }
            }
        }
        // An item that needs a place point no platform offers can only ever lie on the ground.
        if (d.placeType != 0 && !accepted.count(PlaceTypeConst::NULL_TYPE) && !accepted.count(d.placeType) &&
            !(IsCharacter(d) && accepted.count(PlaceTypeConst::CHARACTER)))
            problems.push_back(where + ": field \"placeType\": no platform takes place type " +
                               std::to_string(d.placeType) + " (no \"canPlaceTypes\" holds it or 0)");
    }
    return problems;
}

// Both sides are brought to one form before comparing: the path relative to dir, without
// extension, with forward slashes and in lower case. The file Tools/Axe.json becomes "tools/axe"
// and so matches the model "Tools/Axe".
std::vector<std::string> CheckModels(const Catalogue& catalogue, const Origins& origins,
                                     const fs::path& dir) {
    std::set<std::string> models;
    std::error_code ec;
    // With the error code a directory that cannot be opened ends the loop instead of throwing. The
    // set is then empty, and each item with a model is reported.
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file() || it->path().extension() != ".json") continue;
        fs::path rel = fs::relative(it->path(), dir, ec).replace_extension();
        models.insert(Lower(rel.generic_string()));
    }
    std::vector<std::string> problems;
    // Entries without a model load nothing and are left alone.
    for (size_t i = 0; i < catalogue.items.size(); ++i) {
        const auto& item = catalogue.items[i];
        if (item.model.empty() || models.count(Lower(item.model))) continue;
        problems.push_back(origins.itemFile[i] + ": " + Describe(item) + ": model \"" + item.model +
                           "\" has no template prefabs/model/" + Lower(item.model) + " in " + dir.string());
    }
    return problems;
}

std::vector<std::string> CheckTemplates(const Catalogue& catalogue, const fs::path& dir) {
    std::map<int32_t, const ItemData*> byId;  // the first record of an id, as the game looks it up
    // The pointers lead into catalogue.items, so the map is valid only as long as that list stays
    // unchanged.
    for (const auto& d : catalogue.items) byId.emplace(d.id, &d);
    std::vector<std::string> problems;

    std::vector<fs::path> places;
    fs::path drawer;
    std::error_code ec;
    // Looks at the files directly in dir, not in its subdirectories. Names are compared in lower
    // case, so Map3.json counts as a place.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file()) continue;
        const std::string name = Lower(it->path().filename().string());
        if (name == "storagebox.json")
            drawer = it->path();
        else if (IsPlaceTemplate(name))
            places.push_back(it->path());
    }
    // One kind of template is enough to continue. With neither, the loops below would find nothing
    // to report and a wrong directory would pass.
    if (places.empty() && drawer.empty()) {
        problems.push_back(dir.string() +
                           ": holds no place template (map<N>.json) and no drawer template "
                           "(storagebox.json)");
        return problems;
    }
    // Directory order is unspecified, so sorting keeps the messages in the same order from run to
    // run. The order is that of text: map10.json comes before map2.json.
    std::sort(places.begin(), places.end());

    MarkerCheck check(byId, problems);
    std::set<int32_t> drawerCharacters;
    json doc;
    // The drawer first: the places refer to its characters.
    if (!drawer.empty() && ReadJson(drawer, doc, problems)) {
        check.file = drawer.string();
        const std::vector<std::string> path = {"Floor", "Anchor", "Box", "Item"};
        if (const json* items = FindPath(doc["root"], path)) {
            std::map<int32_t, std::string> seen;
            const json* children = ChildrenOf(*items);
            // A null pointer is treated as an empty list. The conditional yields a temporary
            // array, which the range-for keeps alive until the loop ends.
            for (const json& child : children ? *children : json::array()) {
                const std::string at = "Floor/Anchor/Box/Item/" + NameOf(child);
                int32_t id = check.DrawerItem(child, at);
                if (id == 0) continue;
                // The first marker's path stays in the map, so the fault on a second one can name
                // both places.
                auto [it, fresh] = seen.emplace(id, at);
                if (!fresh)
                    check.Fault(at, "character " + std::to_string(id) + " is in the drawer twice (also \"" +
                                        it->second + "\")");
                drawerCharacters.insert(id);
            }
        } else {
            problems.push_back(drawer.string() +
                               ": has no node Floor/Anchor/Box/Item for the drawer's items");
        }
        // Set only if the drawer could be read; otherwise references stay unchecked instead of all
        // being called unknown. When the drawer lacks its Item node the set is empty, and
        // references to existing items are reported.
        check.drawerCharacters = &drawerCharacters;
    }
    for (const fs::path& place : places) {
        if (!ReadJson(place, doc, problems)) continue;
        check.file = place.string();
        const json* sceneItems = FindPath(doc["root"], {"SceneLayer", "Item"});
        if (!sceneItems)
            problems.push_back(place.string() + ": has no node SceneLayer/Item for the place's items");
        // SceneLayer/Item is required and was reported above if absent. DistLayer is optional, so
        // a missing node there is passed over in silence.
        for (const char* layer : {"SceneLayer", "DistLayer"}) {
            const json* items = FindPath(doc["root"], {layer, "Item"});
            const json* children = items ? ChildrenOf(*items) : nullptr;
            if (!children) continue;
            for (const json& child : *children)
                check.PlaceItem(child, std::string(layer) + "/Item/" + NameOf(child));
        }
    }
    return problems;
}

}  // namespace CatalogueTool
