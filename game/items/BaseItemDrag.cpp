// What an item does under a finger: tap and drag sounds, the drag index, lift, zoom, tilt, the follow
// in front of everything, turning with the finger, the looping drag effect, and the hand-over to drop
// resolution at release. The per-frame drag steps run in the late frame step.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "game/core/AudioConst.h"
#include "game/core/Constants.h"
#include "game/items/BaseItem.h"
#include "game/items/TouchEventData.h"
#include "game/resources/AudioManager.h"
#include "game/resources/GamePoolManager.h"

namespace Game::Items {

using Const::ZAxisConst;

namespace {
// Seconds on the realtime clock. A release sooner than this after TouchDown also counts as a tap
// and plays the quick-click sound, whether or not the item can be dragged.
constexpr double QUICK_TOUCH_TIME = 0.2;
// Compared with the x distance between two successive TouchMove calls, because lastTouchPoint is
// renewed on each of them.
constexpr float FLIP_THRESHOLD = 0.32f;
constexpr float FOLLOW_RATE = 20.0f;
constexpr float ZOOM_AMOUNT = 0.12f;
constexpr float TILT_LIMIT = 60.0f;
constexpr float ROTATE_RATE = 10.0f;
constexpr float ROTATE_ARRIVE = 0.4f;
constexpr float MODEL_SLIDE_SPEED = 4.0f;
constexpr int MAX_DRAG_INDEX = 100;

/// One entry of a sound list, uniformly at random; empty for no list.
std::string PickSound(const std::optional<std::vector<std::string>>& list) {
    // A missing list and an empty one end alike, so RandIndex is not asked to choose among zero
    // entries and callers need only test for an empty name.
    if (!list || list->empty()) return {};
    return (*list)[size_t(Engine::Random::RandIndex(int(list->size())))];
}

// Returns the target itself once it is within one step, so there is no overshoot and no rounding
// rest. From 0 to 1 with step 0.3 it yields 0.3, 0.6, 0.9, then exactly 1.
float MoveTowards(float from, float to, float step) {
    if (std::fabs(to - from) <= step) return to;
    return from + (to > from ? step : -step);
}
}  // namespace

// ---------------------------------------------------------------- late frame step

void BaseItem::LateUpdate() {
    // An item whose Init was refused has no record and takes no part in the late step.
    if (!archiveData) return;
    const float dt = Engine::Time::deltaTime;
    // The follow runs before the lift, so it uses the dragDifVal that DragMoveUpStep left in the
    // previous late step, or the one TouchDown has just set.
    DragFollowStep(dt);
    ModelOffsetStep(dt);
    MoveStep(dt);
    ZoomStep(dt);
    DragMoveUpStep(dt);
    RotateStep(dt);
    WaterLineStep();
}

void BaseItem::DragFollowStep(float dt) {
    if (!isDrag || isInSBArea) return;
    Engine::Node* n = GetNode();
    if (!n) return;
    // An item that still has a parent is not moved here, yet OnMove runs for it all the same.
    if (!parentItem) {
        // The cap keeps a long frame from shooting past the finger: a dt of 0.01 covers 0.2 of the
        // remaining way, and 0.05 or more lands on the target.
        const float t = std::min(FOLLOW_RATE * dt, 1.0f);
        Engine::Vec3 p = n->Position();
        // Only x and y are eased. The z is set at once and spaced by dragIndex, so items held at
        // the same time with different indexes get different depths.
        n->SetPosition({Engine::Lerp(p.x, dragPosition.x + dragDifVal.x, t),
                        Engine::Lerp(p.y, dragPosition.y + dragDifVal.y, t),
                        ZAxisConst::DRAG_ITEM - float(dragIndex) * ZAxisConst::DRAG_ITEM_GAP});
    }
    OnMove();
}

void BaseItem::ModelOffsetStep(float dt) {
    // Comparing floats exactly works here because MoveTowards ends on the target value itself.
    if (curModelOffsetX == targetModelOffsetX && curModelOffsetY == targetModelOffsetY) return;
    // Both axes move at the same speed on their own, so the one with the shorter way arrives
    // first.
    const float step = MODEL_SLIDE_SPEED * dt;
    curModelOffsetX = MoveTowards(curModelOffsetX, targetModelOffsetX, step);
    curModelOffsetY = MoveTowards(curModelOffsetY, targetModelOffsetY, step);
    if (Engine::Node* m = model.Get()) {
        Engine::Vec3 lp = m->LocalPosition();
        m->SetLocalPosition({curModelOffsetX, curModelOffsetY, lp.z});
    }
}

void BaseItem::ZoomStep(float dt) {
    if (zoomAnimType == ZoomAnimType::Static) return;
    if (zoomAnimType == ZoomAnimType::ZoomOut) {
        // Growing and shrinking run the same zoomTime up and down, so a release halfway through
        // the zoom shrinks from the size reached instead of jumping.
        zoomTime -= dt;
        if (zoomTime <= 0) {
            zoomTime = 0;
            zoomAnimType = ZoomAnimType::Static;
        }
    } else {
        zoomTime += dt;
        if (zoomTime >= MAX_ZOOM_TIME) {
            zoomTime = MAX_ZOOM_TIME;
            zoomAnimType = ZoomAnimType::Static;
        }
    }
    // Still runs in the step that turns the animation Static, so the end size is written exactly.
    // At half of MAX_ZOOM_TIME the factor is 1.06, at the full time 1.12. SetLocalScale adds the
    // sign for the facing.
    const float s = (itemData() ? itemData()->scale : 1.0f) * (1 + ZOOM_AMOUNT * zoomTime / MAX_ZOOM_TIME);
    SetLocalScale({s, s, 1});
}

void BaseItem::DragMoveUpStep(float dt) {
    if (dragMoveAnimType != DragMoveAnimType::MoveUp) return;
    dragMoveUpTime += dt;
    if (dragMoveUpTime >= DRAG_MOVE_UP_ANIM_TIME) {
        dragMoveUpTime = DRAG_MOVE_UP_ANIM_TIME;
        dragMoveAnimType = DragMoveAnimType::Static;
    }
    const float p = dragMoveUpTime / DRAG_MOVE_UP_ANIM_TIME;
    dragMoveUpTimePercent = p;
    // Eased from its own already reduced value, so the sideways grab offset fades faster than p
    // grows: starting at 2, steps with p 0.25, 0.5 and 1 give 1.5, 0.75 and 0. The item thus
    // centres on the finger in x, while originalDifValY is kept.
    originalDifValX = Engine::Lerp(originalDifValX, 0.0f, p);
    const Data::ItemData* d = itemData();
    dragDifVal.x = originalDifValX + (d ? d->dragX : 0.0f) * p;
    dragDifVal.y = originalDifValY + (d ? d->dragY : 0.0f) * p;
}

void BaseItem::RotateStep(float dt) {
    if (rotateAnimType != RotateAnimType::Rotation) return;
    float d = std::fabs(curAngle - targetAngle);
    // Takes the short way round the circle: 350 and 10 differ by 340, which becomes 20.
    if (d > 180) d = std::fabs(d - 360);
    if (d < ROTATE_ARRIVE) {
        rotateAnimType = RotateAnimType::Static;
        // Easing alone would only creep towards the target, so the last bit is snapped and the
        // animation ends.
        curAngle = targetAngle;
    } else {
        curAngle = Engine::LerpAngle(curAngle, targetAngle, ROTATE_RATE * dt);
    }
    SetLocalRotation({0, 0, curAngle});
}

// ---------------------------------------------------------------- touches

void BaseItem::TouchDown(TouchEventData& data) {
    touchDownTime = float(Engine::Time::RealtimeSinceStartup());
    if (!archiveData) return;
    ClearColls();
    moveAnimType = MoveAnimType::Static;
    PlayClickSound();
    if (!itemData()->canDrag) return;
    // DragFollowStep moves only an item without a parent, so the old parent has to let go before
    // the drag begins.
    if (BaseItem* p = parentItem.Get()) p->ReleaseAttachItem(this);
    ResetComponentState();
    InWater(false, 0);
    forceStand = false;
    isDrag = true;
    isInSBArea = data.inSBArea;
    dragIndex = GenarateDragIndex();
    // Part triggers and the body's trigger mode are on only for the length of the drag; TouchUp
    // switches both back.
    SetComponentTriggerEnabled(true);
    SetCollilderTriggerEnabled(true);
    lastTouchPoint = data.curPos;
    Engine::Node* n = GetNode();
    Engine::Vec3 p = n ? n->Position() : Engine::Vec3{};
    // The offset from finger to item keeps the item from jumping when grabbed: at x 3, touched at
    // 2.5, it is 0.5, and the follow target is again 3. It must be taken before MoveUp, which
    // tests it.
    originalDifValX = p.x - data.curPos.x;
    originalDifValY = p.y - data.curPos.y;
    dragDifVal = {originalDifValX, originalDifValY};
    dragPosition = data.curPos;
    ZoomIn();
    MoveUp();
    PlayDragRotateAnim(false);
    PlayDragEffect();
    PlayDragSound();
    Resources::AudioManager::Instance().PlaySound(Const::AudioConst::DRAG, 0);
}

void BaseItem::TouchMove(TouchEventData& data) {
    isInSBArea = data.inSBArea;
    // Over the area dragPosition keeps the last point outside it, and DragFollowStep stands still
    // as well.
    if (isInSBArea || !isDrag) return;
    if (itemData() && itemData()->canFlip) {
        // Positive when the finger went left, which turns dirX negative; a move to the right turns
        // it positive.
        const float d = lastTouchPoint.x - data.curPos.x;
        if (d > FLIP_THRESHOLD)
            FlipHorizontal(false);
        else if (d < -FLIP_THRESHOLD)
            FlipHorizontal(true);
        lastTouchPoint = data.curPos;
    }
    dragPosition = data.curPos;
}

void BaseItem::TouchUp(TouchEventData& data) {
    if (Engine::Time::RealtimeSinceStartup() - double(touchDownTime) < QUICK_TOUCH_TIME) QuicklyTouch(data);
    // Where the finger is now decides: an item that left the drawer with a finger lifted before any
    // further move would otherwise be kept as if still over the drawer, hanging where it was.
    isInSBArea = data.inSBArea;
    if (isDrag) {
        // Cleared before the drop is resolved, so the follow no longer pulls at the item wherever
        // it ends up.
        isDrag = false;
        ZoomOut();
        if (!isInSBArea) {
            // The overlap lists are put in order before CheckColls runs. A release over the area
            // skips the drop altogether.
            SortCollList(itemColls);
            SortCollList(itemCompColls);
            SortCollList(platformColls);
            CheckColls();
        }
        // CalculateAngle depends on the parent and the attach type, so the resting angle is asked
        // for only after CheckColls, and not for an item already marked as destroyed.
        if (!isDestroy) PlayDragRotateAnim(true);
        SetComponentTriggerEnabled(false);
        SetCollilderTriggerEnabled(false);
        // The drag wrote its own z, so the stack the item now belongs to is laid out again from
        // its base node.
        if (depthSystem && depthSystem->baseNode) depthSystem->baseNode->SortSelf(true);
        StopDragEffect();
        StopDragSound();
    }
    ClearColls();
}

void BaseItem::QuicklyTouch(TouchEventData&) {
    PlayQuicklyClickSound();
}

// ---------------------------------------------------------------- sounds and effect

void BaseItem::PlayClickSound() {
    if (!itemData()) return;
    std::string name = PickSound(itemData()->clickSound);
    if (!name.empty()) Resources::AudioManager::Instance().PlaySound(name, 0);
}

void BaseItem::PlayQuicklyClickSound() {
    if (!itemData()) return;
    std::string name = PickSound(itemData()->quicklyClickSound);
    if (!name.empty()) Resources::AudioManager::Instance().PlaySound(name, 0);
}

void BaseItem::PlayDragSound() {
    // The looping sound plays on the item's own player, which GetAudioPlayer creates on first use
    // and StopDragSound removes.
    if (!itemData() || !itemData()->dragSound) return;
    std::string name = PickSound(itemData()->dragSound);
    if (name.empty()) return;
    Resources::AudioManager::Instance().PlayAudio(name, true, GetAudioPlayer(true));
}

void BaseItem::StopDragSound() {
    // The same test as in PlayDragSound: an item without a drag sound keeps whatever player it
    // has.
    if (!itemData() || !itemData()->dragSound) return;
    RemoveAudioPlayer();
}

void BaseItem::PlayDragEffect() {
    const Data::ItemData* d = itemData();
    if (!d || d->dragEfc.empty()) return;
    // Spawned on the first drag and then kept under the anchor; later drags only switch its loop
    // on again. Art without a "DragEfc" child shows no effect.
    if (!dragEfc) {
        Engine::Node* m = model.Get();
        Engine::Node* anchor = m ? m->FindChild("DragEfc") : nullptr;
        if (!anchor) return;
        Engine::Vec3 ap = anchor->LocalPosition();
        anchor->SetLocalPosition({ap.x, ap.y, -ZAxisConst::ITEM_INSIDE_EFC});
        Engine::Node* efc =
            Resources::GamePoolManager::Instance().Spawn(std::string(Const::PathConst::EFFECT) + d->dragEfc);
        if (!efc) return;
        efc->SetParent(anchor, false);
        efc->SetLocalPosition({0, 0, 0});
        efc->SetLocalScale({1, 1, 1});
        efc->SetLocalEulerZ(0);
        dragEfc = efc;
    }
    SetEffectLoop(dragEfc.Get(), true);
}

void BaseItem::StopDragEffect() {
    // Only the looping ends. The node stays attached, ready for the next drag.
    if (Engine::Node* e = dragEfc.Get()) SetEffectLoop(e, false);
}

// ---------------------------------------------------------------- lift, zoom, tilt

int BaseItem::GenarateDragIndex() {
    // Counts up to 100 and then starts again at 1, which keeps the z offset taken from it bounded.
    ++globalDragIndex;
    if (globalDragIndex > MAX_DRAG_INDEX) globalDragIndex = 1;
    return globalDragIndex;
}

void BaseItem::MoveUp() {
    const Data::ItemData* d = itemData();
    if (!d) return;
    // A grab off the item's centre in x needs the animation even without a configured lift, since
    // DragMoveUpStep is what fades that offset.
    if (d->dragX > 0 || d->dragY > 0 || originalDifValX != 0) {
        dragMoveAnimType = DragMoveAnimType::MoveUp;
        dragMoveUpTime = 0;
    }
}

void BaseItem::ZoomIn() {
    // zoomTime is left as it is, so a new grab during the shrinking grows on from the current
    // size.
    if (zoomAnimType != ZoomAnimType::ZoomIn) zoomAnimType = ZoomAnimType::ZoomIn;
}

void BaseItem::ZoomOut() {
    if (zoomAnimType != ZoomAnimType::ZoomOut) zoomAnimType = ZoomAnimType::ZoomOut;
}

void BaseItem::PlayDragRotateAnim(bool isBack) {
    // Going back asks for the resting angle under the present parent; going out uses the
    // catalogue's drag angle.
    const float a = isBack ? float(CalculateAngle()) : float(itemData() ? itemData()->dragAngle : 0);
    RotateToAngle(a);
    Engine::BoxCollider* c = coll.Get();
    if (!c) return;
    float f = 0;
    // Upright, the model slides back to where the art had it. Angles other than 0 within 60
    // degrees either way leave the slide target as it was.
    if (a == 0) {
        targetModelOffsetX = originalModelOffsetX;
        targetModelOffsetY = originalModelOffsetY;
        return;
    }
    if (a > TILT_LIMIT)
        f = 0.5f;
    else if (a < -TILT_LIMIT)
        f = -0.5f;
    else
        return;
    targetModelOffsetY = 0;
    // Brings an end of the box to the item's origin. With width 2, collider offset 0.25 and f 0.5
    // the target is 0.75, so on an unscaled model the box centre lies at 1 and its left edge at 0.
    targetModelOffsetX = c->Size().x * f - c->Offset().x;
}

void BaseItem::RotateToAngle(float angle) {
    targetAngle = angle;
    Engine::Node* n = GetNode();
    // Starts from the angle the node really shows, so a turn that interrupts another goes on
    // without a jump.
    curAngle = n ? n->LocalEulerZ() : 0.0f;
    rotateAnimType = curAngle != targetAngle ? RotateAnimType::Rotation : RotateAnimType::Static;
}

void BaseItem::ResetAngle() {
    SetLocalRotation({0, 0, float(CalculateAngle())});
}

int BaseItem::CalculateAngle() {
    const Data::ItemData* d = itemData();
    // The order of the cases is the priority: forced standing, then a holding hand, then an angle
    // for the kind of parent, then normalAngle.
    if (!d || forceStand) return 0;
    BaseItem* parent = parentItem.Get();
    if (parent) {
        if (attachType == AttachType::LeftHandTake || attachType == AttachType::RightHandTake)
            return d->holdAngle;
        const Data::ItemData* pd = parent->itemData();
        if (pd && pd->canPlaceTypes && d->parentAngleTyes) {
            const auto& types = *d->parentAngleTyes;
            // The item's own list decides, not the parent's: its first type that the parent also
            // offers wins. With types 3 and 5, angles 0 and 90, a parent offering only 5 gives 90,
            // and one offering both gives 0.
            for (size_t i = 0; i < types.size(); ++i)
                for (int t : *pd->canPlaceTypes)
                    if (types[i] == t) {
                        // The two lists are matched by position; a type without an angle at its
                        // place falls back to normalAngle.
                        if (d->parentAngles && i < d->parentAngles->size()) return (*d->parentAngles)[i];
                        return d->normalAngle;
                    }
        }
    }
    return d->normalAngle;
}

void BaseItem::CalculateModelOffset(bool isLeft) {
    Engine::BoxCollider* c = coll.Get();
    targetModelOffsetY = 0;
    targetModelOffsetX = c ? c->Size().x * (isLeft ? 0.5f : -0.5f) - c->Offset().x : 0.0f;
}

void BaseItem::ResetModelOffset() {
    // In a hand the model offset stays as it is.
    if (attachType == AttachType::LeftHandTake || attachType == AttachType::RightHandTake) return;
    Engine::Node* n = GetNode();
    if (!n) return;
    const float z = n->LocalRotation().z;
    if (z == 0) return;
    CalculateModelOffset(z > 0);
    // The x offset jumps to its target without a slide. curModelOffsetY is not set here, so a
    // difference in y is left for ModelOffsetStep to work off.
    curModelOffsetX = targetModelOffsetX;
    if (Engine::Node* m = model.Get()) {
        Engine::Vec3 lp = m->LocalPosition();
        m->SetLocalPosition({curModelOffsetX, lp.y, lp.z});
    }
}

}  // namespace Game::Items
