// The two-door fridge. Each door ("LeftDoor", "RightDoor", tap areas on the check-area layer) swings
// open with its own flip-book ("Anim/LeftAnim", "Anim/RightAnim" under the front mask); only one door
// is open at a time, and a tap on either door while one is open shuts it. With one side open that
// half of the fridge becomes a shelf (its first platform) and the other half stays solid.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/items/BaseItem.h"

namespace Engine {
class Node;
}

namespace Game::Components {
class FrameAnimation;
}

namespace Game::Behaviours {

class RefrigeratorItem : public Items::BaseItem {
public:
    enum class State { Close = 0, LeftOpen = 1, RightOpen = 2 };

    /// The fridge's own box and its shelf in one state.
    struct Colliders {
        Engine::Vec2 offset, size;  ///< the item's collider
        bool platformOn;            ///< the first platform's collider is on
        Engine::Vec2 platformOffset, platformSize;
    };
    static Colliders CollidersOf(State s);

    Engine::Handle<Engine::Node> animTrans;                ///< "Anim" under the front mask
    Engine::Handle<Engine::Node> leftDoor;                 ///< "LeftDoor", a tap area
    Engine::Handle<Engine::Node> rightDoor;                ///< "RightDoor", a tap area
    Engine::Handle<Components::FrameAnimation> leftAnim;   ///< "Anim/LeftAnim"
    Engine::Handle<Components::FrameAnimation> rightAnim;  ///< "Anim/RightAnim"
    State state = State::Close;

    void Init(std::shared_ptr<Data::ItemArchiveData> data) override;
    void QuicklyTouch(TouchEventData& data) override;
    bool AttachItem(BaseItem* item, DepthType depthType, AttachType type, bool updatePosition) override;
    void ResetState() override;
    void PackData(nlohmann::ordered_json& obj) override;

    /// Gives the fridge's collider and its shelf the shape of the current state.
    void UpdateColliders();
    /// What the fridge holds can be touched only in the half whose door is open.
    void UpdateReach(BaseItem& item) const;
    bool IsAnimPlaying() const;
};

}  // namespace Game::Behaviours
