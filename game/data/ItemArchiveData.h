// The saved state of one item instance, of one attached child, and of one pending link repair.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "game/data/ItemData.h"

namespace Game::Data {

/// A child attached to an item in one of its depth groups.
struct ChildNodeData {
    int32_t index = 0;       ///< the child's archive index
    int32_t attachType = 0;  ///< its AttachType value
    bool operator==(const ChildNodeData&) const = default;
};

/// A link to an item that was removed while the item holding the link was in another place.
struct RedundantData {
    enum class DataType { CreateParentIndex = 0, CreateIndex = 1 };
    int32_t index = 0;  ///< the item to repair
    DataType type = DataType::CreateParentIndex;
    int32_t relateIndex = 0;  ///< the removed item
    bool operator==(const RedundantData&) const = default;
};

using NodeList = std::optional<std::vector<ChildNodeData>>;

/// One item instance as saved. Positions are world units; colours RGBA bytes.
struct ItemArchiveData {
    int32_t index = -1;  ///< archive index; new records start at -1
    int32_t mapId = 0;   ///< the place (1 to 6) the item is in
    float x = 0;         ///< world position
    float y = 0;
    int32_t layer = 0;  ///< 0 main layer, 1 distant layer, 9 drawer
    int32_t dirX = 0;   ///< facing: 1 or -1
    NodeList frontNodes;
    NodeList aheadNodes;
    NodeList behindNodes;
    NodeList backNodes;
    bool forceStand = false;
    int32_t createParentIndex = 0;       ///< index of the item that created this one; 0: none
    std::vector<int32_t> createIndexs;   ///< indexes of the items this one created
    std::shared_ptr<ItemData> itemData;  ///< the catalogue record (shared with every item of the kind)
    float floatValue = 0;                ///< bobbing phase, radians
    float floatY = 0;                    ///< rest height while floating
    float floatRange = 0;                ///< bobbing amplitude
    float waterY = 0;                    ///< height of the water line under the item
    float waterHeight = 0;               ///< depth of the water line
    uint8_t inElevator = 0;              ///< 1 while riding inside an elevator item
    float elevatorX = 0;                 ///< local position inside the elevator
    float elevatorY = 0;
    bool resetPlace = false;  ///< stands on a parent item (attachment Place)
    float placeX = 0;         ///< local position on that parent
    float placeY = 0;
    int32_t headId = 0;
    int32_t hairId = 0;
    int32_t bodyId = 0;
    int32_t topsId = 0;
    int32_t topsIconId = 0;
    int32_t pantsId = 0;
    int32_t shoesId = 0;
    int32_t browId = 0;
    int32_t eyeId = 0;
    int32_t noseId = 0;
    int32_t mouthId = 0;
    int32_t featureId = 0;
    Engine::Color32 hairColor{0, 0, 0, 0};
    Engine::Color32 bodyColor{0, 0, 0, 0};
    float mapX = 0;  ///< a character's position in its place, kept while it is elsewhere
    float mapY = 0;
    int32_t state = 0;  ///< the behaviour's state or chosen index
    int32_t intParam1 = 0;
    int32_t intParam2 = 0;
    float modelX = 0;
    float modelY = 0;
    Engine::Color32 paintColor{0, 0, 0, 0};
    std::optional<std::vector<int32_t>> intList;  ///< ids a gashapon machine has given out
    std::optional<std::vector<uint8_t>> pixels;   ///< paint-board picture, kept outside the archive
};

}  // namespace Game::Data
