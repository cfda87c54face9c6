/*
 * Keeps a suitcase's pictures, platforms and collider shape in step with one open or closed state.
 * Init starts from open and reaches the saved state through SetState, the same path a tap takes;
 * PackData writes that state back.
 */
#include "game/behaviours/containers/SuitcaseItem.h"

#include "engine/core/Node.h"
#include "engine/physics/BoxCollider.h"
#include "game/behaviours/common/SavedState.h"

namespace Game::Behaviours {

void SuitcaseItem::Init(std::shared_ptr<Data::ItemArchiveData> data) {
    BaseItem::Init(std::move(data));
    if (!archiveData) return;
    // "CloseColl" only lends its shape.
    if (Engine::BoxCollider* c = CloseColl()) c->SetEnabled(false);
    state = State::Open;
    // Needed when the saved state is open: SetState then sees no change and returns before it
    // shows anything.
    ShowLooks();
    SetState(SavedState::Read<State>(*this, 2));
}

Engine::BoxCollider* SuitcaseItem::CloseColl() const {
    Engine::Node* n = model ? model->FindChild("CloseColl") : nullptr;
    return n ? n->GetComponent<Engine::BoxCollider>() : nullptr;
}

void SuitcaseItem::ShowLooks() {
    const bool isOpen = state == State::Open;
    if (Engine::Node* m = model.Get()) {
        if (Engine::Node* o = m->FindChild("Open")) o->SetActive(isOpen);
        if (Engine::Node* c = m->FindChild("Close")) c->SetActive(!isOpen);
    }
    SetPlatformEnabled(isOpen);
}

void SuitcaseItem::SetState(State val) {
    // The swap below undoes itself when run twice, so it must run once per real change; repeating
    // it would give a closed suitcase the open shape.
    if (val == state) return;
    state = val;
    ShowLooks();
    Engine::BoxCollider* own = coll.Get();
    Engine::BoxCollider* other = CloseColl();
    // Without both colliders the looks and platforms still change, and the shapes stay as they
    // are.
    if (!own || !other) return;
    const Engine::Vec2 offset = own->Offset(), size = own->Size();
    own->SetOffset(other->Offset());
    own->SetSize(other->Size());
    other->SetOffset(offset);
    other->SetSize(size);
}

void SuitcaseItem::QuicklyTouch(TouchEventData& data) {
    BaseItem::QuicklyTouch(data);
    if (!archiveData) return;
    SetState(state == State::Open ? State::Close : State::Open);
}

void SuitcaseItem::PackData(nlohmann::ordered_json& obj) {
    BaseItem::PackData(obj);
    if (archiveData) SavedState::Write(obj, state);
}

}  // namespace Game::Behaviours
