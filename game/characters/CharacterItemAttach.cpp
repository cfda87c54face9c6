// What a character holds and wears, the answers of its part triggers, eating and illness, and
// dressing with clothes and shoes.
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/physics/Physics2D.h"
#include "game/characters/CharacterItem.h"
#include "game/core/AudioConst.h"
#include "game/core/Constants.h"
#include "game/data/ItemScriptTypeConst.h"
#include "game/data/SceneModel.h"
#include "game/items/IItemScene.h"
#include "game/resources/AudioManager.h"
#include "game/resources/EffectManager.h"

namespace Game::Characters {

using Trigger = ItemComponentTrigger::Type;

namespace {
bool IsHandTake(Items::AttachType t) {
    return t == Items::AttachType::LeftHandTake || t == Items::AttachType::RightHandTake;
}

// Answers false for no item and for an item without catalogue data, so callers need not test
// either first.
bool HidesHair(const Items::BaseItem* item) {
    return item && item->itemData() && item->itemData()->hideHair;
}
}  // namespace

// ---------------------------------------------------------------- holding and wearing

bool CharacterItem::AttachItem(BaseItem* item, DepthType depthType, AttachType type, bool updatePosition) {
    // Works in two stages: the item's node is first hung on the rig part that type names, then the
    // base attach completes the link. updatePosition asks for the catalogue's offset on that part.
    // An unbuilt character, a null item or the character itself has no rig work to do and goes
    // directly to the base.
    if (!item || item == this || !head) return BaseItem::AttachItem(item, depthType, type, updatePosition);
    // The base attach refuses these; nothing may be moved before it would.
    if (item->parentItem || item->ContainsChild(this) || !item->GetNode())
        return BaseItem::AttachItem(item, depthType, type, updatePosition);
    Engine::Node* node = item->GetNode();
    const Data::ItemData* d = item->itemData();
    switch (type) {
        case AttachType::LeftHandTake:
        case AttachType::RightHandTake: {
            Hand* hand = type == AttachType::LeftHandTake ? leftHand.get() : rightHand.get();
            // Without updatePosition, a hand that is not in its Default state refuses, and it does
            // so before anything has moved. With updatePosition the hand's state is not
            // considered.
            if (!updatePosition && hand->state != Hand::State::Default) return false;
            Engine::Node* point = hand->takePoint.Get();
            if (!point) {
                Engine::Log::Warning("角色" + std::to_string(ItemId()) + "缺少TakePoint");
                return false;
            }
            // The hand claims the item before the base has agreed, so the claim is withdrawn below
            // if the base attach fails.
            hand->SetTakeItem(item);
            node->SetParent(point, true);
            // An item marked holdFlip is mirrored only in the left hand. ReleaseAttachItem makes
            // the opposite call under the same condition, so the two have to change together.
            if (d && d->holdFlip && hand->dir == Hand::Dir::Left) item->FlipHorizontal(false);
            // The holding angle is applied on every take, while the offset needs updatePosition.
            // An item without catalogue data is turned to 0 degrees.
            item->SetLocalRotation({0, 0, d ? float(d->holdAngle) : 0.0f});
            if (updatePosition && d) item->SetLocalPosition(d->holdX, d->holdY);
            break;
        }
        case AttachType::PutHead:
        case AttachType::PutFace: {
            // Face items are also parented to the head node and not to the face. CalculateHeight
            // relies on this when it adds the item's local y to the head's.
            Engine::Node* h = head->transform.Get();
            if (h) node->SetParent(h, true);
            if (HidesHair(item)) {
                frontHair->SetHairVisible(false);
                backHair->SetHairVisible(false);
            }
            if (updatePosition && d) {
                if (type == AttachType::PutHead)
                    item->SetLocalPosition(d->putHeadX, d->putHeadY);
                else
                    item->SetLocalPosition(d->putFaceX, d->putFaceY);
            }
            break;
        }
        case AttachType::PutBody:
        case AttachType::Wear: {
            // Worn clothing gets the body as parent but no offset; only PutBody items are placed
            // by the catalogue.
            if (Engine::Node* b = body->transform.Get()) node->SetParent(b, true);
            if (type == AttachType::PutBody && updatePosition && d)
                item->SetLocalPosition(d->putBodyX, d->putBodyY);
            break;
        }
        default:
            break;
    }
    const bool ok = BaseItem::AttachItem(item, depthType, type, updatePosition);
    if (!ok && IsHandTake(type)) {
        Hand* hand = type == AttachType::LeftHandTake ? leftHand.get() : rightHand.get();
        // The hand is cleared only if it still holds this very item, so another item in it is not
        // lost.
        if (hand->takeItem.Get() == item) hand->SetTakeItem(nullptr);
    }
    // The height walks childItems and looks at attachType, so it is measured after the base attach
    // and not while the node is being moved.
    if (type == AttachType::PutHead || type == AttachType::PutFace) CalculateHeight();
    return ok;
}

// Undoes AttachItem. An item that is not this character's child, or any item before the rig is
// built, is left wholly to the base.
void CharacterItem::ReleaseAttachItem(BaseItem* item) {
    if (!item || item->parentItem.Get() != this || !head) {
        BaseItem::ReleaseAttachItem(item);
        return;
    }
    // The type is copied before any base release, and the branches below decide by that copy.
    const AttachType type = item->attachType;
    if (IsHandTake(type)) {
        Hand* hand = type == AttachType::LeftHandTake ? leftHand.get() : rightHand.get();
        // The scene layer, the emptied hand, the rotation and the flip apply only while the hand
        // still holds this item. Otherwise the base release alone is done.
        if (hand->takeItem.Get() == item) {
            if (Items::IItemScene* scene = Items::IItemScene::Current())
                scene->AttachItemToLayer(item, Const::GameConst::LAYER_SCENE);
            hand->SetTakeItem(nullptr);
            // The z of the world rotation quaternion as degrees: within a degree of upright.
            if (Engine::Node* n = item->GetNode()) item->SetRotation({0, 0, n->Rotation().z});
            const Data::ItemData* d = item->itemData();
            if (d && d->holdFlip && hand->dir == Hand::Dir::Left) item->FlipHorizontal(true);
        }
        BaseItem::ReleaseAttachItem(item);
        return;
    }
    if (type == AttachType::PutHead || type == AttachType::PutFace) {
        // The order matters: an item still among the children would be found by UpdateHairVisible
        // and keep the hair hidden, and the height depends on whether the hair is showing. So
        // release comes first, then hair, then height.
        BaseItem::ReleaseAttachItem(item);
        if (HidesHair(item)) UpdateHairVisible();
        CalculateHeight();
        return;
    }
    BaseItem::ReleaseAttachItem(item);
}

// Shows the hair only when no remaining head or face item hides it. If a hat and a mask both hide
// hair, removing the hat finds the mask and returns early; removing the mask later brings the hair
// back.
void CharacterItem::UpdateHairVisible() {
    for (const auto& h : childItems) {
        BaseItem* c = h.Get();
        if (c && (c->attachType == AttachType::PutHead || c->attachType == AttachType::PutFace) &&
            HidesHair(c))
            return;
    }
    frontHair->SetHairVisible(true);
    backHair->SetHairVisible(true);
}

// A sleeping character accepts nothing on head, face or body. Without a face there is no sleep to
// test, so these three queries answer true.
bool CharacterItem::CanPutHead() {
    return !face || !face->IsSleep();
}
bool CharacterItem::CanPutFace() {
    return !face || !face->IsSleep();
}
bool CharacterItem::CanPutBody() {
    return !face || !face->IsSleep();
}

// ---------------------------------------------------------------- part triggers

void CharacterItem::OnComponentEnterTrigger(BaseItem* item, ItemComponentTrigger* trigger) {
    // The item the character is itself attached to is ignored, so a seat or bed it rests on does
    // not count as something offered to it.
    if (!item || !trigger || !face || item == parentItem.Get()) return;
    switch (trigger->type) {
        case Trigger::Mouth:
            if (item->CanEat() && !face->IsSleep()) {
                // The face leaves its current expression for Default before the mouth opens. The
                // exit handler later closes the mouth only if it is still Open.
                face->ChangeAnimation(Face::State::Default);
                face->ChangeMouthState(Face::MouthState::Open);
            }
            break;
        case Trigger::LeftHand:
        case Trigger::RightHand: {
            Hand* hand = trigger->type == Trigger::LeftHand ? leftHand.get() : rightHand.get();
            const Data::ItemData* d = item->itemData();
            // A free hand remembers the first holdable item that touches it. Later ones are
            // ignored until that target is cleared, and a sleeping character reaches for nothing.
            if (d && d->canHold && !hand->targetItem && hand->state == Hand::State::Default &&
                !face->IsSleep())
                hand->targetItem = item;
            break;
        }
        case Trigger::LeftLeg:
        case Trigger::RightLeg:
            // Seats count only during a drag and outside isInSBArea. Contact at one leg is
            // registered with both, and the exit handler removes it from both in the same way.
            if (isDrag && !isInSBArea && item->CanSit()) {
                leftLeg->AddTargetItem(item);
                rightLeg->AddTargetItem(item);
            }
            break;
        default:
            break;
    }
}

void CharacterItem::OnComponentExitTrigger(BaseItem* item, ItemComponentTrigger* trigger) {
    if (!item || !trigger || !face) return;
    // Whichever part reports the exit, both hands are checked. The comparison leaves a hand alone
    // if its target is a different item.
    for (Hand* hand : {leftHand.get(), rightHand.get()})
        if (hand->targetItem.Get() == item) hand->targetItem.Reset();
    switch (trigger->type) {
        case Trigger::Mouth:
            if (item->CanEat() && !face->IsSleep() && face->mouthState == Face::MouthState::Open)
                face->ChangeMouthState(Face::MouthState::Normal);
            break;
        case Trigger::LeftLeg:
        case Trigger::RightLeg:
            leftLeg->RemoveTargetItem(item);
            rightLeg->RemoveTargetItem(item);
            break;
        default:
            break;
    }
}

// Tries to attach the item to the touched part and returns the node it now hangs under; nullptr
// means it was not taken. Passing false for updatePosition keeps the catalogue offset out and
// makes an occupied hand refuse. For the face the answer is the head node, matching the parent set
// in AttachItem.
Engine::Node* CharacterItem::OnComponentAttachItemTrigger(BaseItem* item, ItemComponentTrigger* trigger) {
    if (!item || !trigger || !face || face->IsSleep()) return nullptr;
    switch (trigger->type) {
        case Trigger::LeftHand:
            return AttachItem(item, DepthType::Front, AttachType::LeftHandTake, false)
                       ? leftHand->takePoint.Get()
                       : nullptr;
        case Trigger::RightHand:
            return AttachItem(item, DepthType::Front, AttachType::RightHandTake, false)
                       ? rightHand->takePoint.Get()
                       : nullptr;
        case Trigger::Head:
            return AttachItem(item, DepthType::Front, AttachType::PutHead, false) ? head->transform.Get()
                                                                                  : nullptr;
        case Trigger::Face:
            return AttachItem(item, DepthType::Front, AttachType::PutFace, false) ? head->transform.Get()
                                                                                  : nullptr;
        case Trigger::Body:
            return AttachItem(item, DepthType::Front, AttachType::PutBody, false) ? body->transform.Get()
                                                                                  : nullptr;
        default:
            return nullptr;
    }
}

// ---------------------------------------------------------------- eating

bool CharacterItem::IsFaceSleeping() const {
    return face && face->IsSleep();
}

// Each food adds 5 seconds of fullness, and reaching 15 brings 30 seconds of illness. Starting
// from 9 the timer becomes 14 and nothing happens; from 10 it becomes 15 and the character falls
// ill. Eating while ill leaves fullness alone and lengthens the illness, for instance from 30 to
// 35 seconds.
void CharacterItem::EatThings() {
    if (isIll) {
        illTimer += EAT_TIME_PER_FOOD;
    } else {
        eatTimer += EAT_TIME_PER_FOOD;
        if (eatTimer >= EAT_ILL_LIMIT) {
            // Fullness restarts at zero, so meals from before the illness do not count towards the
            // next one.
            eatTimer = 0;
            if (face) face->IsIll(true);
            illTimer = ILL_TIME;
            isIll = true;
        }
    }
    if (face) face->ChangeAnimation(Face::State::Eat);
    Resources::AudioManager::Instance().PlaySound(Const::AudioConst::EAT, 0);
}

// ---------------------------------------------------------------- dressing

void CharacterItem::ShowDressEffects(Engine::Vec3 explodeOffset, Engine::Vec3 blinkOffset) {
    Resources::AudioManager::Instance().PlaySound(Const::AudioConst::EXPLODE, 0);
    Engine::Node* n = GetNode();
    const Engine::Vec3 p = n ? n->Position() : Engine::Vec3{};
    auto& effects = Resources::EffectManager::Instance();
    const std::string prefix = Const::PathConst::EFFECT;
    effects.ShowEffect(prefix + Const::EffectConst::EXPLODE_1,
                       {p.x + explodeOffset.x, p.y + explodeOffset.y, p.z + explodeOffset.z}, 1.0f);
    effects.ShowEffect(prefix + Const::EffectConst::BLINK_1,
                       {p.x + blinkOffset.x, p.y + blinkOffset.y, p.z + blinkOffset.z}, 3.0f);
}

// Turns a worn id back into a loose item. catalogueField 0 means tops, 1 pants and any other value
// shoes. An id without a catalogue entry produces nothing, so a bare body part drops no piece. It
// has to run before the new look is set, because the callers pass the id still stored on the
// parts.
void CharacterItem::TakeOffPiece(int catalogueField, int currentId, Engine::Vec2 at, Engine::Vec3 dropFrom) {
    auto& model = Data::SceneModel::Instance();
    std::shared_ptr<Data::ItemData> data = catalogueField == 0   ? model.GetItemDataByTopsId(currentId)
                                           : catalogueField == 1 ? model.GetItemDataByPantsId(currentId)
                                                                 : model.GetItemDataByShoesId(currentId);
    Items::IItemScene* scene = Items::IItemScene::Current();
    if (!data || !scene) return;
    BaseItem* made = scene->CreateItem(data->id, at, Const::GameConst::LAYER_SCENE);
    if (!made) return;
    // The new item takes over the icon shown on the body, so the top keeps its print. ChangeTops
    // therefore calls this before InitTopsIcon replaces that icon.
    if (catalogueField == 0 && made->archiveData && body) made->archiveData->topsIconId = body->topsIconId;
    // The rig's origin is at the feet, so a point below the character lies inside the floor: the
    // ground is searched from where the piece appears when that point is in the ground.
    const uint32_t ground = Engine::Physics2D::LayerMask(Const::LayerConst::GROUND);
    if (Engine::Physics2D::OverlapPoint({dropFrom.x, dropFrom.y}, ground).collider.Get())
        dropFrom = {at.x, at.y, dropFrom.z};
    made->DropDown(dropFrom, false);
}

// Removes the old top, sets the new look from the item's data, then keeps the item itself as a
// worn child. It answers true even when there is nothing it can do.
bool CharacterItem::ChangeTops(BaseItem* tops) {
    Engine::Node* n = GetNode();
    if (!tops || !n || !body) return true;
    const Engine::Vec3 p = n->Position();
    const Engine::Vec3 dropFrom{p.x, p.y - 0.48f, p.z};
    // A top put on by this method is still a child item and is dropped as it is. A top known only
    // by its id has no such item and has to be made by TakeOffPiece.
    BaseItem* worn = nullptr;
    for (const auto& h : childItems)
        if (BaseItem* c = h.Get(); c && c != tops && c->attachType == AttachType::Wear &&
                                   c->ScriptType() == Data::ItemScriptTypeConst::CLOTHING)
            worn = c;
    if (worn) {
        // With the character at y 0 the old top is placed at 0.852 and dropped from -0.48, or from
        // 0.852 if the lower point lies in the ground.
        worn->SetPosition(p.x, p.y + SIT_Y_GAP);
        ReleaseAttachItem(worn);
        const uint32_t ground = Engine::Physics2D::LayerMask(Const::LayerConst::GROUND);
        const bool inGround =
            Engine::Physics2D::OverlapPoint({dropFrom.x, dropFrom.y}, ground).collider.Get();
        worn->DropDown(inGround ? Engine::Vec3{p.x, p.y + SIT_Y_GAP, p.z} : dropFrom, false);
    } else {
        TakeOffPiece(0, body->topsId, {p.x, p.y + SIT_Y_GAP}, dropFrom);
    }
    const Data::ItemData* d = tops->itemData();
    const int topsId = d ? d->topsId : 0;
    // These two tops also take off pants and shoes, which drop as items of their own.
    // ChangePants(0) does not touch the shoes, hence the second call.
    if (topsId == 34 || topsId == 66) {
        ChangePants(0);
        ChangeShoes(0);
    }
    InitTops(topsId);
    InitTopsIcon(tops->archiveData ? tops->archiveData->topsIconId : 0);
    // Attaching as Wear is what lets the next ChangeTops find this item among the children.
    AttachItem(tops, DepthType::Front, AttachType::Wear, false);
    ShowDressEffects({0, 1.2f, -0.003f}, {0, 1, -0.003f});
    return true;
}

// Gets an id and not an item, so the old pants are always rebuilt from the catalogue. That happens
// before InitPants overwrites pantsId.
bool CharacterItem::ChangePants(int id) {
    Engine::Node* n = GetNode();
    if (!n || !body) return true;
    const Engine::Vec3 p = n->Position();
    TakeOffPiece(1, body->pantsId, {p.x, p.y + SIT_Y_GAP}, {p.x, p.y - 0.4f, p.z});
    // With these ids the shoes come off as well, as a separate drop with its own effects.
    if (id == 16 || id == 34 || id == 35 || id == 36 || id == 37) ChangeShoes(0);
    InitPants(id);
    ShowDressEffects({0, 0.4f, -0.003f}, {0, 0.4f, -0.003f});
    return true;
}

bool CharacterItem::ChangeShoes(int id) {
    Engine::Node* n = GetNode();
    if (!n || !leftLeg) return true;
    const Engine::Vec3 p = n->Position();
    // The left leg's id speaks for both feet, since InitShoes gives them the same one. Shoes
    // appear at the character's own y, not 0.852 above it: at y 0 they drop from -0.5, or from 0
    // if that point is in the ground.
    TakeOffPiece(2, leftLeg->shoesId, {p.x, p.y}, {p.x, p.y - 0.5f, p.z});
    InitShoes(id);
    ShowDressEffects({0, 0.6f, -0.003f}, {0, 0.2f, -0.003f});
    return true;
}

}  // namespace Game::Characters
