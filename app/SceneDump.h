// The scenario harness's view of a place: the "dump PATH" command's JSON in its fixed format, and the
// named positions "@ID" (the first live item of that catalogue id) and "@#INDEX" (the item of that
// archive index), each the on-screen centre of the item's body collider in top-left pixels.
#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/ScriptRunner.h"
#include "engine/core/Math.h"

namespace Game::Items {
class BaseItem;
}

namespace App {

/// What the dump shows besides the items; the game fills it in.
struct SceneDumpState {
    std::string screen = "MAIN_VIEW";  ///< "MAIN_VIEW", "MAP_VIEW" or "SCENE_1".."SCENE_6"
    bool loading = false;              ///< the loading screen is shown
    struct Drawer {
        bool open = false;
        Engine::Vec2 button;  ///< its open/close button, top-left screen pixels
    };
    std::optional<Drawer> drawer;  ///< in a place only
    /// The place's items in the scene's order; null or destroyed entries are left out.
    std::vector<Game::Items::BaseItem*> items;
};

struct SceneDump {
    /// The dump object: frame, time, screen, loading, camera, drawer (in a place), items, and last the
    /// hash: FNV-1a 64 in hex of the compact text of everything before it.
    static nlohmann::ordered_json Build(const SceneDumpState& state);
    /// Writes Build's text to path; false with the reason when the file cannot be written.
    static bool Write(const std::string& path, const SceneDumpState& state, std::string& error);

    /// The on-screen centre of the item's body collider (its node's position when it has none), in
    /// pixels with the origin at the top left.
    static Engine::Vec2 ScreenPosition(const Game::Items::BaseItem& item);
    /// "ID" or "#INDEX" (the text after '@') among items; nothing when the name is of another form or
    /// names no live item.
    static std::optional<Engine::Vec2> ResolveItemPosition(const std::string& name,
                                                           const std::vector<Game::Items::BaseItem*>& items);

    using StateSource = std::function<SceneDumpState()>;
    /// Registers "dump PATH" on the runner (before the script is loaded), reading the state when the
    /// command runs.
    static void RegisterCommand(ScriptRunner& runner, StateSource source);
    /// A resolver for the runner: item names through ResolveItemPosition, any other name (such as
    /// "/PATH") handed to next when given.
    static ScriptRunner::Resolver MakeResolver(StateSource source, ScriptRunner::Resolver next = nullptr);
};

}  // namespace App
