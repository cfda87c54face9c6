// A two-state thing animated by frames alone: a tap plays its animation forwards (A to B) or
// backwards (B to A), with the catalogue's quick-tap sound; a tap while it plays is silent and
// changes nothing.
#pragma once

#include "engine/core/Object.h"
#include "game/components/FrameAnimation.h"
#include "game/items/BaseItem.h"

namespace Game::Behaviours {

class ClickAnimChangerItem : public Items::BaseItem {
public:
    enum class State { A = 0, B = 1 };

    Engine::Handle<Components::FrameAnimation> frameAnim;  ///< on the art node; may be absent
    State state = State::A;

    void Init(std::shared_ptr<Data::ItemArchiveData> data) override;
    /// Silent: the tap plays the sound itself, only when it changes the state.
    void PlayQuicklyClickSound() override;
    void QuicklyTouch(TouchEventData& data) override;
    /// The base keys and "33".
    void PackData(nlohmann::ordered_json& obj) override;
};

}  // namespace Game::Behaviours
