// The harness's view of the screens: what the dump reports about the shown screen, the loading screen
// and the drawer, whether the game is ready for the next scripted touch, and the on-screen centres of
// interface nodes named by path ("@/MapView/ScrollView/Area/BtnSceneC").
#pragma once

#include <optional>
#include <string>

#include "app/SceneDump.h"
#include "engine/core/Math.h"

namespace App {

struct ScreenState {
    /// The state of the running game: before the controller exists the start screen is reported as
    /// loading; in a place, the drawer and the place's items.
    static SceneDumpState Current();
    /// No loading screen, and the shown screen is open or the place is built and takes touches.
    static bool Ready();
    /// "/PATH" (the text after '@'): the centre of the interface node at PATH below "Canvas/UILayer",
    /// in top-left screen pixels; nothing when the name has another form or the node is missing or
    /// hidden.
    static std::optional<Engine::Vec2> ResolveInterfacePath(const std::string& name);
};

}  // namespace App
