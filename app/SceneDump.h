// The scenario harness's view of a place: the "dump PATH" command's JSON in its fixed format, the
// named positions "@ID" (the first live item of that catalogue id) and "@#INDEX" (the item of that
// archive index), each the on-screen centre of the item's body collider in top-left pixels, and
// "look" (the camera onto a named item).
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
    /// The names of the shown interface views, in the order they were shown (the last on top).
    std::vector<std::string> views;
};

struct SceneDump {
    /// The dump object: frame, time, screen, loading, camera, drawer (in a place), items, views, and last the
    /// hash: FNV-1a 64 in hex of the compact text of everything before it. Each item carries its
    /// "record": the object saving the place would write for it now.
    static nlohmann::ordered_json Build(const SceneDumpState& state);
    /// Writes Build's text to path; false with the reason when the file cannot be written.
    static bool Write(const std::string& path, const SceneDumpState& state, std::string& error);

    /// The on-screen centre of the item's body collider (its node's position when it has none), in
    /// pixels with the origin at the top left.
    static Engine::Vec2 ScreenPosition(const Game::Items::BaseItem& item);
    /// The world point ScreenPosition shows: the centre of the body collider, else the node's position.
    static Engine::Vec3 WorldPosition(const Game::Items::BaseItem& item);
    /// "ID" or "#INDEX" (the text after '@') among items; null when the name is of another form or
    /// names no live item.
    static Game::Items::BaseItem* FindItem(const std::string& name,
                                           const std::vector<Game::Items::BaseItem*>& items);
    static std::optional<Engine::Vec2> ResolveItemPosition(const std::string& name,
                                                           const std::vector<Game::Items::BaseItem*>& items);
    /// Moves the place's camera so that the named item ("ID" or "#INDEX") is at the screen's centre,
    /// as far as the place's ends allow, and stops any coasting of the camera. Returns "" or why not
    /// (no place shown, no such live item).
    static std::string LookAt(const std::string& name, const SceneDumpState& state);

    using StateSource = std::function<SceneDumpState()>;
    /// Registers "dump PATH" and "look" on the runner (before the script is loaded), reading the state
    /// when the command runs.
    static void RegisterCommand(ScriptRunner& runner, StateSource source);
    /// A resolver for the runner: item names through ResolveItemPosition, any other name (such as
    /// "/PATH") handed to next when given.
    static ScriptRunner::Resolver MakeResolver(StateSource source, ScriptRunner::Resolver next = nullptr);
};

}  // namespace App
