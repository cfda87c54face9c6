/*
 * A tap flips the state of one door and updates the compartments at once, while LateUpdate slides
 * the door to its new stop over the following frames. UpdatePlatformState works out from the two
 * door states which platforms are on, then has UpdateReach test each child against them, so the
 * platforms must be switched first. Only one door slides at a time, since both share anim and
 * curX.
 */
#include "game/behaviours/containers/PushPullCabinetItem.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "game/behaviours/common/BehaviourSounds.h"
#include "game/behaviours/common/MachineButtons.h"
#include "game/core/AudioConst.h"
#include "game/core/Constants.h"
#include "game/data/AttributeName.h"
#include "game/items/TouchEventData.h"

namespace Game::Behaviours {

namespace {
// The doors hang under the front mask: "Model/Front/LeftDoor".
constexpr int DOOR_DEPTH = 2;

// A value that is no door position (a damaged save) reads as the first one, Left.
PushPullCabinetItem::State ReadDoor(int32_t saved) {
    return saved == 1 ? PushPullCabinetItem::State::Right : PushPullCabinetItem::State::Left;
}
}  // namespace

void PushPullCabinetItem::Init(std::shared_ptr<Data::ItemArchiveData> data) {
    BaseItem::Init(std::move(data));
    if (!archiveData) return;
    if (Engine::Node* f = frontMask.Get()) {
        leftDoor = f->FindChild("LeftDoor");
        rightDoor = f->FindChild("RightDoor");
    }
    MachineButtons::MoveToCheckArea(leftDoor.Get());
    MachineButtons::MoveToCheckArea(rightDoor.Get());
    // Both stops have to be read while the doors still stand at their starting places; the
    // SetDoorX calls at the end of this method move them.
    if (Engine::Node* l = leftDoor.Get()) leftX = l->LocalPosition().x;
    if (Engine::Node* r = rightDoor.Get()) {
        rightX = r->LocalPosition().x;
        Engine::Vec3 p = r->LocalPosition();
        r->SetLocalPosition({p.x, p.y, -Const::ZAxisConst::ITEM_INSIDE_GAP});
    }
    for (const char* holder : {"LeftColl", "RightColl"})
        if (Engine::Node* n = model ? model->FindChild(holder) : nullptr)
            if (auto* c = n->GetComponent<Engine::BoxCollider>()) c->SetEnabled(false);
    if (Engine::BoxCollider* c = coll.Get()) {
        // Kept before UpdatePlatformState can replace the shape with one of the holders', as this
        // is what the cabinet goes back to when the doors stand apart.
        closeCollOffset = c->Offset();
        closeCollSize = c->Size();
    }
    leftDoorState = ReadDoor(archiveData->intParam1);
    rightDoorState = ReadDoor(archiveData->intParam2);
    UpdatePlatformState();
    // The doors are put straight at their stops and anim stays Static, so a restored cabinet does
    // not slide on loading.
    SetDoorX(leftDoor.Get(), StopOf(leftDoorState));
    SetDoorX(rightDoor.Get(), StopOf(rightDoorState));
}

void PushPullCabinetItem::SetDoorX(Engine::Node* door, float x) {
    if (!door) return;
    Engine::Vec3 p = door->LocalPosition();
    door->SetLocalPosition({x, p.y, p.z});
}

void PushPullCabinetItem::TakeShape(const char* holder) {
    Engine::Node* n = model ? model->FindChild(holder) : nullptr;
    auto* from = n ? n->GetComponent<Engine::BoxCollider>() : nullptr;
    Engine::BoxCollider* c = coll.Get();
    // Without the holder or its box, the cabinet's collider keeps whatever shape it had last.
    if (!c || !from) return;
    c->SetOffset(from->Offset());
    c->SetSize(from->Size());
}

void PushPullCabinetItem::UpdatePlatformState() {
    // One platform cannot be split into two compartments, so with fewer than two nothing is
    // switched and the children's colliders are left alone.
    if (platforms.size() < 2) return;
    auto setOn = [](const Engine::Handle<Engine::Node>& h, bool on) {
        if (Engine::Node* p = h.Get())
            if (auto* c = p->GetComponent<Engine::Collider>()) c->SetEnabled(on);
    };
    const size_t last = platforms.size() - 1;
    if (leftDoorState == State::Right && rightDoorState == State::Right) {
        // With three platforms, both doors to the right turn on 0 and 1 and turn off 2; both doors
        // to the left do the reverse.
        for (size_t i = 0; i < platforms.size(); ++i) setOn(platforms[i], i != last);
        TakeShape("RightColl");
    } else if (leftDoorState == State::Left && rightDoorState == State::Left) {
        for (size_t i = 0; i < platforms.size(); ++i) setOn(platforms[i], i == last);
        TakeShape("LeftColl");
    } else {
        // Covers both mixed cases: each door at its own side, and the two having swapped sides.
        // Either way the doors cover both compartments.
        for (const auto& p : platforms) setOn(p, false);
        if (Engine::BoxCollider* c = coll.Get()) {
            c->SetOffset(closeCollOffset);
            c->SetSize(closeCollSize);
        }
    }
    // A copy: a child's own hooks may change the list.
    std::vector<Engine::Handle<BaseItem>> children = childItems;
    for (const auto& h : children)
        if (BaseItem* child = h.Get()) UpdateReach(*child);
}

void PushPullCabinetItem::UpdateReach(BaseItem& item) const {
    // Everything inside hangs under the first platform's node, whichever compartment it is in: the
    // compartment is told by where it stands.
    Engine::Node* n = item.GetNode();
    bool reachable = false;
    for (const auto& h : platforms) {
        Engine::Node* p = h.Get();
        auto* box = p && n ? p->GetComponent<Engine::BoxCollider>() : nullptr;
        if (!box || !box->Enabled()) continue;
        // The edges are taken in the platform's own space and then turned into world x. An offset
        // of 1 and a size of 2 give local edges at 0 and 2. A mirrored node would swap the two
        // results, hence the min and max below. Height is not compared, and an item exactly on an
        // edge counts as inside.
        const float a = p->TransformPoint({box->Offset().x - box->Size().x / 2, 0, 0}).x;
        const float b = p->TransformPoint({box->Offset().x + box->Size().x / 2, 0, 0}).x;
        const float x = n->Position().x;
        if (x >= std::min(a, b) && x <= std::max(a, b)) reachable = true;
    }
    item.SetAllCollidersEnabled(reachable);
}

bool PushPullCabinetItem::AttachItem(BaseItem* item, DepthType depthType, AttachType type,
                                     bool updatePosition) {
    // An item already held elsewhere is refused by the base and keeps its colliders.
    const bool attached = BaseItem::AttachItem(item, depthType, type, updatePosition);
    // Runs after the base call because reach depends on where the item stands, which attaching may
    // change. The platform count matches the guard in UpdatePlatformState.
    if (attached && item && archiveData && platforms.size() >= 2) UpdateReach(*item);
    return attached;
}

void PushPullCabinetItem::ResetState() {
    BaseItem::ResetState();
    // The restored contents stand where they were saved only now.
    if (archiveData) UpdatePlatformState();
}

void PushPullCabinetItem::QuicklyTouch(TouchEventData& data) {
    BaseItem::QuicklyTouch(data);
    if (!archiveData || anim != Anim::Static) return;
    Engine::Node* hit = MachineButtons::HitButton(*this, data.curPos, DOOR_DEPTH);
    if (!hit) return;
    if (hit == leftDoor.Get()) {
        // curX may still hold the last position of the other door, so it is loaded afresh before
        // each slide.
        curX = leftDoor->LocalPosition().x;
        leftDoorState = leftDoorState == State::Left ? State::Right : State::Left;
        anim = leftDoorState == State::Right ? Anim::LeftDoorMoveRight : Anim::LeftDoorMoveLeft;
        // The compartments change as the slide starts, not when it ends, so items can become
        // reachable or unreachable while the door is still moving.
        UpdatePlatformState();
    } else if (hit == rightDoor.Get()) {
        curX = rightDoor->LocalPosition().x;
        rightDoorState = rightDoorState == State::Left ? State::Right : State::Left;
        anim = rightDoorState == State::Right ? Anim::RightDoorMoveRight : Anim::RightDoorMoveLeft;
        UpdatePlatformState();
    }
    BehaviourSounds::Play(Const::AudioConst::PUSH_PULL_DOOR);
}

void PushPullCabinetItem::LateUpdate() {
    if (anim == Anim::Static) return;
    const bool left = anim == Anim::LeftDoorMoveLeft || anim == Anim::LeftDoorMoveRight;
    Engine::Node* door = left ? leftDoor.Get() : rightDoor.Get();
    const float target = StopOf(left ? leftDoorState : rightDoorState);
    const float step = DOOR_SPEED * Engine::Time::deltaTime;
    // The step is cut off at the target, which makes the exact comparison below reliable. At 3
    // units per second a frame of 0.02 s moves 0.06: from 0.97 towards 1 the sum is 1.03, and min
    // gives exactly 1.
    curX = curX < target ? std::min(curX + step, target) : std::max(curX - step, target);
    SetDoorX(door, curX);
    if (curX == target) anim = Anim::Static;
}

void PushPullCabinetItem::PackData(nlohmann::ordered_json& obj) {
    BaseItem::PackData(obj);
    if (!archiveData) return;
    // The states already hold the destination during a slide, so a cabinet saved in mid-slide
    // comes back with that door at its new stop.
    obj[Data::AttributeName::LEFT_STATE] = int(leftDoorState);
    obj[Data::AttributeName::RIGHT_STATE] = int(rightDoorState);
}

}  // namespace Game::Behaviours
