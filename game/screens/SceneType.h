// What the controller shows: the start screen, one of the six places, or the town map.
#pragma once

namespace Game::Screens {

enum class SceneType : int {
    MAIN_VIEW = 0,
    SCENE_1 = 1,
    SCENE_2 = 2,
    SCENE_3 = 3,
    SCENE_4 = 4,
    SCENE_5 = 5,
    SCENE_6 = 6,
    MAP_VIEW = 20,
};

/// Whether type is one of the six places.
inline bool IsPlace(SceneType type) {
    return int(type) >= int(SceneType::SCENE_1) && int(type) <= int(SceneType::SCENE_6);
}

/// "MAIN_VIEW", "MAP_VIEW", "SCENE_1".."SCENE_6"; "" for any other value.
const char* SceneTypeName(SceneType type);

}  // namespace Game::Screens
