// Furniture that opens and closes on a tap and holds things only while open: cupboards, safes, curtains
// and, through its subclasses, the oven and the dish washer. The two nodes "Open" and "Close" carry the
// box collider the container has in each state. With a frame animation on the front mask the door
// swings open or shut and the new state takes effect when the animation has stopped; without one the
// front mask is simply hidden while open. Closed, the inside platform and whatever lies on it cannot
// be touched.
#pragma once

#include "engine/core/Object.h"
#include "game/items/BaseItem.h"

namespace Engine {
class Node;
}

namespace Game::Components {
class FrameAnimation;
}

namespace Game::Behaviours {

class ContainerItem : public Items::BaseItem {
public:
    enum class State { Close = 0, Open = 1 };
    enum class Anim { Static = 0, Open = 1, Close = 2 };

    Engine::Handle<Engine::Node> open;   ///< "Open": its box collider is the open container's
    Engine::Handle<Engine::Node> close;  ///< "Close": its box collider is the closed container's
    /// The door animation on the front mask; none for containers that open at once.
    Engine::Handle<Components::FrameAnimation> frameAnim;
    State state = State::Close;
    Anim anim = Anim::Static;

    void Init(std::shared_ptr<Data::ItemArchiveData> data) override;
    /// Only the end of a door animation: a container never moves by itself.
    void LateUpdate() override;
    bool AttachItem(BaseItem* item, DepthType depthType, AttachType type, bool updatePosition) override;
    void QuicklyTouch(TouchEventData& data) override;
    void PackData(nlohmann::ordered_json& obj) override;

    /// Puts the container at rest in a state: its collider shape, its look, and whether its inside
    /// can be reached.
    void SetState(State val);
    bool IsOpen() const { return state == State::Open; }

    /// The sounds of a catalogue type when it opens and when it closes; nullptr for none.
    static const char* OpenSound(int type);
    static const char* CloseSound(int type);
};

}  // namespace Game::Behaviours
