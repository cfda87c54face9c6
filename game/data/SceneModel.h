// The catalogue, the place table, and the loaded archive of the current place.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/EventObject.h"
#include "game/data/IArchiveItem.h"
#include "game/data/ItemArchiveData.h"
#include "game/data/ItemData.h"
#include "game/data/MapData.h"
#include "game/data/ParseUtil.h"

namespace Game::Data {

/// The elements of a top-level JSON array as texts, found without parsing them.
struct ArrayScan {
    bool isArray = false;  ///< the text starts with "["
    bool cut = false;      ///< the text ends before the array does (the last element may be partial)
    std::vector<std::string_view> elements;
};
ArrayScan ScanJsonArray(std::string_view text);

/// The four documents of a saved place as texts, and a fingerprint of what they hold.
struct PackedArchive {
    std::string place;   ///< "map" + id, before compression
    std::string shared;  ///< "storageBox" ("Null" for no travelling item)
    std::string links;   ///< "redundantData"
    std::string basic;   ///< "mapBasicData" + id
    uint64_t fingerprint = 0;
};

class SceneModel : public Core::Singleton<SceneModel> {
public:
    SceneModel();

    // ---- catalogue ----
    std::vector<ComposeData> composeConfig;             ///< recipes in file order
    std::vector<std::shared_ptr<ItemData>> itemConfig;  ///< records in file order
    std::vector<MapData> mapConfig;                     ///< six places; index i is place i + 1

    // ---- archive of the current place ----
    std::vector<std::shared_ptr<ItemArchiveData>> itemArchiveData;    ///< the place's records
    std::vector<std::shared_ptr<ItemArchiveData>> sbItemArchiveData;  ///< the shared archive's records
    std::vector<RedundantData> redundantData;                         ///< pending link repairs
    bool isEmptyScene = true;       ///< the place has no archive yet (built from its default layout)
    bool isSBArchiveExist = false;  ///< a shared archive has been stored at least once
    int32_t maxItemIndex = 0;       ///< highest item index given out in the current place
    float cameraX = 0;              ///< camera position saved with the place

    bool isElevatorTransfer = false;        ///< the place is entered by elevator
    float mapViewScrollX = -2147483648.0f;  ///< the map's remembered scroll; this value: none
    std::string promoTxt;                   ///< the downloaded promotion list

    /// Replace itemConfig / composeConfig with the records of the stream.
    void ParseItemConfig(ByteStream& stream);
    void ParseComposeConfig(ByteStream& stream);

    /// First record with that id in file order, or none.
    std::shared_ptr<ItemData> GetItemData(int32_t id) const;
    /// First tyre (script type 25) with that tyreId.
    std::shared_ptr<ItemData> GetItemDataByTyreId(int32_t tyreId) const;
    /// None for 0; else the first garment (script type 14) with that topsId / pantsId.
    std::shared_ptr<ItemData> GetItemDataByTopsId(int32_t topsId) const;
    std::shared_ptr<ItemData> GetItemDataByPantsId(int32_t pantsId) const;
    /// First shoes record (script type 15) with that shoesId; 0 is looked up like any other id.
    std::shared_ptr<ItemData> GetItemDataByShoesId(int32_t shoesId) const;
    /// Every recipe whose id1 or id2 is id, in file order, or none.
    std::optional<std::vector<ComposeData>> GetComposeData(int32_t id) const;
    const MapData* GetMapData(int32_t mapId) const;

    // ---- archive ----
    /// Writes the place archive, the shared archive, the redundant links and the basic data. Stores
    /// nothing at all when an item is missing or when no item belongs to the place itself.
    /// items: the scene's items in order; a null entry is an item that no longer exists.
    void SaveArchiveData(int32_t mapId, const std::vector<IArchiveItem*>& items, float cameraX,
                         int32_t maxIndex);
    /// The documents SaveArchiveData would store, or none when it would store nothing (quiet: without
    /// the log lines). Their fingerprint leaves out values that change by themselves every frame.
    std::optional<PackedArchive> PackArchiveData(int32_t mapId, const std::vector<IArchiveItem*>& items,
                                                 float cameraX, int32_t maxIndex, bool quiet) const;
    void StoreArchiveData(int32_t mapId, const PackedArchive& packed);
    /// Reads the four documents of the place back into the model.
    void ParseArchiveData(int32_t mapId);
    void AddRedundantData(int32_t index, RedundantData::DataType type, int32_t relateIndex);
    /// First record of the current place whose catalogue id is id, or none.
    std::shared_ptr<ItemArchiveData> GetItemArchiveData(int32_t id) const;
    /// Prepares for building a place: isEmptyScene set, isSBArchiveExist cleared, both lists emptied.
    void InitData();

    /// Parses one archive text into records (unknown ids skipped, one link repair per record).
    /// Malformed text is logged and the records read before the fault stay.
    void ParseItemArchive(const std::string& text, std::vector<std::shared_ptr<ItemArchiveData>>& out);
    /// As above; a record that does not parse, or a key of it, is skipped and logged with source (the
    /// store key) and the record's position. Returns whether every record and key was read.
    bool ParseItemArchive(const std::string& text, std::vector<std::shared_ptr<ItemArchiveData>>& out,
                          const std::string& source);

private:
    void InitMapConfig();
    bool ParseRedundantData(const std::string& text);
    bool ParseBasicData(const std::string& text);
    void ApplyRedundantRepair(ItemArchiveData& record);
};

}  // namespace Game::Data
