// The names of every event the game dispatches.
#pragma once

namespace Game::Core {

// The event tables look names up by their text, so the binding and the firing side must use the
// same text, and two constants with equal text would share one handler list.
struct GameEvent {
    static constexpr const char* PARSE_CONFIG = "game.parse_config";
    static constexpr const char* CAMERA_POS_CHANGED = "game.camera_pos_change";
    static constexpr const char* LOADING_VIEW_APPEAR = "game.loading_view_appear";
    static constexpr const char* REMOVE_ITEM = "game.remove_item";
    static constexpr const char* CAN_TOUCH_SCENE = "game.can_touch_scene";
    static constexpr const char* CAN_TOUCH_UI = "game.can_touch_ui";
    static constexpr const char* CHANGE_SCENE_BY_ELEVATOR = "game.change_scene_by_elevator";
    static constexpr const char* CHANGE_BRUSH = "game.change_brush";
    static constexpr const char* CHANGE_SUN_LIGHT = "game.change_sun_light";
    static constexpr const char* CHANGE_SUN_STATE = "game.change_sun_state";
    static constexpr const char* OPEN_CLOSE_LAMP = "game.open_close_lamp";
};

// The "load." prefix keeps these names apart from the "game." and "view." ones when they are bound
// in the same table.
struct LoadEvent {
    static inline const char* LOAD_COMPLETE = "load.load_complete";
    static inline const char* LOAD_ERROR = "load.load_error";
};

struct ViewEvent {
    static inline const char* VIEW_OPEN = "view.open";
};

}  // namespace Game::Core
