// The character's drops (drawer, seats, beds), touches, per-frame life (blinking, hair, illness,
// limb swing) and its saved keys.
#include <cmath>
#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics2D.h"
#include "game/characters/CharacterItem.h"
#include "game/core/Constants.h"
#include "game/data/ArchiveCodec.h"
#include "game/items/IItemScene.h"

namespace Game::Characters {

using Anim = CharacterAnimator::AnimName;
using Items::ColliderData;
using Items::PlacePointData;

// ---------------------------------------------------------------- poses

bool CharacterItem::ChangePoseFor(AttachType type) {
    // Without an animator the answer is false, as it is for an attach type that has no pose here,
    // which leaves the current animation alone.
    if (!animator) return false;
    Anim want = Anim::Idle;
    switch (type) {
        case AttachType::Sit:
            want = Anim::Sit;
            break;
        case AttachType::LieLeft:
            want = Anim::LieLeft;
            break;
        case AttachType::LieRight:
            want = Anim::LieRight;
            break;
        case AttachType::LieCenter:
            want = Anim::LieCenter;
            break;
        default:
            return false;
    }
    ChangeAnimation(want);
    // The result is read back from the animator, so true means the wanted pose is the current one,
    // not just that it was requested.
    return animator->animName == want;
}

// Only the face changes. It stays asleep until it is given Default, which TouchDown does when a
// drag is on.
void CharacterItem::FallAsleep() {
    if (face) face->ChangeAnimation(Face::State::Sleep);
}

void CharacterItem::ChangeAnimation(Anim name) {
    if (animator) animator->ChangeAnimation(name);
}

// Lying right mirrors lying left: if LIE_LEFT_ANGLE were 90, the results would be 90 and -90. Any
// other animation, LieCenter included, gives 0.
int CharacterItem::CalculateAngle() {
    if (!animator) return 0;
    if (animator->animName == Anim::LieLeft) return int(LIE_LEFT_ANGLE);
    if (animator->animName == Anim::LieRight) return -int(LIE_LEFT_ANGLE);
    return 0;
}

bool CharacterItem::CanPlacePlatform() {
    return true;
}

// ---------------------------------------------------------------- drop

bool CharacterItem::CheckSit() {
    // Only the left leg's first target is considered as a seat. The attach comes before any fall,
    // so a refusal starts no movement and lets CheckColls go on to the beds.
    BaseItem* seat = leftLeg ? leftLeg->FirstTarget() : nullptr;
    Engine::Node* n = GetNode();
    if (!seat || !n || !seat->AttachItem(this, DepthType::Front, AttachType::Sit, false)) return false;
    const Engine::Vec3 p = n->Position();
    const Data::ItemData* sd = seat->itemData();
    if (sd && sd->sitType == 1) {
        Engine::Node* point = seat->GetSitPoint();
        const Engine::Vec3 s = point ? point->Position() : p;
        // The fall ends SIT_Y_GAP below the seat point: with a point at y 3 and a gap of 0.5 it
        // would end at 2.5. Without a point, the character drops by the gap from where it is.
        FreeFall({p.x, p.y}, {s.x, s.y - SIT_Y_GAP}, true);
        return true;
    }
    // A bench: the sitter lands on the bench's surface where it was dropped.
    PlacePointData found = CheckPlatform({p.x, p.y + SIT_Y_GAP}, Const::LayerConst::PLATFORM,
                                         seat->GetPlatform(), false, true, 0);
    if (found.result) {
        // The probe was raised by SIT_Y_GAP and the landing is lowered by it again, so the sitting
        // height, not the node itself, meets the surface.
        FreeFall({p.x, p.y}, {found.position.x, found.position.y - SIT_Y_GAP}, true);
    } else {
        Engine::Node* m = seat->model.Get();
        const Engine::Vec3 s = m ? m->Position() : p;
        FreeFall({p.x, p.y}, {s.x, s.y - SIT_Y_GAP}, true);
    }
    return true;
}

bool CharacterItem::CheckLie() {
    Engine::Node* n = GetNode();
    if (!n) return false;
    // The loop runs over a copy, so a change to itemColls while a bed takes the character cannot
    // invalidate the iteration.
    const std::vector<ColliderData> entries = itemColls;
    for (const ColliderData& e : entries) {
        BaseItem* bed = e.item.Get();
        Engine::Collider* c = e.coll.Get();
        if (!bed || !c || !c->GetNode() || bed == this) continue;
        // A bed standing above the character does not take it.
        if (c->GetNode()->Position().y > n->Position().y) continue;
        if (!bed->CanLie()) continue;
        AttachType type;
        float angle = 0;
        switch (bed->itemData()->lieType) {
            case Const::GameConst::LIE_LEFT:
                type = AttachType::LieLeft;
                angle = LIE_LEFT_ANGLE;
                break;
            case Const::GameConst::LIE_RIGHT:
                type = AttachType::LieRight;
                angle = -LIE_LEFT_ANGLE;
                break;
            case Const::GameConst::LIE_CENTER:
                type = AttachType::LieCenter;
                break;
            default:
                // This continues the loop over the contacts, so a bed with another lie type is
                // passed over and the next one is tried.
                continue;
        }
        if (!bed->AttachItem(this, DepthType::Ahead, type, false)) continue;
        const Engine::Vec3 p = n->Position();
        Engine::Node* point = bed->GetLiePoint();
        const Engine::Vec3 to = point ? point->Position() : p;
        FreeFall({p.x, p.y}, {to.x, to.y}, true);
        if (type != AttachType::LieCenter) RotateToAngle(angle);
        return true;
    }
    return false;
}

// The order sets the priority: storage box, seat, bed, then the general drop. The first one that
// takes the character ends the search. Without a current scene, a storage box contact is passed
// over and the seat is tried.
void CharacterItem::CheckColls() {
    if (!storageBoxColls.empty()) {
        if (Items::IItemScene* scene = Items::IItemScene::Current()) {
            scene->AttachItemToLayer(this, Const::GameConst::LAYER_STORAGE_BOX);
            return;
        }
    }
    if (CheckSit()) return;
    if (CheckLie()) return;
    BaseItem::CheckColls();
}

// ---------------------------------------------------------------- touches

void CharacterItem::TouchDown(TouchEventData& data) {
    BaseItem::TouchDown(data);
    // isDrag is read after the base handling, so a drag begun there already counts. Default is
    // also the one state that wakes a sleeping face.
    if (isDrag && face) face->ChangeAnimation(Face::State::Default);
}

void CharacterItem::ResetComponentState() {
    ChangeAnimation(Anim::Idle);
}

void CharacterItem::SetComponentTriggerEnabled(bool enabled) {
    if (leftLeg) leftLeg->SetTrigerEnabled(enabled);
    if (rightLeg) rightLeg->SetTrigerEnabled(enabled);
}

void CharacterItem::ResetState() {
    BaseItem::ResetState();
    Items::IItemScene* scene = Items::IItemScene::Current();
    Engine::Node* n = GetNode();
    if (!archiveData || !scene || !n) return;
    if (archiveData->mapId != 0 && archiveData->mapId == scene->GetMapId()) {
        const Engine::Vec3 p = n->Position();
        if (parentItem) {
            // Seated, lying or carried: the carrier decides where it is. A first visit seats drawer
            // characters whose start position is only a hint; moving them there would pull them off
            // their seat while they stay attached to it.
            SetArchiveDataPosition({p.x, p.y});
        } else {
            // Nothing carries the character, so the saved map position wins over the node's; z is
            // kept because the record holds only x and y.
            n->SetPosition({archiveData->mapX, archiveData->mapY, p.z});
            SetArchiveDataPosition({archiveData->mapX, archiveData->mapY});
        }
    }
    // A character free in the place stands on the ground: one whose seat or bed is gone would
    // otherwise hang where it sat or lay.
    if (parentItem || archiveData->layer != Const::GameConst::LAYER_SCENE) return;
    // The position is read again because the map restore above may have moved the node.
    const Engine::Vec3 p = n->Position();
    const uint32_t ground = Engine::Physics2D::LayerMask(Const::LayerConst::GROUND);
    // The probe sits just under the node: at y 1.00 it tests 0.98, and ground there means no
    // correction is needed.
    if (Engine::Physics2D::OverlapPoint({p.x, p.y - 0.02f}, ground).collider.Get()) return;  // on its feet
    // The ray reaches 20 units down, so from y 1 it finds ground no lower than -19. With no hit
    // the character stays where it is.
    Engine::Hit2D hit = Engine::Physics2D::Raycast({p.x, p.y}, {0, -1}, 20, ground);
    if (!hit.collider.Get()) return;
    n->SetPosition({p.x, hit.point.y, p.z});
    SetArchiveDataPosition({p.x, hit.point.y});
}

// ---------------------------------------------------------------- frame step

void CharacterItem::LateUpdate() {
    BaseItem::LateUpdate();
    // Without a record or a face, the limbs are not stepped either; only the base step has run.
    if (!archiveData || !face) return;
    const float dt = Engine::Time::deltaTime;
    if (isPlayBlowHairAnim) {
        tempHairScale = Engine::Random::RandFloat(0.98f, 1.02f);
        tempHairAngle = Engine::Random::RandFloat(-2, 2);
        for (Hair* h : {frontHair.get(), backHair.get()}) {
            Engine::Node* hn = h->transform.Get();
            if (!hn) continue;
            // Each frame scales from the size kept at construction, so the jitter never builds up:
            // a scale of 1 stays between 0.98 and 1.02. Both hair pieces share the same random
            // values and move together.
            const Engine::Vec3 s = h->originalScale;
            hn->SetLocalScale({s.x * tempHairScale, s.y * tempHairScale, s.z * tempHairScale});
            hn->SetLocalEulerZ(tempHairAngle);
        }
    }
    blinkTime -= dt;
    // The timer is drawn anew whether or not the face accepts the blink; a sleeping face refuses
    // it.
    if (blinkTime <= 0) {
        blinkTime = Engine::Random::RandFloat(BLINK_MIN, BLINK_MAX);
        face->ChangeAnimation(Face::State::Blink);
    }
    if (isIll) {
        illTimer -= dt;
        if (illTimer <= 0) {
            // The character's flag and the face's overlay are cleared together, so the normal
            // expressions come back as soon as the timer runs out.
            isIll = false;
            face->IsIll(false);
        }
    }
    if (eatTimer > 0) eatTimer -= dt;
    // The face is stepped after the blink timer, so a blink started above already counts this
    // frame's time.
    face->Update(dt);
    leftHand->Update(dt);
    rightHand->Update(dt);
    leftLeg->Update(dt);
    rightLeg->Update(dt);
}

void CharacterItem::OnMove() {
    Engine::Node* n = GetNode();
    if (!n || !animator) return;
    const Engine::Vec3 p = n->Position();
    // The pair -100, -100 marks that no earlier position is known; the first move then only
    // records one and adds no power.
    if (!(lastMovePos.x == -100 && lastMovePos.y == -100)) {
        const float dx = lastMovePos.x - p.x;
        if (dx > MOVE_THRESHOLD) {
            animator->AddPower(CharacterAnimator::POWER_LEFT, dx - MOVE_THRESHOLD);
        } else if (dx < -MOVE_THRESHOLD) {
            animator->AddPower(CharacterAnimator::POWER_RIGHT, MOVE_THRESHOLD - dx);
        } else {
            // Vertical movement counts only while the sideways step is within the threshold. Going
            // from y 2 to 1.5 adds a downward power of 0.5; moving up adds none.
            const float dy = lastMovePos.y - p.y;
            if (dy > 0) animator->AddPower(CharacterAnimator::POWER_DOWN, dy);
        }
    }
    lastMovePos = {p.x, p.y};
}

// ---------------------------------------------------------------- saving

void CharacterItem::PackData(nlohmann::ordered_json& obj) {
    BaseItem::PackData(obj);
    if (!archiveData) return;
    Data::ItemArchiveData& r = *archiveData;
    std::optional<Engine::Vec2> here;
    Items::IItemScene* scene = Items::IItemScene::Current();
    Engine::Node* n = GetNode();
    // The live position is written only when the record belongs to the scene's current map.
    // Otherwise the stored mapX and mapY stay as they were and the codec receives an empty
    // position.
    if (scene && n && r.mapId != 0 && r.mapId == scene->GetMapId()) {
        const Engine::Vec3 p = n->Position();
        here = Engine::Vec2{p.x, p.y};
        r.mapX = p.x;
        r.mapY = p.y;
    }
    Data::ArchiveCodec::PackCharacterData(obj, r, here);
}

}  // namespace Game::Characters
