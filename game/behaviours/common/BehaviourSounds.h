// How behaviours make sounds. One-shot sounds go to the shared players; an item's own sound (a hiss,
// a motor) plays on the item's single positional player, so a new one replaces the last, and giving
// the player back stops it.
//
// Quick taps: the base item's QuicklyTouch plays one of the catalogue's quick-tap sounds. A behaviour
// either calls the base first (that sound), or calls PlayQuicklyClickSound itself, or neither (silent);
// one that silences PlayQuicklyClickSound and still wants the sound at its own moment plays
// PlayCatalogueQuickTap.
#pragma once

#include <string>

namespace Game::Items {
class BaseItem;
}

namespace Game::Behaviours {

struct BehaviourSounds {
    /// A one-shot sound at priority 0.
    static void Play(const std::string& name);
    /// One of the item's catalogue quick-tap sounds at random, whatever the item's own
    /// PlayQuicklyClickSound does; nothing without a list.
    static void PlayCatalogueQuickTap(const Items::BaseItem& item);
    /// The named sound on the item's own positional player, looping or once.
    static void PlayOwn(Items::BaseItem& item, const std::string& name, bool loop);
    /// Stops the item's own sound by giving its player back.
    static void StopOwn(Items::BaseItem& item);
};

}  // namespace Game::Behaviours
