// The lift cabin between places. Its call button shows pressed while a finger is on the cabin; a tap
// with something inside (a rider: any item attached to it) blocks every touch, closes the doors in one
// second and, 1.6 s after the tap, asks for the ride to the place named by the catalogue's free
// parameter, where the riders arrive inside that place's elevator. An empty cabin, or one whose
// place does not read, answers the tap with the error sound.
#pragma once

#include <optional>

#include "engine/core/Object.h"
#include "game/items/BaseItem.h"

namespace Game::Behaviours {

class ElevatorItem : public Items::BaseItem {
public:
    enum class Anim { Static = 0, Close = 1 };

    /// Door x (right door; the left one mirrored) open and closed.
    const float openX;
    const float closeX;
    /// Seconds the doors take to close, and from the tap to the change of place.
    static constexpr float CLOSE_TIME = 1.0f;
    static constexpr float RIDE_TIME = 1.6f;
    static constexpr float MASK_Z = -0.00001f;
    static constexpr float BUTTON_Z = -0.00002f;

    std::optional<int> changeSceneId;        ///< the place it goes to; none when scriptParams does not read
    Engine::Handle<Engine::Node> leftDoor;   ///< "LeftDoor" under the art node
    Engine::Handle<Engine::Node> rightDoor;  ///< "RightDoor" under the art node
    Anim anim = Anim::Static;
    float animTimer = 0;
    Engine::Handle<Engine::Node> btnDown;  ///< "BtnDown": the call button pressed
    Engine::Handle<Engine::Node> btnUp;    ///< "BtnUp": the call button released

    ElevatorItem() : openX(2.33f), closeX(0.93f) {}

    void Init(std::shared_ptr<Data::ItemArchiveData> data) override;
    void TouchDown(TouchEventData& data) override;
    void TouchUp(TouchEventData& data) override;
    /// Only the ride: the cabin never moves by itself.
    void LateUpdate() override;
    void QuicklyTouch(TouchEventData& data) override;

    /// Something rides in it.
    bool HasRider() const;

private:
    void ShowButton(bool pressed);
    static void SetLocalX(Engine::Node* node, float x);
};

}  // namespace Game::Behaviours
