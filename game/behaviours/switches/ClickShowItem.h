// A thing that shows or hides one of its parts on each tap (a flame, a hidden object): the child of
// the art node named by the catalogue's free parameter. Without that part the state still flips and
// is saved.
#pragma once

#include "game/items/BaseItem.h"

namespace Game::Behaviours {

class ClickShowItem : public Items::BaseItem {
public:
    enum class State { Hide = 0, Show = 1 };

    State state = State::Hide;

    void Init(std::shared_ptr<Data::ItemArchiveData> data) override;
    void QuicklyTouch(TouchEventData& data) override;
    /// The base keys and "33".
    void PackData(nlohmann::ordered_json& obj) override;

    /// Sets the state and shows the part exactly when Show; nothing when unchanged.
    virtual void SetState(State val);
};

}  // namespace Game::Behaviours
