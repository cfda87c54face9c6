/*
 * Ties a sound to the shown state: it starts on the change to Show, also when Init restores that
 * state, and stops on Hide.
 */
#include "game/behaviours/switches/GasStoveItem.h"

#include "game/behaviours/common/BehaviourSounds.h"
#include "game/core/AudioConst.h"

namespace Game::Behaviours {

void GasStoveItem::SetState(State val) {
    if (val == state) return;
    ClickShowItem::SetState(val);
    if (state == State::Show)
        BehaviourSounds::PlayOwn(*this, Const::AudioConst::GAS_STOVE, true);
    else
        BehaviourSounds::StopOwn(*this);
}

}  // namespace Game::Behaviours
