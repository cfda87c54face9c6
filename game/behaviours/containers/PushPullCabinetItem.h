// A cabinet with two sliding doors on one track ("Front/LeftDoor", "Front/RightDoor" under the art
// node, tap areas on the check-area layer). Each door stands at one of the two stops of the track:
// the left door's starting x and the right door's. Both doors pushed right open the left compartment
// (every platform but the last), both pushed left open the right one (the last platform); with the
// doors apart, nothing is open. "LeftColl" and "RightColl" lend the cabinet's collider its shape with
// the right or the left compartment open.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/items/BaseItem.h"

namespace Engine {
class Node;
}

namespace Game::Behaviours {

class PushPullCabinetItem : public Items::BaseItem {
public:
    enum class State { Left = 0, Right = 1 };
    enum class Anim {
        Static = 0,
        LeftDoorMoveLeft = 1,
        LeftDoorMoveRight = 2,
        RightDoorMoveLeft = 3,
        RightDoorMoveRight = 4,
    };

    /// How fast a door slides, world units per second.
    static constexpr float DOOR_SPEED = 3.0f;

    Engine::Handle<Engine::Node> leftDoor;   ///< "Front/LeftDoor"
    Engine::Handle<Engine::Node> rightDoor;  ///< "Front/RightDoor", passes in front of the left one
    float leftX = 0;                         ///< the left stop: the left door's starting local x
    float rightX = 0;                        ///< the right stop: the right door's starting local x
    State leftDoorState = State::Left;
    State rightDoorState = State::Right;
    Anim anim = Anim::Static;
    float curX = 0;                               ///< local x of the door that is sliding
    Engine::Vec2 closeCollOffset, closeCollSize;  ///< the cabinet's collider at start: all closed

    void Init(std::shared_ptr<Data::ItemArchiveData> data) override;
    /// Only the sliding door: the cabinet never moves by itself.
    void LateUpdate() override;
    void QuicklyTouch(TouchEventData& data) override;
    bool AttachItem(BaseItem* item, DepthType depthType, AttachType type, bool updatePosition) override;
    void ResetState() override;
    void PackData(nlohmann::ordered_json& obj) override;

    /// Which compartment is open, from the two door states: platforms, the cabinet's collider, and
    /// which of the items inside can be touched.
    void UpdatePlatformState();
    /// An item inside can be touched only over a compartment that is open (a platform that is on).
    void UpdateReach(BaseItem& item) const;
    float StopOf(State s) const { return s == State::Left ? leftX : rightX; }

private:
    void SetDoorX(Engine::Node* door, float x);
    void TakeShape(const char* holder);
};

}  // namespace Game::Behaviours
