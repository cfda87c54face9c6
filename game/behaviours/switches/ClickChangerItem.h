// A two-state thing (a curtain, a shutter, a cover) whose art decides how the states look: either a
// frame animation on the art node played forwards to open and backwards to close, or the two child
// pictures "Open" and "Close" shown one at a time. The item's collider follows the state: it takes
// the box of "Open" or "Close".
#pragma once

#include "engine/core/Object.h"
#include "game/components/FrameAnimation.h"
#include "game/items/BaseItem.h"

namespace Game::Behaviours {

class ClickChangerItem : public Items::BaseItem {
public:
    enum class State { Close = 0, Open = 1 };
    enum class Anim { Static = 0, Open = 1, Close = 2 };

    State state = State::Close;
    Engine::Handle<Engine::Node> open;   ///< "Open" under the art node, with a box collider
    Engine::Handle<Engine::Node> close;  ///< "Close" under the art node, with a box collider
    Engine::Handle<Components::FrameAnimation> frameAnim;  ///< on the art node; may be absent
    Anim anim = Anim::Static;

    void Init(std::shared_ptr<Data::ItemArchiveData> data) override;
    /// The base step, then the end of a running change once its animation has stopped.
    void LateUpdate() override;
    void QuicklyTouch(TouchEventData& data) override;
    /// The base keys, and "33" when open.
    void PackData(nlohmann::ordered_json& obj) override;

    /// Applies a state at once: the collider's box, and the animation's end frame or the two pictures.
    void SetState(State val);
};

}  // namespace Game::Behaviours
