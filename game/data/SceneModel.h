// The catalogue, the place table, and the loaded archive of the current place.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/core/EventObject.h"
#include "game/data/IArchiveItem.h"
#include "game/data/ItemArchiveData.h"
#include "game/data/ItemData.h"
#include "game/data/MapData.h"
#include "game/data/ParseUtil.h"

namespace Game::Data {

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

private:
    void InitMapConfig();
    void ParseRedundantData(const std::string& text);
    void ParseBasicData(const std::string& text);
    void ApplyRedundantRepair(ItemArchiveData& record);
};

}  // namespace Game::Data
