// Names of the built-in sound clips (loaded from "Audio/").
#pragma once

namespace Game::Const {

// Gives code one compile-time constant for each clip name and gathers the same constants in the
// array ALL, so that callers can name a single clip or walk the whole set. The array refers to the
// constants instead of repeating their text, so a changed literal reaches both uses. A new
// constant has to be declared above ALL, because the initializer can only use names already
// declared, and it also needs its own entry there. The values are plain character pointers:
// compare their text, since == compares addresses.
struct AudioConst {
    // The "music_" prefix marks this name and the next, at indexes 0 and 1 of ALL; the other 75
    // entries begin with "sound_". Inserting a constant ahead of them in ALL would shift those
    // positions.
    static constexpr const char* MAIN_VIEW = "music_main_view";
    static constexpr const char* MAIN_SCENE = "music_main_scene";
    // The literal has a "btn_" that the constant's name lacks, so a clip name can't be worked out
    // from the identifier by adding "sound_" and lowering the case.
    static constexpr const char* RESET = "sound_btn_reset";
    static constexpr const char* DRAG = "sound_drag";
    static constexpr const char* PUT_DOWN = "sound_put_down";
    static constexpr const char* GRILLING = "sound_grilling";
    static constexpr const char* EXPLODE = "sound_explode";
    static constexpr const char* BLINK = "sound_blink";
    static constexpr const char* FRUIT_MACHINE = "sound_fruit_machine";
    static constexpr const char* DRINKING = "sound_drinking";
    static constexpr const char* EMBED = "sound_embed";
    static constexpr const char* REFRIGERATOR_OPEN = "sound_refrigerator_open";
    static constexpr const char* REFRIGERATOR_CLOSE = "sound_refrigerator_close";
    static constexpr const char* CAR_1 = "sound_car_1";
    static constexpr const char* CAR_2 = "sound_car_2";
    static constexpr const char* KIDDIE_RIDE = "sound_kiddie_ride";
    static constexpr const char* CAR_BRUSH_1 = "sound_car_brush_1";
    static constexpr const char* CAR_BRUSH_2 = "sound_car_brush_2";
    static constexpr const char* DRYER_OPEN = "sound_dryer_open";
    static constexpr const char* DRYER_CLOSE = "sound_dryer_close";
    static constexpr const char* CAR_DRYER = "sound_car_dryer";
    static constexpr const char* CAR_CLEAN = "sound_car_clean";
    static constexpr const char* CAR_WATER = "sound_car_water";
    static constexpr const char* CAR_MOP = "sound_car_mop";
    // Here the identifier has the extra part: the literal has no "car_", unlike its neighbours.
    static constexpr const char* CAR_EXTINGUISHER = "sound_extinguisher";
    static constexpr const char* FAN = "sound_fan";
    static constexpr const char* CAR_SPRAY = "sound_car_spray";
    static constexpr const char* CAR_LIFT = "sound_car_lift";
    static constexpr const char* PUSH_PULL_DOOR = "sound_push_pull_door";
    static constexpr const char* ATM = "sound_atm";
    static constexpr const char* ATM_ERROR = "sound_atm_error";
    // The Windows header wingdi.h defines a macro called ERROR, which would replace this
    // identifier, so that macro must not be in effect where this header is included.
    static constexpr const char* ERROR = "sound_error";
    static constexpr const char* BTN_START = "sound_btn_start";
    static constexpr const char* CABINET_OPEN = "sound_cabinet_open";
    static constexpr const char* HAIR_CHANGE = "sound_hair_change";
    static constexpr const char* HAIR_PAINT = "sound_hair_paint";
    static constexpr const char* SCISSORS = "sound_scissors";
    static constexpr const char* COMB = "sound_comb";
    static constexpr const char* RAZOR = "sound_razor";
    static constexpr const char* HAIR_DRYER = "sound_hair_dryer";
    static constexpr const char* TAKE_PHOTO = "sound_take_photo";
    static constexpr const char* CLOTH_CURTAIN_OPEN = "sound_cloth_curtain_open";
    // This name and the next also begin with the text of CAT_, so a test for that prefix alone
    // matches the door clips too.
    static constexpr const char* CAT_DOOR_MOVE_OPEN = "sound_cat_door_move_open";
    static constexpr const char* CAT_DOOR_MOVE_CLOSE = "sound_cat_door_move_close";
    static constexpr const char* SAFE_BOX_OPEN = "sound_safe_box_open";
    static constexpr const char* SAFE_BOX_CLOSE = "sound_safe_box_close";
    static constexpr const char* SLIDING_DOOR = "sound_sliding_door";
    static constexpr const char* WATER = "sound_water";
    static constexpr const char* WATER_2 = "sound_water_2";
    static constexpr const char* OVEN_OPEN = "sound_oven_open";
    static constexpr const char* OVEN_CLOSE = "sound_oven_close";
    static constexpr const char* PAPER = "sound_paper";
    // Not a complete clip name: a caller appends the number, for example "sound_cat_" and 1 make
    // "sound_cat_1". Code that walks ALL meets the bare prefix at index 52 and has to treat it
    // apart from the complete names.
    static constexpr const char* CAT_ = "sound_cat_";
    static constexpr const char* EAT = "sound_eat";
    static constexpr const char* FALL_INTO_WATER = "sound_fall_into_water";
    // A complete name in its own right, although the two names after it extend it; match the whole
    // text, not the beginning.
    static constexpr const char* CURTAIN = "sound_curtain";
    static constexpr const char* CURTAIN_OPEN = "sound_curtain_open";
    static constexpr const char* CURTAIN_CLOSE = "sound_curtain_close";
    // One name covers both directions, unlike the curtain, oven and safe box, which have separate
    // open and close names.
    static constexpr const char* LAMP_OPEN_CLOSE = "sound_lamp_open_close";
    static constexpr const char* SELECT_PAINT = "sound_select_paint";
    static constexpr const char* CLOSESTOOL_OPEN_CLOSE = "sound_closestool_open_close";
    static constexpr const char* GAS_STOVE = "sound_gas_stove";
    static constexpr const char* BREAK_MAKER_1 = "sound_break_maker_1";
    static constexpr const char* BREAK_MAKER_2 = "sound_break_maker_2";
    static constexpr const char* WIND_BELL = "sound_wind_bell";
    // The spelling is part of the lookup name, so the literal and the clip's name can only change
    // together.
    static constexpr const char* UMBERLLA = "sound_umberlla";
    static constexpr const char* TV_CHANGE = "sound_tv_change";
    static constexpr const char* ELEVATOR_CLOSE = "sound_elevator_close";
    static constexpr const char* POPPER = "sound_popper";
    static constexpr const char* SLOT_MACHINE_1 = "sound_slot_machine_1";
    static constexpr const char* SLOT_MACHINE_2 = "sound_slot_machine_2";
    static constexpr const char* SLOT_MACHINE_FAILURE = "sound_slot_machine_failure";
    static constexpr const char* SLOT_MACHINE_SUCCESS = "sound_slot_machine_success";
    static constexpr const char* FACE_LIFT_MACHINE_1 = "sound_face_lift_machine_1";
    static constexpr const char* FACE_LIFT_MACHINE_2 = "sound_face_lift_machine_2";
    static constexpr const char* FACE_LIFT_LIGHT = "sound_face_lift_light";
    // The last entry, index 76. A constant added after it means raising the size of ALL to 78 and
    // adding the entry: an extra entry without the larger size does not compile, while a larger
    // size without the entry compiles and leaves a null pointer at the end.
    static constexpr const char* VIBRATOR = "sound_vibrator";

    /// Every name above, in order ("sound_cat_" is a prefix: a number follows it).
    static constexpr const char* ALL[77] = {
        MAIN_VIEW,
        MAIN_SCENE,
        RESET,
        DRAG,
        PUT_DOWN,
        GRILLING,
        EXPLODE,
        BLINK,
        FRUIT_MACHINE,
        DRINKING,
        EMBED,
        REFRIGERATOR_OPEN,
        REFRIGERATOR_CLOSE,
        CAR_1,
        CAR_2,
        KIDDIE_RIDE,
        CAR_BRUSH_1,
        CAR_BRUSH_2,
        DRYER_OPEN,
        DRYER_CLOSE,
        CAR_DRYER,
        CAR_CLEAN,
        CAR_WATER,
        CAR_MOP,
        CAR_EXTINGUISHER,
        FAN,
        CAR_SPRAY,
        CAR_LIFT,
        PUSH_PULL_DOOR,
        ATM,
        ATM_ERROR,
        ERROR,
        BTN_START,
        CABINET_OPEN,
        HAIR_CHANGE,
        HAIR_PAINT,
        SCISSORS,
        COMB,
        RAZOR,
        HAIR_DRYER,
        TAKE_PHOTO,
        CLOTH_CURTAIN_OPEN,
        CAT_DOOR_MOVE_OPEN,
        CAT_DOOR_MOVE_CLOSE,
        SAFE_BOX_OPEN,
        SAFE_BOX_CLOSE,
        SLIDING_DOOR,
        WATER,
        WATER_2,
        OVEN_OPEN,
        OVEN_CLOSE,
        PAPER,
        CAT_,
        EAT,
        FALL_INTO_WATER,
        CURTAIN,
        CURTAIN_OPEN,
        CURTAIN_CLOSE,
        LAMP_OPEN_CLOSE,
        SELECT_PAINT,
        CLOSESTOOL_OPEN_CLOSE,
        GAS_STOVE,
        BREAK_MAKER_1,
        BREAK_MAKER_2,
        WIND_BELL,
        UMBERLLA,
        TV_CHANGE,
        ELEVATOR_CLOSE,
        POPPER,
        SLOT_MACHINE_1,
        SLOT_MACHINE_2,
        SLOT_MACHINE_FAILURE,
        SLOT_MACHINE_SUCCESS,
        FACE_LIFT_MACHINE_1,
        FACE_LIFT_MACHINE_2,
        FACE_LIFT_LIGHT,
        VIBRATOR,
    };
};

}  // namespace Game::Const
