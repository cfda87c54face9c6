// The pull rope of the place's roller curtain: a tap tugs it down and lets it spring back, and at the
// bottom of the tug the curtain rolls its next design down. Nothing happens while the rope moves, when
// the place has no curtain, or while the curtain still rolls.
#pragma once

#include "engine/core/Object.h"
#include "game/items/BaseItem.h"

namespace Game::Behaviours {

class CurtainRopeItem : public Items::BaseItem {
public:
    enum class Anim { Static = 0, Down = 1, Up = 2 };

    /// Local y of "Rope" at rest and tugged.
    const float UP_POSITION;
    const float DOWN_POSITION;
    /// Seconds of the tug and of the spring back.
    static constexpr float DOWN_TIME = 0.2f;
    static constexpr float UP_TIME = 0.5f;
    /// Local z of "Curtain" under the rope's art node.
    static constexpr float CURTAIN_Z = 0.00001f;

    Anim anim = Anim::Static;
    float animTimer = 0;
    Engine::Handle<Engine::Node> rope;     ///< "Rope" under the art node
    Engine::Handle<Engine::Node> curtain;  ///< "Curtain" under the art node

    CurtainRopeItem() : UP_POSITION(0), DOWN_POSITION(-0.3f) {}

    void Init(std::shared_ptr<Data::ItemArchiveData> data) override;
    /// Only the tug: the rope never moves by itself.
    void LateUpdate() override;
    void QuicklyTouch(TouchEventData& data) override;

private:
    void SetRopeY(float y);
};

}  // namespace Game::Behaviours
