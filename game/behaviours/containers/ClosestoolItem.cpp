/*
 * Adds a lid to the trash can: a tap opens or closes it, and items are accepted for destruction
 * only while it is open. The child "Open" serves as a template whose sprite, collider shape and
 * position are copied onto the lid and the item's own collider. The closed look is stored before
 * the first opening, and closing restores it.
 */
#include "game/behaviours/containers/ClosestoolItem.h"

#include "engine/core/Node.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/SpriteRenderer.h"
#include "game/behaviours/common/BehaviourSounds.h"
#include "game/behaviours/common/SavedState.h"
#include "game/core/AudioConst.h"

namespace Game::Behaviours {

void ClosestoolItem::Init(std::shared_ptr<Data::ItemArchiveData> data) {
    TrashcanItem::Init(std::move(data));
    if (!archiveData) return;
    if (Engine::Node* m = model.Get()) {
        modelRestScale_ = m->LocalScale();
        // "Open" only lends its look and shape.
        if (Engine::Node* o = m->FindChild("Open"))
            if (auto* c = o->GetComponent<Engine::BoxCollider>()) c->SetEnabled(false);
    }
    state = SavedState::Read<State>(*this, 2);
    // Only an open lid needs work here, since the model starts out looking closed.
    if (state == State::Open) ApplyLid(true);
}

void ClosestoolItem::ApplyLid(bool open) {
    Engine::Node* m = model.Get();
    Engine::Node* lid = m ? m->FindChild("Closestool") : nullptr;
    Engine::Node* openLook = m ? m->FindChild("Open") : nullptr;
    // Lacking either child, the look and collider stay as they are, though the state still flips
    // and is saved.
    if (!lid || !openLook) return;
    auto* lidSprite = lid->GetComponent<Engine::SpriteRenderer>();
    Engine::BoxCollider* body = coll.Get();
    // The closed look is taken once, before anything is overwritten. Taking it again with the lid
    // already open would store the open look as the closed one, and the lid could not return.
    if (open && !closedLookKept_) {
        closedLookKept_ = true;
        closeSprite = lidSprite ? lidSprite->GetSprite() : nullptr;
        closeX = lid->LocalPosition().x;
        closeY = lid->LocalPosition().y;
        if (body) {
            closeCollOffset = body->Offset();
            closeCollSize = body->Size();
        }
    }
    if (!closedLookKept_) return;  // closing a lid that never opened: it already looks closed
    const float z = lid->LocalPosition().z;
    if (open) {
        if (auto* s = openLook->GetComponent<Engine::SpriteRenderer>(); s && lidSprite)
            lidSprite->SetSprite(s->GetSprite());
        if (auto* shape = openLook->GetComponent<Engine::BoxCollider>(); shape && body) {
            body->SetOffset(shape->Offset());
            body->SetSize(shape->Size());
        }
        const Engine::Vec3 o = openLook->LocalPosition();
        // The template's local position acts as an offset from the closed place. A lid at (0.5, 1)
        // with "Open" at (0.2, 0.3) moves to (0.7, 1.3). Starting from the stored values keeps
        // repeated openings from adding up, and z stays as it was.
        lid->SetLocalPosition({closeX + o.x, closeY + o.y, z});
    } else {
        if (lidSprite) lidSprite->SetSprite(closeSprite);
        if (body) {
            body->SetOffset(closeCollOffset);
            body->SetSize(closeCollSize);
        }
        lid->SetLocalPosition({closeX, closeY, z});
    }
}

void ClosestoolItem::QuicklyTouch(TouchEventData&) {
    // No quick-tap sound: the lid makes its own.
    if (!archiveData) return;
    state = state == State::Open ? State::Close : State::Open;
    BehaviourSounds::Play(Const::AudioConst::CLOSESTOOL_OPEN_CLOSE);
    ApplyLid(state == State::Open);
}

bool ClosestoolItem::CanDestroyItem(BaseItem* item) {
    // The lid is tested first, so a closed one refuses every item without asking the trash can's
    // own rule.
    return state == State::Open && TrashcanItem::CanDestroyItem(item);
}

void ClosestoolItem::ApplySquash(float x, float y) {
    // The factors multiply the rest scale kept by Init, not the current scale, so successive calls
    // do not build up. A rest scale of (2, 2, 1) with factors 1.1 and 0.9 gives (2.2, 1.8, 1).
    if (Engine::Node* m = model.Get())
        m->SetLocalScale({modelRestScale_.x * x, modelRestScale_.y * y, modelRestScale_.z});
}

void ClosestoolItem::PackData(nlohmann::ordered_json& obj) {
    TrashcanItem::PackData(obj);
    if (archiveData) SavedState::Write(obj, state);
}

}  // namespace Game::Behaviours
