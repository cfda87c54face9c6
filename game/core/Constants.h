// The game's shared vocabulary: saved-format version, resource prefixes, collision layers, depth
// offsets, item and place categories, effect and shader names.
#pragma once

namespace Game::Const {

struct GameConfig {
    /// Version of the saved format.
    static constexpr const char* GAME_VERSION = "1.2";
};

struct PathConst {
    static constexpr const char* EFFECT = "assets/effect/";  ///< prefix of effect bundles and pools
    static constexpr const char* MODEL = "prefabs/model/";   ///< prefix of item and character models
};

/// Engine collision layers of scene objects.
struct LayerConst {
    static constexpr int UI = 5;
    static constexpr int GROUND = 8;
    static constexpr int ITEM = 9;
    static constexpr int PLATFORM = 10;
    static constexpr int PLATFORM_CHECK_AREA = 11;
    static constexpr int ITEM_COMPONENT = 12;
    static constexpr int STORAGE_BOX = 13;
    static constexpr int STORAGE_BOX_BTN = 14;
    static constexpr int ITEM_CHECK_AREA = 15;
};

/// Offsets along the view axis; the camera looks along +z from z = -6, so a smaller z is in front.
struct ZAxisConst {
    static constexpr float ITEM_GAP = 0.001f;
    static constexpr float ITEM_INSIDE_GAP = 0.00001f;
    static constexpr float ITEM_INSIDE_EFC = 0.0003f;
    static constexpr float DRAG_ITEM = -5.0f;
    static constexpr float DRAG_ITEM_GAP = 0.00001f;
    static constexpr float SCENE_LAYER_Z = 0.0f;
    static constexpr float SCENE_LAYER_TEXTURE_Z = 5.0f;
    static constexpr float DIST_LAYER_Z = 6.0f;
    static constexpr float STORAGE_BOX_Z = -1.0f;
};

struct GameConst {
    static constexpr int CLICK_EVT_CHANGE = 1;
    static constexpr int CLICK_EVT_CHANGE_OTHER = 2;
    static constexpr int CLICK_EVT_CREATE = 3;
    static constexpr int CLICK_EVT_SHAKE = 4;
    static constexpr int DRAG_EVT_ANIM = 1;
    static constexpr int LAYER_SCENE = 0;
    static constexpr int LAYER_DIST = 1;
    static constexpr int LAYER_STORAGE_BOX = 9;
    static constexpr int ATTACH_TYPE_NORMAL = 0;
    static constexpr int ATTACH_TYPE_POINT = 1;
    static constexpr int FLOAT_IN_WATER = 0;
    static constexpr int FLOAT_UNDER_WATER = 1;
    static constexpr int FLOAT_STATIC_IN_WATER = 2;
    static constexpr int LIE_LEFT = 1;
    static constexpr int LIE_RIGHT = 2;
    static constexpr int LIE_CENTER = 3;
};

/// Values of the catalogue field `type`.
struct ItemTypeConst {
    static constexpr int DEFAULT = 0;
    static constexpr int CHARACTER = 1;
    static constexpr int TRASH_CAN = 2;
    static constexpr int COAT_HANGER = 3;
    static constexpr int TOPS = 4;
    static constexpr int PANTS = 5;
    static constexpr int ICE_CREAM_MACHINE = 6;
    static constexpr int TOOL_PANEL = 7;
    static constexpr int STACK_FOOD = 8;
    static constexpr int POPCORN = 9;
    static constexpr int HOME_REGRIGERATOR = 10;
    static constexpr int HAIR_CABINET = 11;
    static constexpr int HOME_CLOTH_CURTAIN = 12;
    static constexpr int HOME_SAFE_BOX = 13;
    static constexpr int HOME_OVEN = 14;
    static constexpr int HOME_DISH_WASHER = 15;
    static constexpr int HOME_CURTAIN = 16;
    static constexpr int GRILL = 17;
};

/// Values of the catalogue fields `placeType` and `canPlaceTypes` (there is no value 7).
struct PlaceTypeConst {
    static constexpr int NULL_TYPE = 0;  // "NULL" collides with the C macro
    static constexpr int NORMAL = 1;
    static constexpr int GLASS = 2;
    static constexpr int TOPS = 3;
    static constexpr int ICE_CREAM = 4;
    static constexpr int PANTS = 5;
    static constexpr int CAR_TOOLS = 6;
    static constexpr int MAIZE = 8;
    static constexpr int POPER_CUP = 9;
    static constexpr int SURFBOARD = 10;
    static constexpr int GEM = 11;
    static constexpr int CRAB = 12;
    static constexpr int START_FISH = 13;
    static constexpr int GLASSES = 14;
    static constexpr int BREAK_MAKER_ITEM = 15;
    static constexpr int CHARACTER = 1024;
};

struct EffectConst {
    static constexpr const char* WATER_WAVE = "efc_water_wave";
    static constexpr const char* WATER_FALL = "efc_water_fall";
    static constexpr const char* BLINK_1 = "efc_blink_1";
    static constexpr const char* EXPLODE_1 = "efc_explode_1";
};

struct ShaderConst {
    static constexpr const char* DIFFUSE = "Sprites/Diffuse";
    static constexpr const char* FILL = "Sprites/DiffuseFill";
    static constexpr const char* WATER = "Sprites/DiffuseWater";
    static constexpr const char* WATER_FILL = "Sprites/DiffuseWaterFill";
};

}  // namespace Game::Const
