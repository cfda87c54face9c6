// The text forms of a saved item object: the base writer, the per-kind keys, the list forms, the
// reader, and fresh records for items created from the catalogue.
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "game/data/IArchiveItem.h"
#include "game/data/ItemArchiveData.h"

namespace Game::Data {

/// A saved value of the wrong kind (an object where a number belongs, a list that does not parse).
class ArchiveFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ArchiveCodec {
    static constexpr float PI = 3.1415927f;

    // ---- writing ----
    /// The base keys in their order: "0", "54", "1", "2", "3", "61"-"63" when placed, "4", "5",
    /// "49"-"53" when not 0, "6" when > 0, "7" when not empty, "8" when forced upright, "9"-"12" when
    /// the item has a depth system and the group is not empty, and last "56"-"58" in an elevator.
    static void PackBasicData(nlohmann::ordered_json& obj, const ItemArchiveData& data,
                              const ItemPackState& state);
    /// A character's keys after the base ones: "13"-"23", "55", "24"-"29", then, when mapId is not 0,
    /// "59"/"60": the given position when the character is in the open place, else the kept mapX/mapY.
    static void PackCharacterData(nlohmann::ordered_json& obj, const ItemArchiveData& data,
                                  std::optional<Engine::Vec2> positionInOpenPlace);
    /// "12,1|15,3": index and attach type per child; empty text for no children.
    static std::string PackNodeData(const std::vector<ChildNodeData>& list);
    /// "12,15"; empty text for an empty list.
    static std::string PackIntList(const std::vector<int32_t>& list);

    // Single keys for behaviours (their Parts say which they write).
    static void PackInt(nlohmann::ordered_json& obj, const char* key, int32_t value) { obj[key] = value; }
    /// Fixed-point text with that many decimals ("F3" for model positions).
    static void PackFixed(nlohmann::ordered_json& obj, const char* key, float value, int decimals);
    /// A JSON number that reads back as the same float.
    static void PackFloat(nlohmann::ordered_json& obj, const char* key, float value);
    /// Three keys: red at keyR, green and blue at the two keys after it ("27" -> "27", "28", "29").
    static void PackColor(nlohmann::ordered_json& obj, const char* keyR, Engine::Color32 color);
    /// Integer list text under key, written only when the list is not empty.
    static void PackIntListKey(nlohmann::ordered_json& obj, const char* key,
                               const std::vector<int32_t>& list);

    // ---- reading ----
    /// A record from a saved object whose catalogue record is itemData: the common keys, then the keys
    /// of its script type. A paint board also gets its pixels from the save store. Absent keys read as
    /// 0, false or none. Throws ArchiveFormatError for a value of the wrong kind.
    static ItemArchiveData UnpackData(const nlohmann::json& obj, std::shared_ptr<ItemData> itemData);
    /// As above, but a key whose value does not read is skipped (it reads as 0, false or none; a bad
    /// index reads as -1, so that the item gets a fresh one) and named in skippedKeys as
    /// "key \"N\": why"; every other key is read. Throws only when obj is not an object.
    static ItemArchiveData UnpackData(const nlohmann::json& obj, std::shared_ptr<ItemData> itemData,
                                      std::vector<std::string>& skippedKeys);
    /// The largest world or local coordinate a saved item may have: a position beyond it is damage.
    static constexpr float MAX_COORDINATE = 100000.0f;
    /// Empty or absent text gives none. Throws ArchiveFormatError when a pair does not parse.
    static std::optional<std::vector<ChildNodeData>> UnpackNodeData(std::string_view text);
    /// Empty text gives an empty list. Throws ArchiveFormatError when a value does not parse.
    static std::vector<int32_t> UnpackIntList(std::string_view text);

    /// A fresh record for an item created from the catalogue at (x, y) on a layer; needNodes gives it
    /// four empty node lists to which restored children can be appended.
    static std::shared_ptr<ItemArchiveData> CreateBasicData(const std::shared_ptr<ItemData>& itemData,
                                                            int32_t layer, float x, float y, bool needNodes);

    // Lenient readers of one saved value: numbers as integers or floats, or as text.
    static int32_t ReadInt(const nlohmann::json& obj, const char* key);
    static float ReadFloat(const nlohmann::json& obj, const char* key);
    static int32_t ToInt(const nlohmann::json& v);
    /// Throws ArchiveFormatError for a value that is not a finite number.
    static float ToFloat(const nlohmann::json& v);
};

}  // namespace Game::Data
