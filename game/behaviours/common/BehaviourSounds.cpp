/*
 * Routes behaviour sounds through the audio manager, either as shared one-shots or on a player
 * borrowed from the item.
 */
#include "game/behaviours/common/BehaviourSounds.h"

#include "engine/core/Random.h"
#include "game/items/BaseItem.h"
#include "game/resources/AudioManager.h"

namespace Game::Behaviours {

void BehaviourSounds::Play(const std::string& name) {
    Resources::AudioManager::Instance().PlaySound(name, 0);
}

void BehaviourSounds::PlayCatalogueQuickTap(const Items::BaseItem& item) {
    const Data::ItemData* d = item.itemData();
    if (!d || !d->quicklyClickSound || d->quicklyClickSound->empty()) return;
    const auto& list = *d->quicklyClickSound;
    // The index is drawn from the list's length, which is why a missing or empty list has to
    // return before this point.
    Play(list[size_t(Engine::Random::RandIndex(int(list.size())))]);
}

void BehaviourSounds::PlayOwn(Items::BaseItem& item, const std::string& name, bool loop) {
    Resources::AudioManager::Instance().PlayAudio(name, loop, item.GetAudioPlayer(true));
}

void BehaviourSounds::StopOwn(Items::BaseItem& item) {
    item.RemoveAudioPlayer();
}

}  // namespace Game::Behaviours
