// A suitcase that opens and closes on a tap. "Open" and "Close" are its two looks; its platforms (and
// with them whatever lies in it) are there only while it is open. The art node's collider is drawn with
// the open suitcase's shape and "CloseColl" holds the closed one's: each change of state swaps the two.
#pragma once

#include "engine/core/Object.h"
#include "game/items/BaseItem.h"

namespace Engine {
class Node;
class BoxCollider;
}  // namespace Engine

namespace Game::Behaviours {

class SuitcaseItem : public Items::BaseItem {
public:
    enum class State { Close = 0, Open = 1 };

    State state = State::Open;  ///< the art shows the suitcase open until Init applies the saved state

    void Init(std::shared_ptr<Data::ItemArchiveData> data) override;
    void QuicklyTouch(TouchEventData& data) override;
    void PackData(nlohmann::ordered_json& obj) override;

    /// Changes the state: looks, platforms and the collider shapes; nothing when unchanged.
    void SetState(State val);

private:
    void ShowLooks();
    Engine::BoxCollider* CloseColl() const;
};

}  // namespace Game::Behaviours
