/*
 * Turns a SceneType into its enumerator's name, returned as a string literal that stays valid for
 * the whole run and is not to be freed.
 */
#include "game/screens/SceneType.h"

namespace Game::Screens {

const char* SceneTypeName(SceneType type) {
    switch (type) {
        case SceneType::MAIN_VIEW:
            return "MAIN_VIEW";
        case SceneType::SCENE_1:
            return "SCENE_1";
        case SceneType::SCENE_2:
            return "SCENE_2";
        case SceneType::SCENE_3:
            return "SCENE_3";
        case SceneType::SCENE_4:
            return "SCENE_4";
        case SceneType::SCENE_5:
            return "SCENE_5";
        case SceneType::SCENE_6:
            return "SCENE_6";
        case SceneType::MAP_VIEW:
            return "MAP_VIEW";
    }
    // Reached by values outside the enumeration, such as SceneType(7).
    return "";
}

}  // namespace Game::Screens
