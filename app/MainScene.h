// The main scene: the nodes the game's managers look for when the entry object starts.
#pragma once

#include "engine/core/World.h"

namespace App {

struct MainScene {
    /// Creates "Main Camera", "Light", "Canvas" (with "UICamera" and "UILayer"), "EventSystem" and
    /// "Client" (the entry object) in the world.
    static void Build(Engine::World& world);
};

}  // namespace App
