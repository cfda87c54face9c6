// One record of the item catalogue, and one recipe of two items that combine into a third.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace Game::Data {

/// Two items of kinds id1 and id2 that meet (in either order) are replaced by one item of kind id3.
struct ComposeData {
    int32_t id1 = 0;
    int32_t id2 = 0;
    int32_t id3 = 0;
    bool operator==(const ComposeData&) const = default;
};

/// A catalogue record; shared by every item of its kind. Arrays read with no entries are absent.
struct ItemData {
    int32_t id = 0;          ///< unique catalogue id
    uint8_t type = 0;        ///< ItemTypeConst category (1: character)
    std::string name;        ///< designer's name
    uint8_t layer = 0;       ///< catalogue layer number
    std::string model;       ///< name of the item's art asset
    uint8_t scriptType = 0;  ///< ItemScriptTypeConst: chooses the behaviour and the extra archive keys
    bool canDrag = false;
    bool canSit = false;
    bool canEat = false;
    uint8_t sitType = 0;          ///< 1: sitter at the sit point; 2: several sitters at once
    uint8_t lieType = 0;          ///< 0 none, GameConst LIE_LEFT 1, LIE_RIGHT 2, LIE_CENTER 3
    int32_t placeType = 0;        ///< PlaceTypeConst kind of place point needed; 0: not placed
    int32_t placeAttachType = 0;  ///< as a platform: 0 on its surface, 1 at its place points
    int32_t placeSortType = 0;    ///< DepthType of items placed on it
    std::optional<std::vector<int32_t>> canPlaceTypes;  ///< place kinds accepted; none: nothing
    int32_t placeAmount = 0;                            ///< most items held at once; <= 0: no limit
    uint8_t checkDirType = 0;                           ///< 0: downward check only; other: full check
    bool canDestroy = false;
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
    bool canHold = false;
    float holdX = 0;  ///< world units, offset in the hand
    float holdY = 0;
    int32_t holdAngle = 0;  ///< degrees
    bool holdFlip = false;
    bool canPutHead = false;
    float putHeadX = 0;
    float putHeadY = 0;
    int32_t putHeadAngle = 0;
    bool hideHair = false;
    bool canPutFace = false;
    float putFaceX = 0;
    float putFaceY = 0;
    int32_t putFaceAngle = 0;
    bool canPutBody = false;
    float putBodyX = 0;
    float putBodyY = 0;
    int32_t putBodyAngle = 0;
    float dragX = 0;  ///< world units the item is lifted from the finger
    float dragY = 0;
    int32_t dragAngle = 0;  ///< degrees while dragged
    std::string dragEfc;    ///< effect while dragged; empty: none
    std::optional<std::vector<std::string>> dragSound;
    std::string effect;
    int32_t normalAngle = 0;                              ///< degrees on the ground
    std::optional<std::vector<int32_t>> parentAngleTyes;  ///< parent place kinds, paired with parentAngles
    std::optional<std::vector<int32_t>> parentAngles;     ///< degrees on such a parent
    Engine::Color32 hairColor{0, 0, 0, 255};
    Engine::Color32 bodyColor{0, 0, 0, 255};
    Engine::Color32 color{0, 0, 0, 255};
    std::optional<std::vector<std::string>> clickSound;
    std::optional<std::vector<std::string>> quicklyClickSound;
    float scale = 0;           ///< scale of the art in the scene
    std::string scriptParams;  ///< free behaviour parameter
    std::optional<std::vector<int32_t>> createIds;
    int32_t createAmount = 0;
    int32_t changeId = 0;  ///< id the item turns into; 0: none
    uint8_t tyreId = 0;
    int32_t state = 0;  ///< starting behaviour state
    bool canFlip = false;
    bool canBurn = false;
    bool forceStand = false;
    bool collForceFront = false;
    uint8_t floatType = 0;       ///< GameConst FLOAT_IN_WATER 0, FLOAT_UNDER_WATER 1, FLOAT_STATIC_IN_WATER 2
    float floatWaterHeight = 0;  ///< for floatType 2: depth of the float line below the creation height
    /// Recipes the item takes part in; filled when a place prepares its models, not by the parser.
    std::optional<std::vector<ComposeData>> composeData;
};

}  // namespace Game::Data
