/*
 * Holds the item catalogue and the records of the current place, and converts between live objects
 * and the four JSON documents that SaveManager stores. Saving packs everything into a
 * PackedArchive first and writes only if that succeeded. Loading reads the pending links, then the
 * place, the shared records and the basic data; the links come first because each record read may
 * use one up. The catalogue has to be parsed before any archive, since a record whose item id is
 * unknown is not loaded. Damage costs single keys, records or links where possible, and the
 * document is then marked so that its original survives the next save.
 */
#include "game/data/SceneModel.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "game/data/ArchiveCodec.h"
#include "game/data/AttributeName.h"
#include "game/data/CatalogueCodec.h"
#include "game/data/ItemScriptTypeConst.h"
#include "game/data/NumberText.h"
#include "game/data/SaveManager.h"

namespace Game::Data {

using nlohmann::json;
using nlohmann::ordered_json;

namespace {

bool IsJsonSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

std::string_view Trim(std::string_view t) {
    while (!t.empty() && IsJsonSpace(t.front())) t.remove_prefix(1);
    while (!t.empty() && IsJsonSpace(t.back())) t.remove_suffix(1);
    return t;
}

}  // namespace

// Splits the array at its top-level commas without parsing the elements. The elements are views
// into text, so text has to outlive the result. For [{"a":1},{"b":2 it gives two elements and sets
// cut; the second, {"b":2, then fails in the caller's parse. Anything after the closing bracket is
// ignored.
ArrayScan ScanJsonArray(std::string_view text) {
    // Only brackets, braces, strings and commas at the top level are looked at, so that a damaged
    // element (a wrong literal, a stray brace) costs itself alone and a cut text keeps every element
    // that was complete.
    ArrayScan r;
    size_t i = 0;
    const size_t n = text.size();
    while (i < n && IsJsonSpace(text[i])) ++i;
    if (i >= n || text[i] != '[') return r;
    r.isArray = true;
    ++i;
    while (i < n && IsJsonSpace(text[i])) ++i;
    if (i < n && text[i] == ']') return r;
    while (true) {
        const size_t start = i;
        int depth = 0;
        bool inString = false;
        for (; i < n; ++i) {
            const char c = text[i];
            if (inString) {
                // Skips the escaped character, so that \" does not end the string. A backslash as
                // the last character moves i beyond n, which is why the length below uses
                // std::min(i, n).
                if (c == '\\')
                    ++i;
                else if (c == '"')
                    inString = false;
                continue;
            }
            if (c == '"') {
                inString = true;
            } else if (c == '{' || c == '[') {
                ++depth;
            } else if (c == '}' || c == ']') {
                // Kinds of bracket are not matched, only counted. In [1},2] the stray brace meets
                // depth 0 and is passed over, giving the elements "1}" and "2".
                if (depth > 0)
                    --depth;
                else if (c == ']')
                    break;  // the end of the array; a stray brace is part of a damaged element
            } else if (c == ',' && depth == 0) {
                break;
            }
        }
        std::string_view element = Trim(text.substr(start, std::min(i, n) - start));
        if (i >= n) {
            r.cut = true;
            if (!element.empty()) r.elements.push_back(element);
            return r;
        }
        // Empty elements are kept, so [1,,2] gives three and the index in a log message matches
        // the position in the text.
        r.elements.push_back(element);
        if (text[i] == ']') return r;
        ++i;  // past the comma
    }
}

namespace {

// Compact output; with the replace handler, invalid UTF-8 in a string becomes U+FFFD where the
// default handler would throw and stop the save.
std::string Dump(const ordered_json& j) {
    return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace

SceneModel::SceneModel() {
    InitMapConfig();
}

void SceneModel::InitMapConfig() {
    // The first value is the id that goes into store keys such as "map1"; changing it would leave
    // that place's stored data out of reach.
    mapConfig = {MapData(1, 0.0f, 0.36f), MapData(2, 0.04f, 0.4f), MapData(3, 0.0f, 0.4f),
                 MapData(4, 0.32f, 0.4f), MapData(5, 0.4f, 0.4f),  MapData(6, 0.16f, 0.4f)};
}

// ---- catalogue ----

void SceneModel::ParseItemConfig(ByteStream& stream) {
    // The new items are read before the old ones are cleared, so an exception while reading leaves
    // the catalogue as it was. Records loaded earlier share ownership of their old ItemData, which
    // therefore stays alive after the clear.
    std::vector<ItemData> items = CatalogueCodec::ReadItems(stream);
    itemConfig.clear();
    itemConfig.reserve(items.size());
    for (auto& d : items) itemConfig.push_back(std::make_shared<ItemData>(std::move(d)));
}

void SceneModel::ParseComposeConfig(ByteStream& stream) {
    composeConfig = CatalogueCodec::ReadComposes(stream);
}

// Searches in catalogue order: with duplicate ids the first item wins, and an unknown id gives
// null.
std::shared_ptr<ItemData> SceneModel::GetItemData(int32_t id) const {
    for (const auto& d : itemConfig)
        if (d->id == id) return d;
    return nullptr;
}

std::shared_ptr<ItemData> SceneModel::GetItemDataByTyreId(int32_t tyreId) const {
    for (const auto& d : itemConfig)
        if (d->scriptType == ItemScriptTypeConst::TYRE && d->tyreId == tyreId) return d;
    return nullptr;
}

std::shared_ptr<ItemData> SceneModel::GetItemDataByTopsId(int32_t topsId) const {
    // Clothing whose topsId is 0 would otherwise match, and the caller would get an unrelated
    // item. The pants lookup has the same guard.
    if (topsId == 0) return nullptr;
    for (const auto& d : itemConfig)
        if (d->scriptType == ItemScriptTypeConst::CLOTHING && d->topsId == topsId) return d;
    return nullptr;
}

std::shared_ptr<ItemData> SceneModel::GetItemDataByPantsId(int32_t pantsId) const {
    if (pantsId == 0) return nullptr;
    for (const auto& d : itemConfig)
        if (d->scriptType == ItemScriptTypeConst::CLOTHING && d->pantsId == pantsId) return d;
    return nullptr;
}

std::shared_ptr<ItemData> SceneModel::GetItemDataByShoesId(int32_t shoesId) const {
    for (const auto& d : itemConfig)
        if (d->scriptType == ItemScriptTypeConst::SHOES && d->shoesId == shoesId) return d;
    return nullptr;
}

// Finds the recipes that have the id on either side; one with the id on both sides is listed once.
// No match gives nullopt, not an empty list.
std::optional<std::vector<ComposeData>> SceneModel::GetComposeData(int32_t id) const {
    std::vector<ComposeData> list;
    for (const auto& c : composeConfig)
        if (c.id1 == id || c.id2 == id) list.push_back(c);
    if (list.empty()) return std::nullopt;
    return list;
}

// The pointer refers to an element of mapConfig, so it must not be kept across a change to that
// vector.
const MapData* SceneModel::GetMapData(int32_t mapId) const {
    for (const auto& m : mapConfig)
        if (m.id == mapId) return &m;
    return nullptr;
}

// ---- archive ----

void SceneModel::InitData() {
    // ParseArchiveData only ever moves these two flags away from the values set here, so this has
    // to run before another place is read or the previous place's flags remain.
    isEmptyScene = true;
    isSBArchiveExist = false;
    itemArchiveData.clear();
    sbItemArchiveData.clear();
}

void SceneModel::AddRedundantData(int32_t index, RedundantData::DataType type, int32_t relateIndex) {
    redundantData.push_back(RedundantData{index, type, relateIndex});
}

// Searches the place's own records by catalogue id, not by record index; the shared records are
// not looked at.
std::shared_ptr<ItemArchiveData> SceneModel::GetItemArchiveData(int32_t id) const {
    for (const auto& r : itemArchiveData)
        if (r->itemData && r->itemData->id == id) return r;
    return nullptr;
}

// Gives a complete archive or nullopt. One missing record or scene object abandons the whole pack,
// so that a place with some objects lost does not replace the stored one.
std::optional<PackedArchive> SceneModel::PackArchiveData(int32_t mapId,
                                                         const std::vector<IArchiveItem*>& items, float camX,
                                                         int32_t maxIndex, bool quiet) const {
    // Each object is written once; the two arrays are the objects' texts joined as a compact JSON
    // writer joins them. The fingerprint leaves out the values that run on by themselves (a bobbing
    // phase, a spinning fan's angle), so that a place is not saved again only because they moved.
    static const char* const RUNNING_KEYS[] = {AttributeName::FLOAT_VALUE, AttributeName::ANGLE};
    PackedArchive out;
    std::string place = "[";
    std::string shared = "[";
    size_t placeCount = 0, sharedCount = 0;
    uint64_t fp = 1469598103934665603ull;  // FNV-1a over the texts, values that run on left out
    auto mix = [&fp](std::string_view t) {
        for (unsigned char c : t) fp = (fp ^ c) * 1099511628211ull;
        // The byte 0xFF cannot occur in the UTF-8 that Dump produces, so it marks where a text
        // ends: "ab" then "c" hashes different bytes from "a" then "bc".
        fp = (fp ^ 0xFFu) * 1099511628211ull;  // separator
    };
    for (IArchiveItem* item : items) {
        ItemArchiveData* record = item ? item->ArchiveData() : nullptr;
        if (!record) {
            if (!quiet) Engine::Log::Error("地图" + std::to_string(mapId) + "对象丢失");
            return std::nullopt;
        }
        if (!item->SceneObjectExists()) {
            if (!quiet)
                Engine::Log::Error(std::to_string(record->itemData ? record->itemData->id : 0) + " 对象丢失");
            return std::nullopt;
        }
        ordered_json obj = ordered_json::object();
        item->PackData(obj);
        // Objects that meet one of these three conditions go to the shared archive, which is
        // stored under one key for all places; the others belong to this place.
        bool travels = record->layer == 9 ||
                       (record->itemData && record->itemData->scriptType == ItemScriptTypeConst::CHARACTER) ||
                       item->ParentIsCharacter();
        // Dumped before the running keys are erased below, so the saved text still holds their
        // values and only the fingerprint lacks them.
        std::string text = Dump(obj);
        bool running = false;
        for (const char* k : RUNNING_KEYS) running = running || obj.contains(k);
        if (running) {
            for (const char* k : RUNNING_KEYS) obj.erase(k);
            mix(Dump(obj));
        } else {
            mix(text);
        }
        // Makes the fingerprint change when an object moves between the two arrays, even if its
        // own text stays the same.
        mix(travels ? "s" : "p");
        std::string& into = travels ? shared : place;
        size_t& count = travels ? sharedCount : placeCount;
        // The count is tested before it rises, so the first object gets no comma and each later
        // one does.
        if (count++) into += ',';
        into += text;
    }
    // Shared objects alone are not enough: a place without any object of its own is not saved at
    // all.
    if (placeCount == 0) {
        if (!quiet) Engine::Log::Error("ArchiveData is Error");
        return std::nullopt;
    }
    out.place = place + "]";
    // "Null" overwrites an earlier shared archive when nothing travels any more; ParseArchiveData
    // recognises the word and does not parse it.
    out.shared = sharedCount ? shared + "]" : std::string("Null");
    ordered_json links = ordered_json::array();
    for (const auto& r : redundantData) {
        ordered_json o = ordered_json::object();
        o["index"] = r.index;
        o["type"] = int(r.type);
        o["relateIndex"] = r.relateIndex;
        links.push_back(std::move(o));
    }
    out.links = Dump(links);
    ordered_json basic = ordered_json::object();
    // Passing 0.1f on as a plain double would print 0.10000000149011612; this way the text is 0.1.
    basic["cameraX"] = NumberText::ShortestFloatAsDouble(camX);
    basic["maxItemIndex"] = maxIndex;
    out.basic = Dump(basic);
    // Links and basic data count too, so moving the camera alone changes the fingerprint.
    mix(out.links);
    mix(out.basic);
    out.fingerprint = fp;
    return out;
}

// The shared archive and the links have no place id in their keys, so saving any place replaces
// them for all places.
void SceneModel::StoreArchiveData(int32_t mapId, const PackedArchive& packed) {
    SaveManager& save = SaveManager::Instance();
    save.SetMapArchive(mapId, packed.place);
    save.SetStorageBoxArchive(packed.shared);
    save.SetRedundantData(packed.links);
    save.SetMapBasicData(mapId, packed.basic);
}

void SceneModel::SaveArchiveData(int32_t mapId, const std::vector<IArchiveItem*>& items, float camX,
                                 int32_t maxIndex) {
    if (auto packed = PackArchiveData(mapId, items, camX, maxIndex, false)) StoreArchiveData(mapId, *packed);
}

// Applies the first link whose index is the record's, then drops it. With a CreateIndex link from
// 7 to 12, record 7 goes from createIndexs 11, 12, 13 to 11, 13. The link is dropped even if 12
// was not in the list. Links that match no record stay and are written out again by the next save.
void SceneModel::ApplyRedundantRepair(ItemArchiveData& record) {
    for (auto it = redundantData.begin(); it != redundantData.end(); ++it) {
        if (it->index != record.index) continue;
        if (it->type == RedundantData::DataType::CreateParentIndex) {
            record.createParentIndex = 0;
        } else if (it->type == RedundantData::DataType::CreateIndex) {
            auto& list = record.createIndexs;
            for (auto c = list.begin(); c != list.end(); ++c)
                if (*c == it->relateIndex) {
                    // Erasing invalidates c, so the loop has to end here; a second equal entry
                    // would stay.
                    list.erase(c);
                    break;
                }
        }
        redundantData.erase(it);
        return;  // one link per record per reading
    }
}

void SceneModel::ParseItemArchive(const std::string& text,
                                  std::vector<std::shared_ptr<ItemArchiveData>>& out) {
    ParseItemArchive(text, out, "archive");
}

// Appends the readable records to out without clearing it. Returns true only if nothing was
// skipped or cut, and the caller marks the document otherwise.
bool SceneModel::ParseItemArchive(const std::string& text, std::vector<std::shared_ptr<ItemArchiveData>>& out,
                                  const std::string& source) {
    const ArrayScan scan = ScanJsonArray(text);
    if (!scan.isArray) {
        Engine::Log::Error("存档数据异常：" + source + " is not a JSON array; nothing is read from it");
        return false;
    }
    bool whole = true;
    auto skip = [&](size_t i, const std::string& why) {
        Engine::Log::Error("存档数据异常：" + source + " [" + std::to_string(i) + "] " + why);
        whole = false;
    };
    for (size_t i = 0; i < scan.elements.size(); ++i) {
        json el = json::parse(scan.elements[i], nullptr, false);
        if (el.is_discarded()) {
            // Only the last element of a cut text can be incomplete because of the cut; an earlier
            // one that fails is damaged in itself.
            skip(i, i + 1 == scan.elements.size() && scan.cut ? "is cut off; the record is skipped"
                                                              : "does not parse; the record is skipped");
            continue;
        }
        if (!el.is_object()) {
            skip(i, "is not a JSON object; the record is skipped");
            continue;
        }
        int32_t id;
        try {
            id = ArchiveCodec::ReadInt(el, AttributeName::ID);
        } catch (const std::exception& e) {
            skip(i, std::string("key \"1\": ") + e.what() + "; the record is skipped");
            continue;
        }
        std::shared_ptr<ItemData> data = GetItemData(id);
        if (!data) {
            Engine::Log::Error("ID：" + std::to_string(id) + "的物件不存在！");
            whole = false;  // the record is not lost: the stored original is kept aside
            continue;
        }
        std::vector<std::string> skipped;
        auto record = std::make_shared<ItemArchiveData>(ArchiveCodec::UnpackData(el, data, skipped));
        // The record is still loaded without these keys, but whole turns false, so the original
        // with the unreadable values is kept aside.
        for (const std::string& why : skipped) skip(i, why + "; the key is skipped");
        // Reached only by records that are loaded; a link for a skipped record stays pending.
        ApplyRedundantRepair(*record);
        out.push_back(std::move(record));
    }
    // A cut just after a complete record lets every element parse, so the missing rest has to be
    // reported separately.
    if (scan.cut) {
        Engine::Log::Error("存档数据异常：" + source + " is cut off after " +
                           std::to_string(scan.elements.size()) + " records");
        whole = false;
    }
    return whole;
}

// Appends to redundantData, so the caller clears it first. Text that is not an array has no
// elements and simply gives false.
bool SceneModel::ParseRedundantData(const std::string& text) {
    const ArrayScan scan = ScanJsonArray(text);
    bool whole = scan.isArray && !scan.cut;
    for (size_t i = 0; i < scan.elements.size(); ++i) {
        json el = json::parse(scan.elements[i], nullptr, false);
        try {
            // Text that does not parse gives a discarded value, which is not an object either, so
            // both cases end in the catch below.
            if (!el.is_object()) throw ArchiveFormatError("a link is not a JSON object");
            RedundantData r;
            r.index = ArchiveCodec::ReadInt(el, "index");
            r.type = static_cast<RedundantData::DataType>(ArchiveCodec::ReadInt(el, "type"));
            r.relateIndex = ArchiveCodec::ReadInt(el, "relateIndex");
            // Added only after all three numbers were read, so a link is never half filled.
            redundantData.push_back(r);
        } catch (const std::exception& e) {
            Engine::Log::Error("冗余数据异常：" + std::string(SaveManager::KEY_REDUNDANT_DATA) + " [" +
                               std::to_string(i) + "] " + e.what() + "; the link is skipped");
            whole = false;
        }
    }
    if (!whole) Engine::Log::Error("冗余数据异常：" + text);
    return whole;
}

// Sets both values or neither: they start at 0, and the parsed numbers are assigned only after
// every check has passed.
bool SceneModel::ParseBasicData(const std::string& text) {
    maxItemIndex = 0;
    cameraX = 0;
    try {
        json basic = json::parse(text);
        if (!basic.is_object()) throw ArchiveFormatError("basic data is not a JSON object");
        int32_t index = ArchiveCodec::ReadInt(basic, "maxItemIndex");
        float x = ArchiveCodec::ReadFloat(basic, "cameraX");
        if (std::fabs(x) > ArchiveCodec::MAX_COORDINATE)
            throw ArchiveFormatError("cameraX is out of the world");
        maxItemIndex = index;
        cameraX = x;
        return true;
    } catch (const std::exception&) {
        Engine::Log::Error("基础数据异常：" + text);
        return false;
    }
}

// Each document is read on its own, so damage in one does not stop the others.
void SceneModel::ParseArchiveData(int32_t mapId) {
    SaveManager& save = SaveManager::Instance();
    // A document read only in part is marked, so that the next save keeps its original aside.
    auto readInPart = [&](const std::string& key, bool whole) {
        if (!whole) save.MarkReadInPart(key);
    };
    // 1. Pending link repairs.
    redundantData.clear();
    std::string links = save.GetRedundantData();
    if (!links.empty()) readInPart(SaveManager::KEY_REDUNDANT_DATA, ParseRedundantData(links));
    // 2. The place's own archive.
    itemArchiveData.clear();
    const std::string placeKey = SaveManager::KEY_MAP + std::to_string(mapId);
    std::string place = save.GetMapArchive(mapId);
    // After a failed decompression this may be just the beginning of the text, already marked by
    // GetMapArchive; the array scan then recovers the complete records from it. With no text,
    // isEmptyScene is left as it was.
    if (!place.empty()) {
        isEmptyScene = false;
        readInPart(placeKey, ParseItemArchive(place, itemArchiveData, placeKey));
    }
    // 3. The shared archive.
    sbItemArchiveData.clear();
    std::string shared = save.GetStorageBoxArchive();
    if (!shared.empty()) {
        // Set for "Null" as well, which tells a shared archive saved without objects from one that
        // was never saved.
        isSBArchiveExist = true;
        if (shared != "Null")
            readInPart(SaveManager::KEY_STORAGE_BOX,
                       ParseItemArchive(shared, sbItemArchiveData, SaveManager::KEY_STORAGE_BOX));
    }
    // 4. Camera and highest index.
    std::string basic = save.GetMapBasicData(mapId);
    // Without this reset, a place that has no basic data would keep the camera and highest index
    // of the place read before it.
    if (basic.empty()) {
        maxItemIndex = 0;
        cameraX = 0;
    } else {
        readInPart(SaveManager::KEY_MAP_BASIC_DATA + std::to_string(mapId), ParseBasicData(basic));
    }
}

}  // namespace Game::Data
