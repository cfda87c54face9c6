/*
 * Builds the item and recipe catalogue from JSON documents, checks it, and turns it into the
 * binary files or back into JSON. Add appends one document's records after checking each on its
 * own; Validate then checks what needs the whole catalogue, such as unique ids and references
 * between items, so it belongs after the last Add and before the bytes are made. The item fields
 * come from one shared visitor, run with a reader, a writer or a name collector. Problems in the
 * input are reported by throwing CatalogueSourceError with the place and field.
 */
#include "game/data/CatalogueSource.h"

#include <cmath>
#include <limits>
#include <map>
#include <set>

#include "game/data/CatalogueCodec.h"
#include "game/data/CatalogueScramble.h"
#include "game/data/ItemDataFields.h"
#include "game/data/NumberText.h"
#include "game/data/ParseUtil.h"

namespace Game::Data {

using nlohmann::json;
using nlohmann::ordered_json;

namespace {

// Renders a value for an error message. Invalid UTF-8 is replaced, because dump would otherwise
// throw its own exception and hide the real error. Text over 60 bytes is cut to 57 plus three
// dots, which makes 60 again.
std::string Show(const json& v) {
    std::string s = v.dump(-1, ' ', false, json::error_handler_t::replace);
    return s.size() > 60 ? s.substr(0, 57) + "..." : s;
}

// Accepts exactly seven characters, '#' and six hex digits in either case. out is written only on
// success, so a refused colour leaves the field as it was.
bool ParseColor(const json& v, Engine::Color32& out) {
    if (!v.is_string()) return false;
    const std::string& s = v.get_ref<const std::string&>();
    if (s.size() != 7 || s[0] != '#') return false;
    uint8_t rgb[3];
    for (int i = 0; i < 3; ++i) {
        int value = 0;
        for (int k = 0; k < 2; ++k) {
            // Digit k of channel i sits at 1 + 2 * i + k, past the '#'. In "#1E90FF" green (i = 1)
            // takes positions 3 and 4, '9' and '0', giving 9 * 16 + 0 = 144.
            char c = s[size_t(1 + 2 * i + k)];
            int d = (c >= '0' && c <= '9')   ? c - '0'
                    : (c >= 'a' && c <= 'f') ? c - 'a' + 10
                    : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                             : -1;
            if (d < 0) return false;
            value = value * 16 + d;
        }
        rgb[i] = uint8_t(value);
    }
    out = Engine::Color32{rgb[0], rgb[1], rgb[2], 255};
    return true;
}

// Reads one record's fields from its JSON object, falling back to the defaults object, and refuses
// any value of the wrong kind or range.
struct JsonReader {
    const json& obj;
    // Null when the defaults object itself is being read and for recipes, which take no defaults.
    // Otherwise it points into the document, which must outlive the reader.
    const json* defaults;
    std::string where;  // "file: items[3] (id 1001)"
    // Fills up as fields are asked for, so it is complete only after the visitor has run; checking
    // a record for unknown keys has to wait until then.
    std::set<std::string> known;

    // Looks in the record first, then in the defaults; null means neither has the field, and the
    // caller then keeps the built-in value. A JSON null in the record counts as present and hides
    // the default: arrays read it as none, while the other kinds refuse it.
    const json* Value(const char* name) {
        known.insert(name);
        auto it = obj.find(name);
        if (it != obj.end()) return &*it;
        if (defaults) {
            auto d = defaults->find(name);
            if (d != defaults->end()) return &*d;
        }
        return nullptr;
    }
    [[noreturn]] void Fail(const char* name, const std::string& why) {
        throw CatalogueSourceError(where + ": field \"" + name + "\": " + why);
    }
    // Refuses numbers with a fraction part in their notation, so 5.0 fails where 5 passes. Callers
    // narrow the result to 32 or 8 bits, which keeps the value only because lo and hi are enforced
    // here first.
    int64_t Integer(const char* name, const json& v, int64_t lo, int64_t hi) {
        if (!v.is_number_integer()) Fail(name, Show(v) + " is not an integer");
        int64_t x;
        if (v.is_number_unsigned()) {
            uint64_t u = v.get<uint64_t>();
            // The library stores non-negative parsed integers as unsigned. One above the signed
            // 64-bit maximum has to be refused before the cast, as it would turn negative and
            // could then slip into a range that allows negatives.
            if (u > uint64_t(std::numeric_limits<int64_t>::max()))
                Fail(name, Show(v) + " is out of range " + std::to_string(lo) + ".." + std::to_string(hi));
            x = int64_t(u);
        } else {
            x = v.get<int64_t>();
        }
        if (x < lo || x > hi)
            Fail(name, Show(v) + " is out of range " + std::to_string(lo) + ".." + std::to_string(hi));
        return x;
    }
    std::string Text(const char* name, const json& v) {
        if (!v.is_string()) Fail(name, Show(v) + " is not a string");
        const std::string& s = v.get_ref<const std::string&>();
        // The limit counts bytes of UTF-8, not characters, so accented text reaches it sooner.
        if (s.size() > ParseUtil::MAX_STRING_BYTES)
            Fail(name, "text of " + std::to_string(s.size()) + " bytes is longer than " +
                           std::to_string(ParseUtil::MAX_STRING_BYTES));
        return s;
    }
    // Returns null both for an absent field and for an explicit null, so callers leave the field
    // at none. The size limit is tested before the entries are converted.
    const json* Array(const char* name) {
        const json* v = Value(name);
        if (!v || v->is_null()) return nullptr;
        if (!v->is_array()) Fail(name, Show(*v) + " is not an array");
        if (v->size() > ParseUtil::MAX_COUNT)
            Fail(name, "array of " + std::to_string(v->size()) + " entries is longer than " +
                           std::to_string(ParseUtil::MAX_COUNT));
        return v;
    }

    void Int(const char* name, int32_t& f, int32_t lo, int32_t hi) {
        if (const json* v = Value(name)) f = int32_t(Integer(name, *v, lo, hi));
    }
    void U8(const char* name, uint8_t& f, int lo, int hi) {
        if (const json* v = Value(name)) f = uint8_t(Integer(name, *v, lo, hi));
    }
    void Bool(const char* name, bool& f) {
        if (const json* v = Value(name)) {
            if (!v->is_boolean()) Fail(name, Show(*v) + " is not true or false");
            f = v->get<bool>();
        }
    }
    void Float(const char* name, float& f) {
        if (const json* v = Value(name)) {
            if (!v->is_number()) Fail(name, Show(*v) + " is not a number");
            double d = v->get<double>();
            // Tested while still a double: 1e39 is a valid double but lies beyond the largest
            // float, about 3.4e38, so it must be refused before the conversion.
            if (!std::isfinite(d) || std::fabs(d) > double(std::numeric_limits<float>::max()))
                Fail(name, Show(*v) + " is out of the range of a float");
            f = float(d);
        }
    }
    void String(const char* name, std::string& f) {
        if (const json* v = Value(name)) f = Text(name, *v);
    }
    void IntArray(const char* name, std::optional<std::vector<int32_t>>& f) {
        known.insert(name);
        const json* a = Array(name);
        if (!a) return;
        std::vector<int32_t> out;
        for (const auto& e : *a)
            out.push_back(int32_t(
                Integer(name, e, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max())));
        // An empty array is stored as none, so [] and null give the same record. Either one lets a
        // record cancel a list that the defaults would supply.
        f = out.empty() ? std::nullopt : std::optional<std::vector<int32_t>>(std::move(out));
    }
    void StringArray(const char* name, std::optional<std::vector<std::string>>& f) {
        known.insert(name);
        const json* a = Array(name);
        if (!a) return;
        std::vector<std::string> out;
        for (const auto& e : *a) out.push_back(Text(name, e));
        f = out.empty() ? std::nullopt : std::optional<std::vector<std::string>>(std::move(out));
    }
    void Color(const char* name, Engine::Color32& f) {
        if (const json* v = Value(name))
            if (!ParseColor(*v, f)) Fail(name, Show(*v) + " is not a colour \"#RRGGBB\"");
    }
};

// Writes each visited field, including those at their default value, and ignores the bounds. An
// absent list becomes null, which JsonReader reads back as none.
struct JsonWriter {
    ordered_json& obj;
    void Int(const char* name, const int32_t& f, int32_t, int32_t) { obj[name] = f; }
    void U8(const char* name, const uint8_t& f, int, int) { obj[name] = int(f); }
    void Bool(const char* name, const bool& f) { obj[name] = f; }
    // A float stored directly would widen to a double and show its rounding error: 0.1f would
    // print as 0.10000000149011612.
    void Float(const char* name, const float& f) { obj[name] = NumberText::ShortestFloatAsDouble(f); }
    void String(const char* name, const std::string& f) { obj[name] = f; }
    void IntArray(const char* name, const std::optional<std::vector<int32_t>>& f) {
        obj[name] = f ? ordered_json(*f) : ordered_json(nullptr);
    }
    void StringArray(const char* name, const std::optional<std::vector<std::string>>& f) {
        obj[name] = f ? ordered_json(*f) : ordered_json(nullptr);
    }
    void Color(const char* name, const Engine::Color32& f) { obj[name] = CatalogueSource::ColorText(f); }
};

// The field names of a record, to check a defaults object against.
struct NameCollector {
    std::set<std::string> names;
    void Int(const char* n, int32_t&, int32_t, int32_t) { names.insert(n); }
    void U8(const char* n, uint8_t&, int, int) { names.insert(n); }
    void Bool(const char* n, bool&) { names.insert(n); }
    void Float(const char* n, float&) { names.insert(n); }
    void String(const char* n, std::string&) { names.insert(n); }
    void IntArray(const char* n, std::optional<std::vector<int32_t>>&) { names.insert(n); }
    void StringArray(const char* n, std::optional<std::vector<std::string>>&) { names.insert(n); }
    void Color(const char* n, Engine::Color32&) { names.insert(n); }
};

// The lowest layer of values, under the document's defaults and the record's own fields. Fields
// not set here keep what ItemData's construction gives them. Without these lines, a record that
// leaves out scale or a colour would not get full size or white.
ItemData BuiltInDefaults() {
    ItemData d;
    d.scale = 1.0f;
    d.hairColor = d.bodyColor = d.color = Engine::Color32{255, 255, 255, 255};
    return d;
}

// Refuses any key outside the known set, so a misspelt field name stops the build instead of
// quietly leaving the real field at its default.
void CheckKeys(const json& obj, const std::set<std::string>& known, const std::string& where) {
    for (auto it = obj.begin(); it != obj.end(); ++it)
        if (!known.count(it.key()))
            throw CatalogueSourceError(where + ": unknown field \"" + it.key() + "\"");
}

// Names an item for messages, as in: item 1001 "Chair". The quoted part is left out when the name
// is empty.
std::string Describe(const ItemData& d) {
    return "item " + std::to_string(d.id) + (d.name.empty() ? "" : " \"" + d.name + "\"");
}

}  // namespace

// Appends to the catalogue, so several documents can be added in turn; each one's defaults apply
// to its own items only. References between items are left to Validate, since the target may come
// from a later document. If a record is refused, the records before it have already been appended,
// so a caller that catches the error should not go on with that catalogue.
void CatalogueSource::Add(Catalogue& catalogue, const json& document, const std::string& label) {
    if (!document.is_object()) throw CatalogueSourceError(label + ": the document is not a JSON object");
    CheckKeys(document, {"defaults", "items", "compose"}, label);

    const json* defaults = nullptr;
    if (auto it = document.find("defaults"); it != document.end()) {
        if (!it->is_object()) throw CatalogueSourceError(label + ": \"defaults\" is not an object");
        NameCollector names;
        // The probe only gives the visitor something to walk over while the names are collected;
        // its values are not used.
        ItemData probe;
        VisitItemFields(probe, names);
        CheckKeys(*it, names.names, label + ": defaults");
        // A shared id would hide a missing one and give several items the same number.
        if (it->contains("id")) throw CatalogueSourceError(label + ": defaults: field \"id\" has no default");
        // Check the defaults' values once, on their own.
        ItemData check = BuiltInDefaults();
        // The result is thrown away; the run is there for its checks. A bad default is thus
        // reported once under "defaults", even if there are no items or each item overrides it.
        JsonReader r{*it, nullptr, label + ": defaults", {}};
        VisitItemFields(check, r);
        defaults = &*it;
    }

    if (auto it = document.find("items"); it != document.end()) {
        if (!it->is_array()) throw CatalogueSourceError(label + ": \"items\" is not an array");
        size_t i = 0;
        for (const auto& rec : *it) {
            std::string where = label + ": items[" + std::to_string(i) + "]";
            if (!rec.is_object()) throw CatalogueSourceError(where + ": not an object");
            // Adds the id to the message prefix only when it is an integer. An id of another kind
            // is not reported here but by the reader below, which then names just the index.
            if (auto id = rec.find("id"); id != rec.end() && id->is_number_integer())
                where += " (id " + Show(*id) + ")";
            // Has to be tested by hand, because the reader treats an absent field as a reason to
            // keep the built-in value, not as an error.
            if (!rec.contains("id")) throw CatalogueSourceError(where + ": field \"id\" is missing");
            ItemData d = BuiltInDefaults();
            JsonReader r{rec, defaults, where, {}};
            VisitItemFields(d, r);
            // Must follow the visit, which fills r.known with each field name it asks for.
            CheckKeys(rec, r.known, where);
            // Compares the merged values, so a list from the defaults can pair with one from the
            // record. A missing list counts as 0 entries: both missing passes, while 2 against
            // none fails.
            size_t a = d.parentAngleTyes ? d.parentAngleTyes->size() : 0;
            size_t b = d.parentAngles ? d.parentAngles->size() : 0;
            if (a != b)
                throw CatalogueSourceError(
                    where + ": fields \"parentAngleTyes\" and \"parentAngles\" pair up " + "but hold " +
                    std::to_string(a) + " and " + std::to_string(b) + " entries");
            catalogue.items.push_back(std::move(d));
            ++i;
        }
    }

    if (auto it = document.find("compose"); it != document.end()) {
        if (!it->is_array()) throw CatalogueSourceError(label + ": \"compose\" is not an array");
        size_t i = 0;
        for (const auto& rec : *it) {
            std::string where = label + ": compose[" + std::to_string(i) + "]";
            if (!rec.is_object()) throw CatalogueSourceError(where + ": not an object");
            CheckKeys(rec, {"id1", "id2", "id3"}, where);
            ComposeData c;
            int32_t* fields[] = {&c.id1, &c.id2, &c.id3};
            const char* names[] = {"id1", "id2", "id3"};
            for (int k = 0; k < 3; ++k) {
                auto f = rec.find(names[k]);
                if (f == rec.end())
                    throw CatalogueSourceError(where + ": field \"" + names[k] + "\" is missing");
                // Used here only for its integer check and error text. Ids run from 1 to
                // 2147483647, so 0 and negative ids are refused in a recipe.
                JsonReader r{rec, nullptr, where, {}};
                *fields[k] = int32_t(r.Integer(names[k], *f, 1, std::numeric_limits<int32_t>::max()));
            }
            catalogue.compose.push_back(c);
            ++i;
        }
    }
}

// Throws at the first problem found and changes nothing. The id map is built in full before any
// reference is looked up, so an item may refer to one that comes later in the list.
void CatalogueSource::Validate(const Catalogue& catalogue) {
    // Points into catalogue.items, which stays unchanged for the whole call, so the addresses
    // hold.
    std::map<int32_t, const ItemData*> byId;
    for (const auto& d : catalogue.items) {
        // emplace keeps the first entry when the id is already there, which lets the message name
        // both items.
        auto [it, fresh] = byId.emplace(d.id, &d);
        if (!fresh)
            throw CatalogueSourceError(Describe(d) + ": duplicate id (also " + Describe(*it->second) + ")");
    }
    // The binary layout stores the count as a signed 32-bit number, and a larger size would be cut
    // in the cast.
    if (catalogue.items.size() > size_t(std::numeric_limits<int32_t>::max()))
        throw CatalogueSourceError("too many items");
    auto known = [&](int32_t id) { return byId.count(id) != 0; };
    for (const auto& d : catalogue.items) {
        // 0 stands for no reference, so it is skipped. Entries of createIds get no such exception:
        // a 0 there needs an item with id 0.
        if (d.changeId != 0 && !known(d.changeId))
            throw CatalogueSourceError(Describe(d) + ": field \"changeId\": no item has id " +
                                       std::to_string(d.changeId));
        if (d.createIds)
            for (int32_t id : *d.createIds)
                if (!known(id))
                    throw CatalogueSourceError(Describe(d) + ": field \"createIds\": no item has id " +
                                               std::to_string(id));
    }
    std::set<std::pair<int32_t, int32_t>> pairs;
    for (size_t i = 0; i < catalogue.compose.size(); ++i) {
        const ComposeData& c = catalogue.compose[i];
        std::string where = "compose " + std::to_string(c.id1) + " + " + std::to_string(c.id2);
        for (auto [name, id] : {std::pair{"id1", c.id1}, std::pair{"id2", c.id2}, std::pair{"id3", c.id3}})
            if (!known(id))
                throw CatalogueSourceError(where + ": field \"" + name + "\": no item has id " +
                                           std::to_string(id));
        // Ordering the two inputs makes a recipe independent of their order: 7 + 3 and 3 + 7 both
        // give the key (3, 7), and the second is refused even if its result differs. An item
        // combined with itself is allowed, once.
        auto key = std::minmax(c.id1, c.id2);
        if (!pairs.insert({key.first, key.second}).second)
            throw CatalogueSourceError(where + ": the same two items already have a recipe");
    }
}

// Produces the finished item file. The scrambling comes last, on the complete bytes, because it
// works at a fixed offset from the start of the file; applying it twice would undo it.
std::vector<uint8_t> CatalogueSource::ItemBytes(const std::vector<ItemData>& items) {
    ByteStream s;
    CatalogueCodec::WriteItems(s, items);
    std::vector<uint8_t> bytes = s.TakeBytes();
    CatalogueScramble::Apply(bytes);
    return bytes;
}

// Follows the same steps as ItemBytes, with the recipe layout: write, take the bytes, scramble
// once.
std::vector<uint8_t> CatalogueSource::ComposeBytes(const std::vector<ComposeData>& compose) {
    ByteStream s;
    CatalogueCodec::WriteComposes(s, compose);
    std::vector<uint8_t> bytes = s.TakeBytes();
    CatalogueScramble::Apply(bytes);
    return bytes;
}

// Writes each channel as two upper-case digits, high half first: 144 is 9 * 16 + 0 and gives "90".
// Alpha is left out, and ParseColor sets it to 255 when the text is read back.
std::string CatalogueSource::ColorText(Engine::Color32 c) {
    static const char* HEX = "0123456789ABCDEF";
    std::string s = "#";
    for (uint8_t v : {c.r, c.g, c.b}) {
        s += HEX[v >> 4];
        s += HEX[v & 15];
    }
    return s;
}

// ordered_json keeps insertion order, so the fields appear in the visitor's order rather than
// sorted by name.
ordered_json CatalogueSource::ItemToJson(const ItemData& item) {
    ordered_json obj = ordered_json::object();
    JsonWriter w{obj};
    VisitItemFields(item, w);
    return obj;
}

ordered_json CatalogueSource::ComposeToJson(const ComposeData& c) {
    ordered_json obj = ordered_json::object();
    obj["id1"] = c.id1;
    obj["id2"] = c.id2;
    obj["id3"] = c.id3;
    return obj;
}

// Takes pointers so that a caller can export a selection without copying records; each must be
// non-null. Both arrays are written even when empty, and there is no "defaults" object because the
// items carry their values in full. The result has the shape that Add accepts.
ordered_json CatalogueSource::ToJson(const std::vector<const ItemData*>& items,
                                     const std::vector<ComposeData>& compose) {
    ordered_json doc = ordered_json::object();
    doc["items"] = ordered_json::array();
    for (const ItemData* d : items) doc["items"].push_back(ItemToJson(*d));
    doc["compose"] = ordered_json::array();
    for (const auto& c : compose) doc["compose"].push_back(ComposeToJson(c));
    return doc;
}

ordered_json CatalogueSource::ToJson(const Catalogue& catalogue) {
    std::vector<const ItemData*> items;
    // Borrows the addresses of the catalogue's own records, which is enough because they are used
    // only until the call below returns.
    for (const auto& d : catalogue.items) items.push_back(&d);
    return ToJson(items, catalogue.compose);
}

}  // namespace Game::Data
