#include "game/behaviours/switches/ClickShowItem.h"

#include "engine/core/Node.h"
#include "game/behaviours/common/SavedState.h"
#include "game/behaviours/common/ScriptParams.h"

namespace Game::Behaviours {

void ClickShowItem::Init(std::shared_ptr<Data::ItemArchiveData> data) {
    BaseItem::Init(std::move(data));
    const State saved = SavedState::Read<State>(*this, 2);
    // From the other state, so that the saved one is applied in full whatever the art shows.
    state = saved == State::Show ? State::Hide : State::Show;
    SetState(saved);
}

void ClickShowItem::SetState(State val) {
    if (val == state) return;
    state = val;
    if (Engine::Node* part = ScriptParams::ModelChild(*this)) part->SetActive(val == State::Show);
}

void ClickShowItem::QuicklyTouch(TouchEventData& data) {
    BaseItem::QuicklyTouch(data);
    SetState(state == State::Show ? State::Hide : State::Show);
}

void ClickShowItem::PackData(nlohmann::ordered_json& obj) {
    BaseItem::PackData(obj);
    SavedState::Write(obj, state);
}

}  // namespace Game::Behaviours
