/*
 * Keeps the item catalogue and the place table in memory and converts the current place's saved
 * texts to records and back. Texts come from and go to SaveManager; each archive element is
 * matched by id to a catalogue record, so the catalogue has to be parsed before an archive is
 * read. Pending link repairs are loaded ahead of the item archives because reading the items
 * consumes them. InitData belongs before ParseArchiveData when a place is built, since the latter
 * only ever moves the two existence flags away from their InitData values.
 */
#include "game/data/SceneModel.h"

#include <nlohmann/json.hpp>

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

// Hands each element of a top-level JSON array to onElement as soon as the element is complete, so
// that the elements before a syntax error have been taken when the error is thrown.
template <class F>
void ForEachArrayElement(const std::string& text, F&& onElement) {
    bool topIsArray = false;
    // The parser reports the outer array at depth 0 and its direct elements at depth 1. For
    // [{"a":1},5] onElement runs at the object's end and again at the value 5, while the inner 1
    // arrives at depth 2 and passes through. An exception from onElement leaves json::parse and
    // ends the reading.
    json::parser_callback_t cb = [&](int depth, json::parse_event_t ev, json& parsed) {
        if (depth == 0 && ev == json::parse_event_t::array_start) {
            topIsArray = true;
            return true;
        }
        if (depth == 1 && topIsArray &&
            (ev == json::parse_event_t::object_end || ev == json::parse_event_t::array_end ||
             ev == json::parse_event_t::value)) {
            onElement(parsed);
            return false;  // handled: not kept in the document
        }
        return true;
    };
    json document = json::parse(text, cb);
    // Reached only for well-formed text: a top-level object or scalar fails here, while an empty
    // array passes without a single call.
    if (!topIsArray) throw ArchiveFormatError("the text is not a JSON array");
}

std::string Dump(const ordered_json& j) {
    // Compact output; the replace handler writes U+FFFD for invalid UTF-8, where the default
    // handler would throw in the middle of a save.
    return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace

SceneModel::SceneModel() {
    InitMapConfig();
}

void SceneModel::InitMapConfig() {
    mapConfig = {MapData(1, 0.0f, 0.36f), MapData(2, 0.04f, 0.4f), MapData(3, 0.0f, 0.4f),
                 MapData(4, 0.32f, 0.4f), MapData(5, 0.4f, 0.4f),  MapData(6, 0.16f, 0.4f)};
}

// ---- catalogue ----

void SceneModel::ParseItemConfig(ByteStream& stream) {
    // Reading into a local first means that an exception from the reader leaves the previous
    // catalogue in place.
    std::vector<ItemData> items = CatalogueCodec::ReadItems(stream);
    itemConfig.clear();
    itemConfig.reserve(items.size());
    // Records are held by shared_ptr, so anyone still holding one from an earlier catalogue keeps
    // it alive after the clear above.
    for (auto& d : items) itemConfig.push_back(std::make_shared<ItemData>(std::move(d)));
}

void SceneModel::ParseComposeConfig(ByteStream& stream) {
    composeConfig = CatalogueCodec::ReadComposes(stream);
}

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
    // Tops and pants share the CLOTHING type, so a search for 0 would otherwise return the first
    // garment whose topsId is 0.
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

std::optional<std::vector<ComposeData>> SceneModel::GetComposeData(int32_t id) const {
    std::vector<ComposeData> list;
    // The single test adds a recipe once even when both ingredients are the same id.
    for (const auto& c : composeConfig)
        if (c.id1 == id || c.id2 == id) list.push_back(c);
    if (list.empty()) return std::nullopt;
    return list;
}

const MapData* SceneModel::GetMapData(int32_t mapId) const {
    // The result points into mapConfig and is valid only until that vector is changed.
    for (const auto& m : mapConfig)
        if (m.id == mapId) return &m;
    return nullptr;
}

// ---- archive ----

void SceneModel::InitData() {
    // redundantData, maxItemIndex and cameraX are left alone here; ParseArchiveData resets those
    // itself.
    isEmptyScene = true;
    isSBArchiveExist = false;
    itemArchiveData.clear();
    sbItemArchiveData.clear();
}

void SceneModel::AddRedundantData(int32_t index, RedundantData::DataType type, int32_t relateIndex) {
    redundantData.push_back(RedundantData{index, type, relateIndex});
}

std::shared_ptr<ItemArchiveData> SceneModel::GetItemArchiveData(int32_t id) const {
    // Only the place's own list is searched, so a record from the shared archive is not found
    // here.
    for (const auto& r : itemArchiveData)
        if (r->itemData && r->itemData->id == id) return r;
    return nullptr;
}

void SceneModel::SaveArchiveData(int32_t mapId, const std::vector<IArchiveItem*>& items, float camX,
                                 int32_t maxIndex) {
    // Both arrays are filled completely before the first call to SaveManager, which is why the
    // early returns below leave the stored archives as they were.
    ordered_json place = ordered_json::array();
    ordered_json shared = ordered_json::array();
    for (IArchiveItem* item : items) {
        ItemArchiveData* record = item ? item->ArchiveData() : nullptr;
        if (!record) {
            Engine::Log::Error("地图" + std::to_string(mapId) + "对象丢失");
            return;
        }
        if (!item->SceneObjectExists()) {
            Engine::Log::Error(std::to_string(record->itemData ? record->itemData->id : 0) + " 对象丢失");
            return;
        }
        ordered_json obj = ordered_json::object();
        item->PackData(obj);
        // Layer 9 items, characters and whatever hangs below a character go to the shared archive,
        // the rest to the place. With a character holding a cup beside a table, the character and
        // cup are shared and the table stays. Scene order is kept within each array.
        bool travels = record->layer == 9 ||
                       (record->itemData && record->itemData->scriptType == ItemScriptTypeConst::CHARACTER) ||
                       item->ParentIsCharacter();
        (travels ? shared : place).push_back(std::move(obj));
    }
    if (place.empty()) {
        Engine::Log::Error("ArchiveData is Error");
        return;
    }
    SaveManager& save = SaveManager::Instance();
    save.SetMapArchive(mapId, Dump(place));
    // "Null" records that a shared archive was stored but holds nothing; ParseArchiveData takes
    // empty text to mean that none was ever stored.
    save.SetStorageBoxArchive(shared.empty() ? std::string("Null") : Dump(shared));
    ordered_json links = ordered_json::array();
    // Links that no record has used up yet are written again and so survive to the next reading.
    for (const auto& r : redundantData) {
        ordered_json o = ordered_json::object();
        o["index"] = r.index;
        o["type"] = int(r.type);
        o["relateIndex"] = r.relateIndex;
        links.push_back(std::move(o));
    }
    save.SetRedundantData(Dump(links));
    ordered_json basic = ordered_json::object();
    // Assigning camX directly would widen it to double, and 0.1f would be written as
    // 0.10000000149011612.
    basic["cameraX"] = NumberText::ShortestFloatAsDouble(camX);
    basic["maxItemIndex"] = maxIndex;
    save.SetMapBasicData(mapId, Dump(basic));
}

// Applies the first pending link whose index equals the record's. A link {12, CreateIndex, 15}
// turns createIndexs 14, 15, 16 of record 12 into 14, 16; a CreateParentIndex link zeroes the
// parent index instead.
void SceneModel::ApplyRedundantRepair(ItemArchiveData& record) {
    for (auto it = redundantData.begin(); it != redundantData.end(); ++it) {
        if (it->index != record.index) continue;
        if (it->type == RedundantData::DataType::CreateParentIndex) {
            record.createParentIndex = 0;
        } else if (it->type == RedundantData::DataType::CreateIndex) {
            auto& list = record.createIndexs;
            for (auto c = list.begin(); c != list.end(); ++c)
                if (*c == it->relateIndex) {
                    // Erasing invalidates the iterator, so the loop must stop here; a duplicate of
                    // the index further on stays.
                    list.erase(c);
                    break;
                }
        }
        // The link is used up even if relateIndex was not in the list. Returning at once also
        // avoids advancing the erased iterator.
        redundantData.erase(it);
        return;  // one link per record per reading
    }
}

// Appends to out without clearing it, so the caller empties the list first.
void SceneModel::ParseItemArchive(const std::string& text,
                                  std::vector<std::shared_ptr<ItemArchiveData>>& out) {
    try {
        ForEachArrayElement(text, [&](const json& el) {
            // A non-object element abandons the rest of the text, unlike an unknown id below,
            // which skips just that element.
            if (!el.is_object()) throw ArchiveFormatError("an item is not a JSON object");
            int32_t id = ArchiveCodec::ReadInt(el, AttributeName::ID);
            std::shared_ptr<ItemData> data = GetItemData(id);
            if (!data) {
                Engine::Log::Error("ID：" + std::to_string(id) + "的物件不存在！");
                return;
            }
            auto record = std::make_shared<ItemArchiveData>(ArchiveCodec::UnpackData(el, data));
            ApplyRedundantRepair(*record);
            out.push_back(std::move(record));
        });
    } catch (const std::exception&) {
        Engine::Log::Error("存档数据异常：" + text);
    }
}

void SceneModel::ParseRedundantData(const std::string& text) {
    try {
        ForEachArrayElement(text, [&](const json& el) {
            if (!el.is_object()) throw ArchiveFormatError("a link is not a JSON object");
            // The link is added only after its three fields are read, so a failing read leaves no
            // partial entry.
            RedundantData r;
            r.index = ArchiveCodec::ReadInt(el, "index");
            r.type = static_cast<RedundantData::DataType>(ArchiveCodec::ReadInt(el, "type"));
            r.relateIndex = ArchiveCodec::ReadInt(el, "relateIndex");
            redundantData.push_back(r);
        });
    } catch (const std::exception&) {
        Engine::Log::Error("冗余数据异常：" + text);
    }
}

void SceneModel::ParseBasicData(const std::string& text) {
    maxItemIndex = 0;
    cameraX = 0;
    try {
        json basic = json::parse(text);
        if (!basic.is_object()) throw ArchiveFormatError("basic data is not a JSON object");
        // Both values are read into locals before either member is set; if one read throws, both
        // members keep the zeros assigned above.
        int32_t index = ArchiveCodec::ReadInt(basic, "maxItemIndex");
        float x = ArchiveCodec::ReadFloat(basic, "cameraX");
        maxItemIndex = index;
        cameraX = x;
    } catch (const std::exception&) {
        Engine::Log::Error("基础数据异常：" + text);
    }
}

void SceneModel::ParseArchiveData(int32_t mapId) {
    SaveManager& save = SaveManager::Instance();
    // 1. Pending link repairs.
    redundantData.clear();
    // This has to precede both item archives, as they draw repairs from the same list, the place's
    // records first.
    std::string links = save.GetRedundantData();
    if (!links.empty()) ParseRedundantData(links);
    // 2. The place's own archive.
    itemArchiveData.clear();
    std::string place = save.GetMapArchive(mapId);
    if (!place.empty()) {
        // The flag follows the presence of text, not the success of parsing: a damaged archive
        // still counts as an existing one.
        isEmptyScene = false;
        ParseItemArchive(place, itemArchiveData);
    }
    // 3. The shared archive.
    sbItemArchiveData.clear();
    std::string shared = save.GetStorageBoxArchive();
    if (!shared.empty()) {
        isSBArchiveExist = true;
        if (shared != "Null") ParseItemArchive(shared, sbItemArchiveData);
    }
    // 4. Camera and highest index.
    std::string basic = save.GetMapBasicData(mapId);
    if (basic.empty()) {
        maxItemIndex = 0;
        cameraX = 0;
    } else {
        ParseBasicData(basic);
    }
}

}  // namespace Game::Data
