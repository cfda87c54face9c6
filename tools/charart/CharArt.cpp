/*
 * Turns a parts description of character art into the texts that draw and place the pictures.
 * Expand checks one description and combines its entries with its pieces: each combination has its
 * values resolved to plain text and becomes a variant to draw and nodes to show. The resulting
 * Output holds the generated variant files, the sprite names, the listed keys and the node paths.
 * CheckComplete then works from the listed keys, and LibraryText joins the nodes of several
 * outputs into one tree. A fault throws Error with a message, so a caller gets a whole result or
 * none.
 */
#include "tools/charart/CharArt.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <regex>
#include <set>

namespace CharArt {
namespace {

using json = nlohmann::ordered_json;

// The town's base colours by name (main colour; shade and highlight are derived).
const std::map<std::string, std::string>& Palette() {
    // Built on first use and returned by reference, so the find and end calls in ColorValue refer
    // to the same map.
    static const std::map<std::string, std::string> p = {
        {"tomato", "#f94144"}, {"carrot", "#f3722c"}, {"honey", "#f9c74f"}, {"leaf", "#90be6d"},
        {"sea", "#43aa8b"},    {"sky", "#4cc9f0"},    {"berry", "#577590"}, {"plum", "#9b5de5"},
        {"candy", "#f15bb5"},  {"cream", "#f1faee"},  {"wood", "#d4a373"},  {"stone", "#b8b8c8"},
        {"grey", "#e6e6e6"},  // the light grey of tinted art
    };
    return p;
}

// The search resumes after the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty, since an empty one matches at every
// position and the loop would not end.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::string Lower(std::string s) {
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Whole numbers and strings come out bare, without JSON quotes; other kinds use their JSON form,
// so 1.5 gives 1.5 and true gives true.
std::string Text(const json& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number_integer()) return std::to_string(v.get<long long>());
    return v.dump();
}

// Decides whether a piece's "when" value switches it on. Only null, false, zero and the empty
// string count as off; the strings "0" and "false" count as on, and so do empty arrays and
// objects.
bool Truthy(const json& v) {
    if (v.is_null()) return false;
    if (v.is_boolean()) return v.get<bool>();
    if (v.is_number()) return v.get<double>() != 0;
    if (v.is_string()) return !v.get<std::string>().empty();
    return true;
}

// Fills {{key}} marks from values; a missing key is an error naming the entry.
std::string Fill(const std::string& text, const std::map<std::string, std::string>& values,
                 const std::string& where) {
    // Spaces inside the braces are allowed. A mark with other characters in its key, such as
    // {{a-b}}, does not match and stays in the text as it is.
    static const std::regex mark(R"(\{\{\s*([A-Za-z0-9_]+)\s*\}\})");
    std::string out;
    size_t last = 0;
    // Copies the text before each mark, then its value, and moves last behind the mark. For
    // "a{{x}}b" with x = 1, "a" and "1" are added, last becomes 6, and the tail "b" follows after
    // the loop. Inserted values are not scanned, so marks inside them remain for a later round in
    // Resolve.
    for (std::sregex_iterator it(text.begin(), text.end(), mark), stop; it != stop; ++it) {
        out.append(text, last, size_t(it->position()) - last);
        auto v = values.find((*it)[1]);
        if (v == values.end()) throw Error(where + ": no value for {{" + (*it)[1].str() + "}}");
        out += v->second;
        last = size_t(it->position() + it->length());
    }
    out.append(text, last, std::string::npos);
    return out;
}

// Values of one picture: plain values as text, colours with their shade and highlight, then the
// fragments filled from those.
std::map<std::string, std::string> Resolve(const json& merged, const json& fragments,
                                           const std::string& where) {
    std::map<std::string, std::string> values;
    std::vector<std::pair<std::string, json>> later;  // fragments, filled once plain values are known
    for (auto& [k, v] : merged.items()) {
        // A string that starts with '@' names one fragment; an array lists several parts to join.
        bool isFragment =
            (v.is_string() && !v.get<std::string>().empty() && v.get<std::string>()[0] == '@') ||
            v.is_array();
        if (isFragment) {
            later.emplace_back(k, v);
            continue;
        }
        std::string text = Text(v);
        // Only strings are tried as colours. A colour k also defines k_shade and k_light; an
        // explicit value of such a name survives only if it comes after k in merged, because the
        // derived one overwrites an earlier one.
        std::string color = v.is_string() ? ColorValue(text) : std::string();
        if (!color.empty()) {
            values[k] = color;
            values[k + "_shade"] = Tone(color, -0.12);
            values[k + "_light"] = Tone(color, 0.2);
        } else {
            values[k] = text;
        }
    }
    // Fragments are filled in the order of merged and stored at once, so a fragment may use the
    // result of an earlier one, while a mark for a later one is an error.
    for (auto& [k, v] : later) {
        std::string text;
        json parts = v.is_array() ? v : json::array({v});
        for (const auto& p : parts) {
            if (!p.is_string()) throw Error(where + ": \"" + k + "\" must name fragments");
            std::string ref = p.get<std::string>();
            if (ref.empty()) continue;
            // A part without '@' is literal text and is added without filling its marks.
            if (ref[0] != '@') {
                text += ref;
                continue;
            }
            if (!fragments.contains(ref.substr(1)) || !fragments[ref.substr(1)].is_string())
                throw Error(where + ": unknown fragment '" + ref + "' in \"" + k + "\"");
            text += Fill(fragments[ref.substr(1)].get<std::string>(), values, where + " fragment " + ref);
        }
        values[k] = text;
    }
    // A plain value may be made of others ("{{front}}"), which may themselves be made of others:
    // filled until nothing changes (a few rounds at most; a loop of values is an error).
    std::map<std::string, std::string> filled = values;
    // Values change in place, so a later value in the same round already sees the new text. Rounds
    // 0 to 3 may change something; a change in round 4 is taken for a loop.
    for (int round = 0;; ++round) {
        bool changed = false;
        for (auto& [k, v] : filled) {
            // Skips values without marks, derived colours and fragments, which were filled above.
            // The contains test has to come before merged[k], because reading an absent key of a
            // const JSON object is undefined.
            if (v.find("{{") == std::string::npos || !merged.contains(k) || merged[k].is_array() ||
                (merged[k].is_string() && merged[k].get<std::string>().rfind("@", 0) == 0))
                continue;
            std::string next = Fill(v, filled, where + " value \"" + k + "\"");
            if (next != v) {
                v = next;
                changed = true;
            }
        }
        if (!changed) break;
        if (round == 4) throw Error(where + ": values refer to each other in a loop");
    }
    return filled;
}

}  // namespace

// Expand and CheckComplete both take their limits from this table, so a new family must be added
// here before either accepts it. The lower limit is not the same everywhere: pants and shoes start
// at 0.
Range FamilyRange(const std::string& family, const std::string& file) {
    // The face designer cycles the face parts through these ids; the clothing machine cycles the
    // prints 1..N; the dressing code treats tops 34 and 66 and pants 16 and 34..37 specially. The
    // other ranges are the town's own choice (listed in content/STYLE.md).
    static const std::map<std::string, Range> ranges = {
        {"brow", {1, 16, {"Ill"}, false, true}},
        {"eye", {1, 10, {"Close", "Happy", "Ill"}, false, true}},
        {"nose", {1, 6, {}, false, true}},
        {"mouth", {1, 13, {"Open", "Ill"}, false, true}},
        {"feature", {1, 11, {}, false, true}},
        {"tops", {1, 66, {}, false}},
        {"topsicon", {1, 66, {}, true}},
        {"pants", {0, 37, {}, false}},
        {"shoes", {0, 16, {}, false}},
        {"head", {1, 6, {}, false}},
        {"skin", {1, 4, {}, false}},
        {"hair", {1, 30, {}, false}},
    };
    auto it = ranges.find(family);
    if (it == ranges.end()) throw Error(file + ": unknown family '" + family + "'");
    return it->second;
}

// Returns "#rrggbb" in lower case, or an empty string when the text is no colour, which is how
// Resolve tells colours from other text. Palette names must match exactly, and short forms such as
// "#fff" are not accepted.
std::string ColorValue(const std::string& text) {
    static const std::regex hex("#[0-9a-fA-F]{6}");
    if (std::regex_match(text, hex)) return Lower(text);
    auto p = Palette().find(text);
    return p == Palette().end() ? std::string() : p->second;
}

// Moves each channel towards black for a negative amount and towards white for a positive one. The
// input must have the "#rrggbb" form that ColorValue returns. For "#f94144" and -0.12, 249, 65 and
// 68 become 219, 57 and 60, giving "#db393c".
std::string Tone(const std::string& hex, double amount) {
    int rgb[3];
    for (int i = 0; i < 3; ++i) rgb[i] = std::stoi(hex.substr(size_t(1 + 2 * i), 2), nullptr, 16);
    char buf[8];
    for (int& c : rgb) {
        double v = amount < 0 ? c * (1 + amount) : c + (255 - c) * amount;
        // The clamp keeps each channel to two hex digits, so the seven characters and the
        // terminator fit in buf.
        c = std::clamp(int(std::lround(v)), 0, 255);
    }
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", rgb[0], rgb[1], rgb[2]);
    return buf;
}

// Values are layered: the defaults first, then the entry's own, then the piece's own, with the
// later layer winning. Checking stops at the first fault.
Output Expand(const json& d, const std::string& file) {
    if (!d.is_object()) throw Error(file + ": is not a JSON object");
    if (!d.contains("family") || !d["family"].is_string()) throw Error(file + ": needs \"family\"");
    const std::string family = d["family"].get<std::string>();
    const Range range = FamilyRange(family, file);
    if (!d.contains("pieces") || !d["pieces"].is_array() || d["pieces"].empty())
        throw Error(file + ": needs a \"pieces\" array");
    if (!d.contains("entries") || !d["entries"].is_array())
        throw Error(file + ": needs an \"entries\" array");
    const json defaults = d.value("defaults", json::object());
    const json fragments = d.value("fragments", json::object());
    // Takes the file name up to its first dot, so "art/brow.parts.json" gives "brow". Without a
    // slash, npos + 1 wraps to 0 and the whole name is used.
    std::string stem = file.substr(file.find_last_of('/') + 1);
    stem = stem.substr(0, stem.find('.'));

    Output out;
    out.family = family;
    out.file = file;
    std::map<std::string, json> variants;  // piece name -> variants array
    std::set<std::string> seen;
    // A sorted set, so the check for gaps below sees the ids in rising order whatever the order of
    // the entries.
    std::set<int> ids;
    size_t index = 0;
    for (const auto& e : d["entries"]) {
        ++index;
        std::string where = file + ": entry " + std::to_string(index);
        if (!e.is_object()) throw Error(where + " is not an object");
        std::string key, name;
        bool shared = false;
        // An entry with both "id" and "name" is treated as a numbered one.
        if (e.contains("id")) {
            if (!e["id"].is_number_integer()) throw Error(where + ": \"id\" must be a whole number");
            int id = e["id"].get<int>();
            where += " (id " + std::to_string(id) + ")";
            if (id < range.min || id > range.max)
                throw Error(where + ": id " + std::to_string(id) + " is outside the " + family + " range " +
                            std::to_string(range.min) + "-" + std::to_string(range.max));
            ids.insert(id);
            key = std::to_string(id);
        } else if (e.contains("name") && e["name"].is_string()) {
            name = e["name"].get<std::string>();
            where += " (" + name + ")";
            if (std::find(range.shared.begin(), range.shared.end(), name) == range.shared.end())
                throw Error(where + ": '" + name + "' is not a shared variant of the " + family + " family");
            key = name;
            shared = true;
        } else {
            throw Error(where + ": needs an \"id\" or a shared \"name\"");
        }
        if (!seen.insert(key).second) throw Error(where + ": listed twice");
        // Ids are kept as text beside the shared names, the form in which CheckComplete looks them
        // up.
        out.listed.push_back(key);

        json merged = defaults;
        const json own = e.value("values", json::object());
        for (auto& [k, v] : own.items()) merged[k] = v;
        // Sprite names use the shared name in lower case, while node paths keep it as written:
        // "Ill" gives "ill" in the sprite and "Ill" in the path.
        const std::string spriteKey = shared ? Lower(name) : key;
        for (const auto& piece : d["pieces"]) {
            if (!piece.is_object() || !piece.contains("name") || !piece.contains("template") ||
                !piece.contains("sprite"))
                throw Error(file + ": every piece needs \"name\", \"template\" and \"sprite\"");
            std::string pieceName = piece["name"].get<std::string>();
            if (piece.contains("when")) {
                std::string cond = piece["when"].get<std::string>();
                // The condition is read before the piece's own values are added, so a piece cannot
                // switch itself on or off. A missing value counts as off.
                auto c = merged.find(cond);
                if (c == merged.end() || !Truthy(*c)) continue;
            }
            json pieceValues = merged;
            const json pieceOwn = piece.value("values", json::object());
            for (auto& [k, v] : pieceOwn.items()) pieceValues[k] = v;
            // Runs before the test for nodes, so a value that cannot be filled is an error even if
            // the piece is then skipped for this entry.
            auto values = Resolve(pieceValues, fragments, where + " piece " + pieceName);
            const char* nodesKey = shared ? "sharedNodes" : "nodes";
            if (!piece.contains(nodesKey)) continue;  // this piece has no shared variant
            std::string sprite = Replace(piece["sprite"].get<std::string>(), "{id}", spriteKey);
            json& list = variants[pieceName];
            if (list.is_null()) list = json::array();
            // Entries may share one picture (a sprite name without {id}): it is drawn once.
            if (std::find(out.sprites.begin(), out.sprites.end(), sprite) == out.sprites.end()) {
                // The first use of a sprite name decides its values; those of later uses are
                // dropped. The search covers the sprites of all pieces, not just this one.
                json vals = json::object();
                for (auto& [k, v] : values) vals[k] = v;
                list.push_back({{"name", sprite}, {"values", vals}});
                out.sprites.push_back(sprite);
            }
            json node = {{"sprite", sprite}};
            if (piece.contains("pos")) {
                json pos = json::array();
                for (const auto& p : piece["pos"]) pos.push_back(p);
                node["pos"] = pos;
            }
            // One picture may be shown at several paths, each with its own copy of the node data.
            // Both {id} and {name} stand for the entry's key.
            for (const auto& n : piece[nodesKey]) {
                std::string path = Replace(Replace(n.get<std::string>(), "{id}", key), "{name}", key);
                out.nodes.emplace_back(path, node);
            }
        }
    }
    // Checks only up to the highest listed id, so stopping before the maximum is allowed here.
    // With a minimum of 1 and ids 1, 2 and 4, expect is 3 when 4 arrives, and 3 is reported
    // missing.
    if (range.contiguous && !ids.empty()) {
        int expect = range.min;
        for (int id : ids) {
            if (id != expect)
                throw Error(file + ": the " + family + " ids must run from " + std::to_string(range.min) +
                            " without gaps; " + std::to_string(expect) + " is missing");
            ++expect;
        }
    }
    for (const auto& piece : d["pieces"]) {
        std::string pieceName = piece["name"].get<std::string>();
        auto it = variants.find(pieceName);
        // A piece that no entry used, for example because its condition was off throughout, gets
        // no file.
        if (it == variants.end()) continue;
        json doc = {{"generatedBy", "zorvo-charart from " + stem + ".parts.json; edit that file instead"},
                    {"template", piece["template"]},
                    {"variants", it->second}};
        // One variant a line keeps the generated file readable and its changes small.
        std::string text = "{\"generatedBy\": " + doc["generatedBy"].dump() +
                           ",\n \"template\": " + doc["template"].dump() + ",\n \"variants\": [\n";
        for (size_t i = 0; i < it->second.size(); ++i)
            text += "  " + it->second[i].dump() + (i + 1 < it->second.size() ? ",\n" : "\n");
        text += " ]}\n";
        out.variantFiles[stem + "_" + pieceName + ".variants.json"] = text;
    }
    return out;
}

// Expand does not make this check, so a caller that needs a full family must call it on the
// result. All gaps are reported together: for ids 1-3 and the shared name Ill, with 1 and 3
// listed, the message ends in "2, Ill". Families not marked complete pass at once.
void CheckComplete(const Output& output) {
    const Range range = FamilyRange(output.family, output.file);
    if (!range.complete) return;
    std::vector<std::string> want;
    for (int id = range.min; id <= range.max; ++id) want.push_back(std::to_string(id));
    want.insert(want.end(), range.shared.begin(), range.shared.end());
    std::string missing;
    for (const auto& w : want)
        if (std::find(output.listed.begin(), output.listed.end(), w) == output.listed.end())
            missing += (missing.empty() ? "" : ", ") + w;
    if (!missing.empty())
        throw Error(output.file + ": the " + output.family + " family must draw every id " +
                    std::to_string(range.min) + "-" + std::to_string(range.max) +
                    (range.shared.empty() ? "" : " and its shared variants") + "; missing: " + missing);
}

namespace {

// One level of a node path. Children keep the order in which they were first asked for, which is
// also the order of the written text.
struct TreeNode {
    std::string name;
    json data = json::object();
    std::vector<TreeNode> children;

    // Finds or creates the child. The reference points into the children vector, so adding another
    // child to the same node may invalidate it.
    TreeNode& Child(const std::string& n) {
        for (auto& c : children)
            if (c.name == n) return c;
        children.push_back(TreeNode{n, json::object(), {}});
        return children.back();
    }
};

// Writes the node and everything below it, one node a line, indented by depth. No line break
// follows the last one, because the caller adds the separators.
void Dump(const TreeNode& n, int depth, std::string& out) {
    json head = {{"name", n.name}};
    for (auto& [k, v] : n.data.items()) head[k] = v;
    std::string text = head.dump();
    // Adds a space after colons and between neighbouring strings, so {"name":"a","sprite":"b"}
    // becomes {"name": "a", "sprite": "b"}.
    text = Replace(Replace(text, "\",\"", "\", \""), "\":", "\": ");
    out += std::string(size_t(depth), ' ');
    if (n.children.empty()) {
        out += text;
        return;
    }
    // Drops the closing brace so that the children can be added inside the object; the last child
    // is followed by "]}", which closes it again.
    text.pop_back();
    out += text + ", \"children\": [\n";
    for (size_t i = 0; i < n.children.size(); ++i) {
        Dump(n.children[i], depth + 1, out);
        out += i + 1 < n.children.size() ? ",\n" : "]}";
    }
}

}  // namespace

// Paths must be unique across all outputs, not just within one. A path may still be the beginning
// of another, and its node then has both data and children.
std::string LibraryText(const std::vector<Output>& outputs, const std::vector<std::string>& deps) {
    TreeNode root;
    std::set<std::string> paths;
    for (const auto& o : outputs)
        for (const auto& [path, data] : o.nodes) {
            if (!paths.insert(path).second) throw Error("library node '" + path + "' is made twice");
            // The walk only goes down, and adding a child changes the vector below n, not the one
            // that holds n, so the pointer stays valid.
            TreeNode* n = &root;
            size_t start = 0;
            // For "a/b" the first turn takes "a" and sets start to 2; the second finds no slash,
            // takes "b" and stops.
            while (start <= path.size()) {
                size_t slash = path.find('/', start);
                std::string part =
                    path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
                n = &n->Child(part);
                if (slash == std::string::npos) break;
                start = slash + 1;
            }
            for (auto& [k, v] : data.items()) n->data[k] = v;
        }
    json depList = json::array();
    for (const auto& d : deps) depList.push_back(d);
    // The root object is written by hand because it carries components instead of a name; only its
    // children go through Dump, starting at depth 2.
    std::string out = "{\"deps\": " + Replace(depList.dump(), "\",\"", "\", \"") +
                      ",\n \"root\": {\"components\": {\"SpriteAssets\": {\"sprites\": {\"$sprites\": "
                      "\"tops_icon_\"}}}, \"children\": [\n";
    for (size_t i = 0; i < root.children.size(); ++i) {
        Dump(root.children[i], 2, out);
        out += i + 1 < root.children.size() ? ",\n" : "";
    }
    // Closes the children list, the root object and the document, in that order.
    out += "]}}\n";
    return out;
}

}  // namespace CharArt
