// The box behind the cat hatch. It opens and closes with the hatch (CatMachineItem sets its state);
// while it is closed its platform and whatever is in it cannot be touched.
#pragma once

#include "game/items/BaseItem.h"

namespace Game::Behaviours {

class CatMachineBoxItem : public Items::BaseItem {
public:
    enum class State { Close = 0, Open = 1 };

    State state = State::Close;

    void Init(std::shared_ptr<Data::ItemArchiveData> data) override;
    bool AttachItem(BaseItem* item, DepthType depthType, AttachType type, bool updatePosition) override;
    void PackData(nlohmann::ordered_json& obj) override;

    /// Takes the state at once: the platform and the items inside reachable exactly when open.
    void SetState(State val);
};

}  // namespace Game::Behaviours
