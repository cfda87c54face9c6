/*
 * A tap on a door moves the fridge between closed and one side open and starts the matching
 * flip-book. CollidersOf is the single table behind both the solid box and the shelf:
 * UpdateColliders applies it, and UpdateReach uses the same numbers to decide which contents can
 * be touched. The state changes at the tap rather than at the end of the swing, and IsAnimPlaying
 * holds back further door taps until the flip-book stops.
 */
#include "game/behaviours/containers/RefrigeratorItem.h"

#include "engine/core/Node.h"
#include "engine/physics/BoxCollider.h"
#include "game/behaviours/common/BehaviourSounds.h"
#include "game/behaviours/common/MachineButtons.h"
#include "game/behaviours/common/SavedState.h"
#include "game/components/FrameAnimation.h"
#include "game/core/AudioConst.h"
#include "game/core/Constants.h"
#include "game/items/TouchEventData.h"

namespace Game::Behaviours {

using Components::FrameAnimation;
using Const::AudioConst;

namespace {
// The doors are direct children of the art node.
constexpr int DOOR_DEPTH = 1;

// This helper, NodeOf and Show all accept null, so a fridge lacking a flip-book still changes
// state and colliders.
FrameAnimation* AnimOf(Engine::Node* n) {
    return n ? n->GetComponent<FrameAnimation>() : nullptr;
}
Engine::Node* NodeOf(FrameAnimation* a) {
    return a ? a->GetNode() : nullptr;
}
void Show(FrameAnimation* a, bool shown) {
    if (Engine::Node* n = NodeOf(a)) n->SetActive(shown);
}
}  // namespace

RefrigeratorItem::Colliders RefrigeratorItem::CollidersOf(State s) {
    switch (s) {
        case State::LeftOpen:
            // With the left door open the solid box spans x from -0.245 to 2.665 (1.21 minus and
            // plus 1.455) and the shelf from -2.575 to 0.335. The two overlap a little around the
            // middle.
            return {{1.21f, -0.2f}, {2.91f, 1.49f}, true, {-1.12f, -0.2f}, {2.91f, 1.49f}};
        case State::RightOpen:
            return {{-1.12f, -0.2f}, {2.94f, 1.49f}, true, {1.21f, -0.2f}, {2.94f, 1.49f}};
        default:
            // The zero shelf values are not used: UpdateColliders returns once the platform is
            // off, and UpdateReach skips the table when closed.
            return {{0, -0.2f}, {5.34f, 1.49f}, false, {0, 0}, {0, 0}};
    }
}

void RefrigeratorItem::Init(std::shared_ptr<Data::ItemArchiveData> data) {
    BaseItem::Init(std::move(data));
    if (!archiveData) return;
    Engine::Node* m = model.Get();
    if (Engine::Node* f = frontMask.Get()) {
        if (Engine::Node* a = f->FindChild("Anim")) {
            animTrans = a;
            Engine::Vec3 p = a->LocalPosition();
            a->SetLocalPosition({p.x, p.y, -Const::ZAxisConst::ITEM_INSIDE_GAP});
            leftAnim = AnimOf(a->FindChild("LeftAnim"));
            rightAnim = AnimOf(a->FindChild("RightAnim"));
        }
    }
    leftDoor = m ? m->FindChild("LeftDoor") : nullptr;
    rightDoor = m ? m->FindChild("RightDoor") : nullptr;
    MachineButtons::MoveToCheckArea(leftDoor.Get());
    MachineButtons::MoveToCheckArea(rightDoor.Get());
    state = SavedState::Read<State>(*this, 3);
    if (state != State::Close) {
        FrameAnimation* shown = state == State::LeftOpen ? leftAnim.Get() : rightAnim.Get();
        FrameAnimation* hidden = state == State::LeftOpen ? rightAnim.Get() : leftAnim.Get();
        Show(shown, true);
        // Jumps to the end of the flip-book instead of playing it, so a restored fridge is already
        // open when it appears.
        if (shown) shown->GotoLastFrame();
        Show(hidden, false);
    }
    UpdateColliders();
}

bool RefrigeratorItem::IsAnimPlaying() const {
    const FrameAnimation* l = leftAnim.Get();
    const FrameAnimation* r = rightAnim.Get();
    return (l && l->isPlaying) || (r && r->isPlaying);
}

void RefrigeratorItem::QuicklyTouch(TouchEventData& data) {
    BaseItem::QuicklyTouch(data);
    if (!archiveData || IsAnimPlaying()) return;
    Engine::Node* hit = MachineButtons::HitButton(*this, data.curPos, DOOR_DEPTH);
    // The check on hit matters when a door node was not found: a null hit would otherwise equal
    // the null handle and count as a tap on that door.
    const bool onLeft = hit && hit == leftDoor.Get();
    const bool onRight = hit && hit == rightDoor.Get();
    if ((onLeft || onRight) && state != State::Close) {
        // Either door shuts the one that is open.
        BehaviourSounds::Play(AudioConst::REFRIGERATOR_CLOSE);
        // Has to be picked before state becomes Close, because the state tells which door is open.
        FrameAnimation* shown = state == State::LeftOpen ? leftAnim.Get() : rightAnim.Get();
        state = State::Close;
        if (shown) shown->PlayReversed();
    } else if (onLeft || onRight) {
        FrameAnimation* opening = onLeft ? leftAnim.Get() : rightAnim.Get();
        // The other side's flip-book is hidden while this one shows, and stays hidden after
        // closing until its own door is opened.
        Show(onLeft ? rightAnim.Get() : leftAnim.Get(), false);
        Show(opening, true);
        if (opening) opening->Play(false);
        state = onLeft ? State::LeftOpen : State::RightOpen;
        BehaviourSounds::Play(AudioConst::REFRIGERATOR_OPEN);
    }
    UpdateColliders();
}

void RefrigeratorItem::UpdateColliders() {
    const Colliders c = CollidersOf(state);
    if (Engine::BoxCollider* own = coll.Get()) {
        own->SetOffset(c.offset);
        own->SetSize(c.size);
    }
    // A copy: a child's own hooks may change the list.
    std::vector<Engine::Handle<BaseItem>> children = childItems;
    // Reach is worked out from state and the table, not from the platform's collider, so it can
    // run before the shelf is switched and still happens when there is no shelf.
    for (const auto& h : children)
        if (BaseItem* child = h.Get()) UpdateReach(*child);
    Engine::Node* shelf = platforms.empty() ? nullptr : platforms.front().Get();
    auto* pc = shelf ? shelf->GetComponent<Engine::Collider>() : nullptr;
    if (!pc) return;
    pc->SetEnabled(c.platformOn);
    if (!c.platformOn) return;
    pc->SetOffset(c.platformOffset);
    // The offset applies to whatever collider the shelf has, but only a box has a size to set.
    if (auto* box = dynamic_cast<Engine::BoxCollider*>(pc)) box->SetSize(c.platformSize);
}

void RefrigeratorItem::UpdateReach(BaseItem& item) const {
    Engine::Node* m = model.Get();
    Engine::Node* n = item.GetNode();
    bool reachable = false;
    if (m && n && state != State::Close) {
        // The open half is the span of the platform collider, in the art node's own x.
        const Colliders c = CollidersOf(state);
        // Measured in the art node's space, so the fridge's own place in the room does not matter.
        // With the left door open an item at x -2 is within -2.575 to 0.335 and can be touched,
        // while one at 1 cannot.
        const float x = m->InverseTransformPoint(n->Position()).x;
        reachable =
            x >= c.platformOffset.x - c.platformSize.x / 2 && x <= c.platformOffset.x + c.platformSize.x / 2;
    }
    item.SetAllCollidersEnabled(reachable);
}

bool RefrigeratorItem::AttachItem(BaseItem* item, DepthType depthType, AttachType type, bool updatePosition) {
    // An item already held elsewhere is refused by the base and keeps its colliders.
    const bool attached = BaseItem::AttachItem(item, depthType, type, updatePosition);
    if (attached && item && archiveData) UpdateReach(*item);
    return attached;
}

void RefrigeratorItem::ResetState() {
    BaseItem::ResetState();
    // The restored contents stand where they were saved only now.
    if (archiveData) UpdateColliders();
}

void RefrigeratorItem::PackData(nlohmann::ordered_json& obj) {
    BaseItem::PackData(obj);
    // As state changes at the tap, a save during a swing stores the state the door is heading for.
    if (archiveData) SavedState::Write(obj, state, true);
}

}  // namespace Game::Behaviours
