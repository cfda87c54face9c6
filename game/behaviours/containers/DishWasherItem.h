// The dish washer: a container that sparkles, with its chime, each time its door has finished opening.
#pragma once

#include "game/behaviours/containers/ContainerItem.h"

namespace Game::Behaviours {

class DishWasherItem : public ContainerItem {
public:
    /// Where the sparkles show, from the dish washer's position.
    static constexpr float SPARKLE_Y = 0.5f;

    void LateUpdate() override;
};

}  // namespace Game::Behaviours
