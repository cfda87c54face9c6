/*
 * Flips a two-state item on a tap and lets a frame animation show the change. The state changes as
 * soon as the animation starts, so a save made while it plays already holds the new state.
 */
#include "game/behaviours/switches/ClickAnimChangerItem.h"

#include "engine/core/Node.h"
#include "game/behaviours/common/BehaviourSounds.h"
#include "game/behaviours/common/SavedState.h"

namespace Game::Behaviours {

void ClickAnimChangerItem::Init(std::shared_ptr<Data::ItemArchiveData> data) {
    BaseItem::Init(std::move(data));
    state = SavedState::Read<State>(*this, 2);
    if (Engine::Node* m = model.Get()) frameAnim = m->GetComponent<Components::FrameAnimation>();
    // Only B moves the animation; for A it is left on the frame it has.
    if (Components::FrameAnimation* fa = frameAnim.Get(); fa && state == State::B) fa->GotoLastFrame();
}

void ClickAnimChangerItem::PlayQuicklyClickSound() {}

void ClickAnimChangerItem::QuicklyTouch(TouchEventData& data) {
    BaseItem::QuicklyTouch(data);
    Components::FrameAnimation* fa = frameAnim.Get();
    // Without an animation a tap never changes the state that was loaded.
    if (!fa || fa->isPlaying) return;
    BehaviourSounds::PlayCatalogueQuickTap(*this);
    if (state == State::A) {
        fa->Play(false);
        state = State::B;
    } else {
        fa->PlayReversed();
        state = State::A;
    }
}

void ClickAnimChangerItem::PackData(nlohmann::ordered_json& obj) {
    BaseItem::PackData(obj);
    SavedState::Write(obj, state);
}

}  // namespace Game::Behaviours
