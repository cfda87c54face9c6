// The readable form of the catalogue: JSON with every field by its name. The catalogue compiler
// turns it into "item.bytes" and "compose.bytes", and the catalogue dump writes parsed records in it.
//
//   {"defaults": {"scale": 1.0, "canDrag": true},          optional, for the items of this file
//    "items":    [{"id": 1001, "name": "chair", "model": "Chair", "hairColor": "#3A2A1C", ...}],
//    "compose":  [{"id1": 1001, "id2": 1002, "id3": 1003}]}
//
// Fields left out take the file's "defaults", else 0, false, empty text, no array, colour #FFFFFF and
// scale 1. Colours are "#RRGGBB" (alpha is always 255). An array with no entries is stored as no array.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "game/data/ItemData.h"

namespace Game::Data {

/// A catalogue source the compiler refuses; the message names the file, the record and the field.
class CatalogueSourceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Catalogue {
    std::vector<ItemData> items;
    std::vector<ComposeData> compose;
};

struct CatalogueSource {
    /// Appends the records of one source document to catalogue, checking every value. label names
    /// the document in messages. Throws CatalogueSourceError.
    static void Add(Catalogue& catalogue, const nlohmann::json& document, const std::string& label);
    /// Checks what only the whole catalogue shows: duplicate ids, duplicate recipes, and ids of
    /// recipes, createIds and changeId that name no item. Throws CatalogueSourceError.
    static void Validate(const Catalogue& catalogue);

    /// The binary files as they go into the configuration bundle (scrambled byte included).
    static std::vector<uint8_t> ItemBytes(const std::vector<ItemData>& items);
    static std::vector<uint8_t> ComposeBytes(const std::vector<ComposeData>& compose);

    /// One record with every field by name, in file order; no array is null.
    static nlohmann::ordered_json ItemToJson(const ItemData& item);
    static nlohmann::ordered_json ComposeToJson(const ComposeData& compose);
    /// {"items": [...], "compose": [...]}: a complete source that compiles back to the same bytes.
    static nlohmann::ordered_json ToJson(const std::vector<const ItemData*>& items,
                                         const std::vector<ComposeData>& compose);
    static nlohmann::ordered_json ToJson(const Catalogue& catalogue);

    static std::string ColorText(Engine::Color32 c);
};

}  // namespace Game::Data
