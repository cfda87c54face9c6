/*
 * Places celebration and looping effects for an item and hands the instances back to the caller,
 * keeping none itself. The one-shot calls work out a world point, ask the effect manager for an
 * instance with a given life, and play their sound even when no instance came back. The looping
 * calls take a name from the item's catalogue record, draw an instance from the pool and hang it
 * under an anchor in the model. The caller keeps that pointer and later passes it to SetLoop.
 */
#include "game/behaviours/common/BehaviourEffects.h"

#include "game/behaviours/common/BehaviourSounds.h"
#include "game/core/AudioConst.h"
#include "game/core/Constants.h"
#include "game/items/BaseItem.h"
#include "game/resources/EffectManager.h"
#include "game/resources/GamePoolManager.h"

namespace Game::Behaviours {

using Const::PathConst;

Engine::Vec3 BehaviourEffects::CelebrationPoint(const Items::BaseItem& item, Engine::Vec2 offset) {
    const Engine::Node* n = item.GetNode();
    const Engine::Vec3 p = n ? n->Position() : Engine::Vec3{};
    // The smaller z brings the effect in front of the item. An item without a node counts as
    // standing at the origin, so an offset of (1, 2) then gives x 1 and y 2.
    return {p.x + offset.x, p.y + offset.y, p.z - Const::ZAxisConst::ITEM_INSIDE_EFC};
}

BehaviourEffects::Shown BehaviourEffects::Celebrate(const Items::BaseItem& item, Engine::Vec2 offset,
                                                    float burstLife, float sparkleLife) {
    const Engine::Vec3 at = CelebrationPoint(item, offset);
    auto& effects = Resources::EffectManager::Instance();
    Shown shown;
    shown.burst = effects.ShowEffect(std::string(PathConst::EFFECT) + EXPLODE, at, burstLife);
    shown.sparkles = effects.ShowEffect(std::string(PathConst::EFFECT) + BLINK, at, sparkleLife);
    BehaviourSounds::Play(Const::AudioConst::EXPLODE);
    return shown;
}

Engine::Node* BehaviourEffects::Sparkle(const Items::BaseItem& item, Engine::Vec2 offset, float sparkleLife) {
    Engine::Node* shown = Resources::EffectManager::Instance().ShowEffect(
        std::string(PathConst::EFFECT) + BLINK, CelebrationPoint(item, offset), sparkleLife);
    BehaviourSounds::Play(Const::AudioConst::BLINK);
    return shown;
}

Engine::Node* BehaviourEffects::SpawnLoop(const std::string& effectName, Engine::Node* anchor) {
    if (effectName.empty() || !anchor) return nullptr;
    Engine::Node* efc =
        Resources::GamePoolManager::Instance().Spawn(std::string(PathConst::EFFECT) + effectName);
    if (!efc) return nullptr;
    // A pooled instance may still carry the placement of its last use, so position and scale are
    // reset once it hangs under the new anchor.
    efc->SetParent(anchor, false);
    efc->SetLocalPosition({0, 0, 0});
    efc->SetLocalScale({1, 1, 1});
    return efc;
}

Engine::Node* BehaviourEffects::SpawnItemEffect(const Items::BaseItem& item, const char* anchorName) {
    const Data::ItemData* d = item.itemData();
    const Engine::Node* model = item.model.Get();
    // The record supplies the effect's name and the model supplies the anchor, so both are needed.
    // An empty name or a missing anchor child is left to SpawnLoop, which returns nullptr.
    if (!d || !model) return nullptr;
    return SpawnLoop(d->effect, model->FindChild(anchorName));
}

Engine::Node* BehaviourEffects::SpawnDragEffect(const Items::BaseItem& item, const char* anchorName) {
    const Data::ItemData* d = item.itemData();
    const Engine::Node* model = item.model.Get();
    if (!d || !model) return nullptr;
    return SpawnLoop(d->dragEfc, model->FindChild(anchorName));
}

void BehaviourEffects::SetLoop(Engine::Node* effect, bool on) {
    Items::BaseItem::SetEffectLoop(effect, on);
}

}  // namespace Game::Behaviours
