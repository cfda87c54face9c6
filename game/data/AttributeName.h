// The keys of a saved item object: the decimal strings "0" to "63".
#pragma once

namespace Game::Data {

// Gives each saved attribute of an item object its JSON key, so the code that packs and unpacks
// items can share one set of names. The keys are short decimal strings, and a string's number is
// its identity in existing saves: renumbering a constant makes old values read as absent or as
// another attribute. Numeric order is not writing order, since the base writer puts "54" straight
// after "0". Colours take three consecutive keys, which the packing code relies on.
struct AttributeName {
    static constexpr const char* INDEX = "0";
    static constexpr const char* ID = "1";
    static constexpr const char* X = "2";
    static constexpr const char* Y = "3";
    static constexpr const char* LAYER = "4";
    static constexpr const char* DIR_X = "5";
    static constexpr const char* CREATE_PARENT_INDEX = "6";
    static constexpr const char* CREATE_INDEXS = "7";
    static constexpr const char* FORCE_STAND = "8";
    // The four node lists, "9" to "12", hold text such as "12,1|15,3": child 12 with attach type
    // 1, then child 15 with attach type 3. A group without children has no key.
    static constexpr const char* FRONT_NODES = "9";
    static constexpr const char* AHEAD_NODES = "10";
    static constexpr const char* BEHIND_NODES = "11";
    static constexpr const char* BACK_NODES = "12";
    static constexpr const char* HEAD_ID = "13";
    static constexpr const char* HAIR_ID = "14";
    static constexpr const char* BODY_ID = "15";
    static constexpr const char* TOPS_ID = "16";
    static constexpr const char* TOPS_ICON_ID = "17";
    static constexpr const char* PANTS_ID = "18";
    static constexpr const char* SHOES_ID = "19";
    static constexpr const char* BROW_ID = "20";
    static constexpr const char* EYE_ID = "21";
    static constexpr const char* NOSE_ID = "22";
    static constexpr const char* MOUTH_ID = "23";
    // PackColor is given only the red key and derives the other two by counting on, so green and
    // blue must stay at the next two numbers: "24" leads to "25" and "26".
    static constexpr const char* HAIR_COLOR_R = "24";
    static constexpr const char* HAIR_COLOR_G = "25";
    static constexpr const char* HAIR_COLOR_B = "26";
    static constexpr const char* BODY_COLOR_R = "27";
    static constexpr const char* BODY_COLOR_G = "28";
    static constexpr const char* BODY_COLOR_B = "29";
    static constexpr const char* PAINT_COLOR_R = "30";
    static constexpr const char* PAINT_COLOR_G = "31";
    static constexpr const char* PAINT_COLOR_B = "32";
    static constexpr const char* STATE = "33";
    static constexpr const char* MODEL_X = "34";
    static constexpr const char* SELECT_CLOTHING_INDEX = "35";  ///< never written
    static constexpr const char* LEFT_STATE = "36";
    static constexpr const char* RIGHT_STATE = "37";
    static constexpr const char* ANGLE = "38";
    static constexpr const char* MODEL_Y = "39";
    static constexpr const char* LEFT_TYRE_ID = "40";
    static constexpr const char* RIGHT_TYRE_ID = "41";
    static constexpr const char* COLOR_1_R = "42";
    static constexpr const char* COLOR_1_G = "43";
    static constexpr const char* COLOR_1_B = "44";
    static constexpr const char* COLOR_2_R = "45";
    static constexpr const char* COLOR_2_G = "46";
    static constexpr const char* COLOR_2_B = "47";
    static constexpr const char* INT_LIST = "48";
    static constexpr const char* FLOAT_VALUE = "49";
    static constexpr const char* FLOAT_Y = "50";
    static constexpr const char* FLOAT_RANGE = "51";
    static constexpr const char* WATER_HEIGHT = "52";
    static constexpr const char* WATER_Y = "53";
    static constexpr const char* MAP_ID = "54";
    static constexpr const char* FEATURE_ID = "55";
    static constexpr const char* IN_ELEVATOR = "56";
    static constexpr const char* ELEVATOR_X = "57";
    static constexpr const char* ELEVATOR_Y = "58";
    // Written only for a character whose map id is not 0. An absent key reads as 0, so a missing
    // position can't be told from one saved as 0.
    static constexpr const char* MAP_X = "59";
    static constexpr const char* MAP_Y = "60";
    static constexpr const char* RESET_PLACE = "61";
    static constexpr const char* PLACE_X = "62";
    static constexpr const char* PLACE_Y = "63";
};

}  // namespace Game::Data
