// The cat hatch: a tap slides it open (its art node from local x 0 to 1.42 over one second) or shut.
// The place's cat box opens and closes with it at the moment of the tap, so what is in the box can no
// longer be touched as soon as the hatch starts closing.
#pragma once

#include "game/items/BaseItem.h"

namespace Game::Behaviours {

class CatMachineItem : public Items::BaseItem {
public:
    enum class State { Close = 0, Open = 1 };
    enum class Anim { Static = 0, Open = 1, Close = 2 };

    /// Local x of the art node with the hatch open.
    static constexpr float OPEN_POSITION = 1.42f;
    /// Seconds the hatch takes to slide.
    static constexpr float MOVE_TIME = 1.0f;

    State state = State::Close;
    Anim anim = Anim::Static;
    float animTimer = 0;

    void Init(std::shared_ptr<Data::ItemArchiveData> data) override;
    /// Only the slide: the hatch never moves otherwise.
    void LateUpdate() override;
    void QuicklyTouch(TouchEventData& data) override;
    void PackData(nlohmann::ordered_json& obj) override;

private:
    void SetModelX(float x);
};

}  // namespace Game::Behaviours
