// A door that slides open or shut on a tap: its art node moves between local x 0 (left) and 3.74
// (right) over one second. "Mask", a child of the item beside the art node, is drawn just in front.
#pragma once

#include "game/items/BaseItem.h"

namespace Game::Behaviours {

class SlidingDoorItem : public Items::BaseItem {
public:
    enum class State { Left = 0, Right = 1 };
    enum class Anim { Static = 0, MoveRight = 1, MoveLeft = 2 };

    /// Local x of the art node with the door slid right.
    static constexpr float RIGHT_POSITION = 3.74f;
    /// Seconds the door takes to slide across.
    static constexpr float MOVE_TIME = 1.0f;

    State state = State::Left;
    Anim anim = Anim::Static;
    float animTimer = 0;

    void Init(std::shared_ptr<Data::ItemArchiveData> data) override;
    /// Only the slide: the door never moves otherwise.
    void LateUpdate() override;
    void QuicklyTouch(TouchEventData& data) override;
    void PackData(nlohmann::ordered_json& obj) override;

    static float PositionOf(State s) { return s == State::Right ? RIGHT_POSITION : 0.0f; }

private:
    void SetModelX(float x);
};

}  // namespace Game::Behaviours
