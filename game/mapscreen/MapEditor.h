// A development aid for laying out map scenes: while an arrow key is held the main camera moves two
// units a second that way (left, right, up, down: the first one held wins). The game never attaches
// it; a development scene does.
#pragma once

#include "engine/core/Component.h"

namespace Game::MapScreen {

class MapEditor : public Engine::Component {
public:
    static constexpr float CAMERA_SPEED = 2;  ///< world units per second

    MapEditor() { receivesUpdate = true; }
    void Update() override;
};

}  // namespace Game::MapScreen
