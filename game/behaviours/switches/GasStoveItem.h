// A stove whose flame (the shown part) hisses: "sound_gas_stove" loops on the stove's own player while
// the flame shows.
#pragma once

#include "game/behaviours/switches/ClickShowItem.h"

namespace Game::Behaviours {

class GasStoveItem : public ClickShowItem {
public:
    void SetState(State val) override;
};

}  // namespace Game::Behaviours
