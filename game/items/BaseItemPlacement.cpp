// Drop resolution and placement: the overlap lists gathered while an item is dragged, their order,
// the decision where a released item ends up, placement questions and floating in water.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics2D.h"
#include "engine/tween/Tweens.h"
#include "game/core/AudioConst.h"
#include "game/core/BaseEvent.h"
#include "game/core/Constants.h"
#include "game/core/EventObject.h"
#include "game/core/GameEvent.h"
#include "game/data/ItemScriptTypeConst.h"
#include "game/items/BaseItem.h"
#include "game/items/ICharacterItem.h"
#include "game/items/IItemScene.h"
#include "game/items/IPartTrigger.h"
#include "game/resources/AudioManager.h"
#include "game/resources/EffectManager.h"

namespace Game::Items {

using Const::LayerConst;
using Data::ItemScriptTypeConst;

namespace {
// Both depths are fractions of the item's height at its placing angle; CalculateFloatData applies
// them.
constexpr float FLOAT_UNDER_WATER_DEPTH = 1.1f;
constexpr float FLOAT_IN_WATER_DEPTH = 0.4f;
constexpr float FLOAT_AMPLITUDE = 0.1f;
constexpr float PI = 3.1415927f;
constexpr float SURFACE_RAY_LENGTH = 20.0f;
constexpr float POINT_PROBE_LENGTH = 15.0f;
constexpr float SWALLOW_TIME = 0.35f;
constexpr float SWALLOW_JUMP_HEIGHT = 0.6f;

IPartTrigger* PartTriggerOf(Engine::Component* c) {
    return dynamic_cast<IPartTrigger*>(c);
}

Engine::Component* FindPartTrigger(const Engine::Node* node) {
    if (!node) return nullptr;
    // Takes the first component that implements the interface, passing over those already waiting
    // to be destroyed.
    for (Engine::Component* c : node->Components())
        if (!c->IsDestroyPending() && PartTriggerOf(c)) return c;
    return nullptr;
}

float ColliderZ(const ColliderData& d) {
    Engine::Collider* c = d.coll.Get();
    return c && c->GetNode() ? c->GetNode()->Position().z : 0.0f;
}
}  // namespace

// ---------------------------------------------------------------- overlap lists

void BaseItem::OnTriggerEnter(Engine::Collider* other) {
    // Overlaps are gathered only during a drag. The layer of the other node decides the list, and
    // each list has its own idea of a duplicate: one entry per item, per platform collider, per
    // part trigger or per storage box.
    if (!isDrag || !other) return;
    Engine::Node* node = other->GetNode();
    if (!node) return;
    switch (node->Layer()) {
        case LayerConst::ITEM: {
            // The collider sits on a direct child of its item. A second collider of an item
            // already listed adds nothing.
            BaseItem* owner = Of(node->Parent());
            if (!owner || ContainerItemColl(owner, nullptr, nullptr, itemColls)) return;
            itemColls.emplace_back(other, owner);
            OnItemTriggerEnter(itemColls.back());
            break;
        }
        case LayerConst::PLATFORM_CHECK_AREA: {
            // A check area hangs two levels below its item. Entries are told apart by collider
            // here, so one item can be listed with several areas.
            BaseItem* owner = Of(node->Parent() ? node->Parent()->Parent() : nullptr);
            if (!owner || ContainerItemColl(nullptr, nullptr, other, platformColls)) return;
            platformColls.emplace_back(other, owner);
            OnPlatformCheckAreaTriggerEnter(platformColls.back());
            break;
        }
        case LayerConst::ITEM_COMPONENT: {
            Engine::Component* trigger = FindPartTrigger(node);
            if (!trigger || ContainerItemColl(nullptr, trigger, nullptr, itemCompColls)) return;
            itemCompColls.emplace_back(other, trigger);
            // A copy, so the data passed on stays valid even if ItemEnter leads to a change of
            // itemCompColls, which could move or remove the stored entry.
            ColliderData data = itemCompColls.back();
            PartTriggerOf(trigger)->ItemEnter(this);
            OnItemCompTriggerEnter(data);
            break;
        }
        case LayerConst::STORAGE_BOX:
            if (ScriptType() != ItemScriptTypeConst::CHARACTER) return;
            if (std::none_of(storageBoxColls.begin(), storageBoxColls.end(),
                             [other](const auto& h) { return h.Get() == other; }))
                storageBoxColls.emplace_back(other);
            break;
        default:
            break;
    }
}

void BaseItem::OnTriggerExit(Engine::Collider* other) {
    // Exits after the drag has ended are ignored as well, so the lists keep their entries for the
    // drop decision until ClearColls empties them.
    if (!isDrag || !other) return;
    Engine::Node* node = other->GetNode();
    if (!node) return;
    switch (node->Layer()) {
        case LayerConst::ITEM: {
            // Removal goes by collider. If that collider was never recorded, an empty entry comes
            // back and no callback runs.
            ColliderData d = RemoveColl(itemColls, other);
            if (d.coll) OnItemTriggerExit(d);
            break;
        }
        case LayerConst::PLATFORM_CHECK_AREA: {
            ColliderData d = RemoveColl(platformColls, other);
            if (d.coll) OnPlatformCheckAreaTriggerExit(d);
            break;
        }
        case LayerConst::ITEM_COMPONENT: {
            ColliderData d = RemoveColl(itemCompColls, other);
            if (!d.coll) break;
            // The trigger may have been destroyed since it was recorded; the cast of a null
            // pointer then gives null and ItemExit is skipped.
            if (IPartTrigger* t = PartTriggerOf(d.trigger.Get())) t->ItemExit(this);
            OnItemCompTriggerExit(d);
            break;
        }
        case LayerConst::STORAGE_BOX:
            // Handles whose collider no longer exists are dropped in the same sweep.
            storageBoxColls.erase(std::remove_if(storageBoxColls.begin(), storageBoxColls.end(),
                                                 [other](const auto& h) { return h.Get() == other || !h; }),
                                  storageBoxColls.end());
            break;
        default:
            break;
    }
}

ColliderData BaseItem::RemoveColl(std::vector<ColliderData>& list, const Engine::Collider* collider) {
    // Returns the removed entry so the caller can still report it, or an empty one when nothing
    // matched. The check for a null collider keeps it from matching an entry whose own collider is
    // gone.
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->coll.Get() == collider && collider) {
            // Copied before the erase, which invalidates the iterator.
            ColliderData d = *it;
            list.erase(it);
            return d;
        }
    return {};
}

bool BaseItem::ContainerItemColl(const BaseItem* item, const Engine::Component* trigger,
                                 const Engine::Collider* collider, const std::vector<ColliderData>& list) {
    // Compares by one key only: the item if given, else the trigger if given, else the collider.
    // Callers pass null for the keys they do not want used.
    for (const ColliderData& d : list) {
        if (item) {
            if (d.item.Get() == item) return true;
        } else if (trigger) {
            if (d.trigger.Get() == trigger) return true;
        } else if (d.coll.Get() == collider) {
            return true;
        }
    }
    return false;
}

void BaseItem::ClearColls() {
    itemColls.clear();
    platformColls.clear();
    storageBoxColls.clear();
    std::vector<ColliderData> comps;
    // The list is emptied before any ItemExit runs, so a callback that touches itemCompColls
    // cannot disturb the loop. Part triggers are the only ones told about the clearing.
    comps.swap(itemCompColls);
    for (const ColliderData& d : comps)
        if (IPartTrigger* t = PartTriggerOf(d.trigger.Get())) t->ItemExit(this);
}

bool BaseItem::CollNeedFront(const BaseItem* item) const {
    return item && item->itemData() && item->itemData()->collForceFront;
}

void BaseItem::SortCollList(std::vector<ColliderData>& list) {
    // Bubble sort that carries the smallest entry to the front on each pass: items with
    // collForceFront first, then the others by rising z. For z values 0.3, 0.1 and a forced 0.5
    // the result is the forced one, 0.1, 0.3. The signed count lets an empty list skip the loops.
    const int count = int(list.size());
    for (int i = 0; i <= count - 2; ++i)
        for (int j = count - 2; j >= i; --j) {
            ColliderData& a = list[size_t(j)];
            ColliderData& b = list[size_t(j) + 1];
            BaseItem* ai = a.item.Get();
            BaseItem* bi = b.item.Get();
            // A pair with a missing collider or item is not compared, so such an entry keeps its
            // place and nothing moves past it.
            if (!a.coll || !b.coll || !ai || !bi) continue;
            // A forced entry in front stays there, which also keeps two forced entries in their
            // existing order.
            if (CollNeedFront(ai)) continue;
            if (CollNeedFront(bi) || ColliderZ(a) > ColliderZ(b)) std::swap(a, b);
        }
}

// ---------------------------------------------------------------- drop decision

bool BaseItem::CheckCompose() {
    // Merges this item with an overlapped one when a recipe names both ids, in either order.
    // Neither may carry children, and the other one must be in the ground. True means the drop is
    // settled.
    const Data::ItemData* d = itemData();
    if (!d || !d->composeData || !childItems.empty()) return false;
    // Works on a copy, since creating and removing items below can change the overlap list.
    const std::vector<ColliderData> entries = itemColls;
    for (const ColliderData& e : entries) {
        BaseItem* other = e.item.Get();
        if (!other || !other->itemData() || !other->IsParentInGround() || !other->childItems.empty())
            continue;
        const int otherId = other->ItemId();
        for (const Data::ComposeData& r : *d->composeData) {
            if (!((r.id1 == d->id && r.id2 == otherId) || (r.id2 == d->id && r.id1 == otherId))) continue;
            IItemScene* scene = IItemScene::Current();
            Engine::Node* on = other->GetNode();
            const Engine::Vec3 at = on ? on->Position() : Engine::Vec3{};
            BaseItem* made =
                scene ? scene->CreateItem(r.id3, {at.x, at.y}, Const::GameConst::LAYER_SCENE) : nullptr;
            // The drop ends here either way: a recipe that cannot be made leaves both items as they are.
            if (!made) return true;
            // Both indices are read before the first event, because its handling may already take
            // an item away.
            const int32_t ownIndex = Index();
            const int32_t otherIndex = other->Index();
            Core::GlobalEventSystem::Fire(
                Core::BaseEvent(Core::GameEvent::REMOVE_ITEM, Core::EventPayload(ownIndex)));
            Core::GlobalEventSystem::Fire(
                Core::BaseEvent(Core::GameEvent::REMOVE_ITEM, Core::EventPayload(otherIndex)));
            Resources::AudioManager::Instance().PlaySound(Const::AudioConst::EXPLODE, 0);
            Engine::Vec3 p = made->GetNode() ? made->GetNode()->Position() : at;
            const Engine::Vec3 fx{p.x, p.y + 0.4f, p.z - 0.0003f};
            auto& effects = Resources::EffectManager::Instance();
            effects.ShowEffect(std::string(Const::PathConst::EFFECT) + Const::EffectConst::EXPLODE_1, fx,
                               1.0f);
            effects.ShowEffect(std::string(Const::PathConst::EFFECT) + Const::EffectConst::BLINK_1, fx, 3.0f);
            return true;
        }
    }
    return false;
}

bool BaseItem::CheckPartColls() {
    const Data::ItemData* d = itemData();
    if (!d) return false;
    // The attach callbacks re-parent this item and may end overlaps, so walk a copy.
    const std::vector<ColliderData> entries = itemCompColls;
    // One row per wearable place: whether the item data allows it, the trigger type it needs, the
    // question put to the trigger's owner and the local offset to slide to.
    struct Wear {
        bool allowed;
        PartTriggerType type;
        bool (BaseItem::*accepts)();
        Engine::Vec2 at;
    };
    const Wear wears[] = {
        {d->canPutHead, PartTriggerType::Head, &BaseItem::CanPutHead, {d->putHeadX, d->putHeadY}},
        {d->canPutFace, PartTriggerType::Face, &BaseItem::CanPutFace, {d->putFaceX, d->putFaceY}},
        {d->canPutBody, PartTriggerType::Body, &BaseItem::CanPutBody, {d->putBodyX, d->putBodyY}},
    };
    // Rows are tried in the order head, face, body, each against all overlaps. A head that accepts
    // therefore wins over a face listed earlier, and hands are tried only when no row fits.
    for (const Wear& w : wears) {
        if (!w.allowed) continue;
        for (const ColliderData& e : entries) {
            IPartTrigger* t = PartTriggerOf(e.trigger.Get());
            if (!t || t->TriggerType() != w.type || !t->HasAttachCallback()) continue;
            BaseItem* owner = t->Owner();
            if (!owner || !(owner->*w.accepts)()) continue;
            Engine::Node* to = t->AttachItem(this);
            moveToTrans = to;
            // A null node means the trigger did not take the item, so the search goes on.
            // moveToTrans then holds null until another trigger answers.
            if (!to) continue;
            MoveToLocalPosition(w.at);
            return true;
        }
    }
    // Holding needs no consent from the owner as wearing does; either hand will do, and the first
    // that attaches the item wins.
    if (d->canHold) {
        for (const ColliderData& e : entries) {
            IPartTrigger* t = PartTriggerOf(e.trigger.Get());
            if (!t || !t->HasAttachCallback()) continue;
            if (t->TriggerType() != PartTriggerType::LeftHand &&
                t->TriggerType() != PartTriggerType::RightHand)
                continue;
            if (ContainsChild(t->Owner())) continue;  // never into the hand of something it carries
            Engine::Node* to = t->AttachItem(this);
            moveToTrans = to;
            if (!to) continue;
            MoveToLocalPosition({d->holdX, d->holdY});
            return true;
        }
    }
    return false;
}

bool BaseItem::CheckEat() {
    if (!CanEat()) return false;
    // The range is a temporary copy that lives as long as the loop, so changes to itemCompColls
    // during it do no harm.
    for (const ColliderData& e : std::vector<ColliderData>(itemCompColls)) {
        IPartTrigger* t = PartTriggerOf(e.trigger.Get());
        if (!t || t->TriggerType() != PartTriggerType::Mouth) continue;
        BaseItem* owner = t->Owner();
        if (!owner || owner->ScriptType() != ItemScriptTypeConst::CHARACTER) continue;
        auto* character = dynamic_cast<ICharacterItem*>(owner);
        // A sleeping face does not eat, but another mouth further down the list still may.
        if (character && character->IsFaceSleeping()) continue;
        if (character) character->EatThings();
        // The item does not delete itself; it asks for its removal by index through the event
        // system.
        Core::GlobalEventSystem::Fire(
            Core::BaseEvent(Core::GameEvent::REMOVE_ITEM, Core::EventPayload(Index())));
        return true;
    }
    return false;
}

bool BaseItem::CheckSwallow() {
    const Data::ItemData* d = itemData();
    // Characters are never swallowed, whatever their canDestroy flag says.
    if (!d || !d->canDestroy || d->type == Const::ItemTypeConst::CHARACTER) return false;
    for (const ColliderData& e : std::vector<ColliderData>(itemColls)) {
        BaseItem* owner = e.item.Get();
        if (!owner || owner == this || !owner->CanDestroyItem(this)) continue;
        // From here the drop is decided: the item is marked and handed to its new owner first, and
        // the animation only delays the removal.
        isDestroy = true;
        SetColliderEnabled(true);
        owner->AttachItem(this, DepthType::Front, AttachType::Place, false);
        Engine::Node* n = GetNode();
        if (!n) return true;
        Engine::Node* point = owner->GetDestroyPoint();
        Engine::Vec3 to = point ? point->Position() : owner->GetNode()->Position();
        to.z -= 0.001f;
        // Shrinking and jumping share one duration, so the item is at its smallest when it reaches
        // the destroy point.
        Engine::Tweens::ScaleTo(n, {0.2f, 0.2f, 1}, SWALLOW_TIME);
        // The bin may be gone when the jump ends 0.35 seconds later, so it is held by a handle and
        // only shaken if it still exists. The index is captured by value, and the removal is sent
        // in both cases.
        Engine::Handle<BaseItem> bin(owner);
        const int32_t index = Index();
        Engine::Tweens::JumpTo(
            n, to, SWALLOW_JUMP_HEIGHT, 1, SWALLOW_TIME, Engine::Ease::OutQuad, [bin, index]() {
                if (BaseItem* b = bin.Get()) b->PlayDestroyShakeAnim();
                Core::GlobalEventSystem::Fire(
                    Core::BaseEvent(Core::GameEvent::REMOVE_ITEM, Core::EventPayload(index)));
            });
        return true;
    }
    return false;
}

void BaseItem::CheckColls() {
    // The order is the priority of the drop: worn or held, eaten, merged, script rule, platform,
    // water, swallowed, and last the ground. The first check that answers true ends it, so moving
    // a line changes where an item with several overlaps ends up. CanPlacePlatform guards
    // platforms only, not water.
    if (CheckPartColls()) return;
    if (CheckEat()) return;
    if (CheckCompose()) return;
    if (ScriptCheckColls()) return;
    if (CanPlacePlatform() && CheckPlatforms(platformColls)) return;
    if (CheckWater(platformColls)) return;
    if (CheckSwallow()) return;
    Engine::Node* n = GetNode();
    if (!n || !archiveData) return;
    const Engine::Vec3 p = n->Position();
    const float angle = float(itemData()->normalAngle);
    // Nothing took the item, so look for ground in all check directions, with the angle the item
    // has when it stands alone.
    PlacePointData found = CheckPlatform({p.x, p.y}, LayerConst::GROUND, nullptr, false, true, angle);
    if (found.result) {
        FreeFall({p.x, p.y}, found.position, true);
    } else {
        Engine::Log::Warning("物品未找到可以放置的地表" + std::to_string(ItemId()));
        // Without ground the item stays where it was released, and that point is saved. Either way
        // it joins the scene layer below.
        SetArchiveDataPosition({p.x, p.y});
    }
    if (IItemScene* scene = IItemScene::Current())
        scene->AttachItemToLayer(this, Const::GameConst::LAYER_SCENE);
}

bool BaseItem::CheckPlatforms(const std::vector<ColliderData>& list) {
    const std::vector<ColliderData> entries = list;  // attaching may change the lists
    for (const ColliderData& e : entries) {
        BaseItem* p = e.item.Get();
        Engine::Collider* c = e.coll.Get();
        if (!p || !c || !p->itemData()) continue;
        if (!p->CanAttatchItem() || !CanPlaceOnPlatform(p)) continue;
        const Data::ItemData& pd = *p->itemData();
        // Platforms without a fixed point take the item wherever a surface is found. A
        // checkDirType of 0 limits that search to directions that do not go up.
        if (pd.placeAttachType != Const::GameConst::ATTACH_TYPE_POINT) {
            if (PlaceOnPlatform(p, c->GetNode(), false, pd.checkDirType == 0)) return true;
            continue;
        }
        // For a fixed point only the platform's consent is asked, since the point itself is the
        // target and no surface has to be found.
        if (!p->CanPlacePoint() || !PlaceOnPlatform(p, c->GetNode(), true, false)) continue;
        if (!p->AttachItem(this, DepthType(pd.placeSortType), AttachType::PlacePoint, false)) continue;
        Engine::Node* n = GetNode();
        Engine::Node* point = p->GetPlacePoint();
        // The item is already attached by now, so the answer is true even when there is no point
        // to fall to.
        if (!n || !point) return true;
        Engine::Vec3 from = n->Position();
        Engine::Vec3 to = point->Position();
        if (pd.type == Const::ItemTypeConst::COAT_HANGER) to.y += COAT_HANGER_Y;
        FreeFall({from.x, from.y}, {to.x, to.y}, true);
        return true;
    }
    return false;
}

bool BaseItem::PlaceOnPlatform(BaseItem* platform, Engine::Node* platformTrans, bool onlyCheckPlace,
                               bool onlyCheckDown) {
    if (!platform) return false;
    // With onlyCheckPlace the platform's consent is the whole answer: nothing moves, nothing is
    // attached and onlyCheckDown has no effect.
    const bool accepted = platform->CanPlaceItem(this);
    if (!accepted || onlyCheckPlace) return accepted;
    Engine::Node* n = GetNode();
    if (!n) return false;
    const float angle = CalculatePlaceAngle(platform);
    const Engine::Vec3 p = n->Position();
    // Only surfaces directly below platformTrans in the node tree count, so a neighbouring
    // platform hit by the same ray is passed over.
    PlacePointData found =
        CheckPlatform({p.x, p.y}, LayerConst::PLATFORM, platformTrans, onlyCheckDown, true, angle);
    if (!found.result) return false;
    FreeFall({p.x, p.y}, found.position, true);
    const int sortType = platform->itemData() ? platform->itemData()->placeSortType : 0;
    platform->AttachItem(this, DepthType(sortType), AttachType::Place, false);
    return true;
}

PlacePointData BaseItem::CheckPlatform(Engine::Vec2 startPoint, int layer, const Engine::Node* parent,
                                       bool onlyCheckDown, bool calPlacePoint, float placeAngle) {
    // Casts rays in the order of checkDirs and returns the first surface that accepts the item.
    // Each collider is examined once, at its first hit, even if later rays meet it again.
    std::vector<const Engine::Collider*> seen;
    for (const Engine::Vec2& dir : checkDirs) {
        // Skips rays that point up; level ones are still cast.
        if (onlyCheckDown && dir.y > 0) continue;
        auto hits = Engine::Physics2D::RaycastAll(startPoint, dir, SURFACE_RAY_LENGTH,
                                                  Engine::Physics2D::LayerMask(layer));
        for (const Engine::Hit2D& hit : hits) {
            Engine::Collider* c = hit.collider.Get();
            if (!c || std::find(seen.begin(), seen.end(), c) != seen.end()) continue;
            seen.push_back(c);
            if (parent && c->GetNode()->Parent() != parent) continue;
            PlacePointData p = GetPlacePoint(hit.point, c, layer, calPlacePoint, placeAngle);
            if (p.result) return p;
        }
    }
    return {false, {0, 0}};
}

PlacePointData BaseItem::GetPlacePoint(Engine::Vec2 hitPoint, Engine::Collider* hitCollider, int layer,
                                       bool calculatePoint, float placeAngle) {
    // Decides which edges of the surface the item has to respect. Platforms use both; ground goes
    // by the ending of its node name, and ground without such an ending takes the hit point as it
    // is.
    auto* box =
        hitCollider && hitCollider->IsBox() ? static_cast<Engine::BoxCollider*>(hitCollider) : nullptr;
    if (calculatePoint && coll && box) {
        if (layer != LayerConst::GROUND) return CalculatePlacePoint(hitPoint, box, true, true, placeAngle);
        const std::string& name = box->GetNode()->Name();
        // The endings do not overlap: a name ending in "_LR" matches neither "_L" nor "_R", so the
        // order of the tests does not matter.
        auto endsWith = [&name](const char* s) {
            const size_t n = std::strlen(s);
            return name.size() >= n && name.compare(name.size() - n, n, s) == 0;
        };
        if (endsWith("_L")) return CalculatePlacePoint(hitPoint, box, true, false, placeAngle);
        if (endsWith("_R")) return CalculatePlacePoint(hitPoint, box, false, true, placeAngle);
        if (endsWith("_LR")) return CalculatePlacePoint(hitPoint, box, true, true, placeAngle);
    }
    return {true, hitPoint};
}

PlacePointData BaseItem::CalculatePlacePoint(Engine::Vec2 point, Engine::BoxCollider* surface, bool checkLeft,
                                             bool checkRight, float placeAngle) {
    Engine::BoxCollider* own = coll.Get();
    Engine::Node* n = GetNode();
    const Data::ItemData* d = itemData();
    // With nothing to measure, the hit point is accepted unchanged.
    if (!own || !n || !d || !surface) return {true, point};
    const Engine::Vec3 cs = own->GetNode()->LossyScale();
    const Engine::Vec3 ls = n->LocalScale();
    // Replaces the node's current local scale with the scale from the item data. The absolute
    // value keeps mirrored items from getting a negative width.
    const float sx = ls.x != 0 ? std::fabs(cs.x * d->scale / ls.x) : 0.0f;
    const float sy = ls.y != 0 ? std::fabs(cs.y * d->scale / ls.y) : 0.0f;
    const float W = sx * own->Size().x;
    Engine::Node* sn = surface->GetNode();
    const Engine::Vec3 ss = sn->LossyScale();
    const float P = std::fabs(surface->Size().x * ss.x);
    // The surface's left end, as a position: it may lie left of the world origin.
    const float L = sn->Position().x - P / 2 + surface->Offset().x * ss.x;
    // A surface narrower than the upright item is refused, whatever the angle, and CheckPlatform
    // goes on to the next hit.
    if (P < W) return {false, point};
    float w, left;
    // A turned item takes up its collider's height along the surface, centred on the point. That
    // needs a surface at least as wide as the collider's y size; otherwise the item is measured
    // upright and forceStand records it.
    if (placeAngle != 0 && P >= own->Size().y) {
        w = sy * own->Size().y;
        left = point.x - w / 2;
    } else {
        Engine::Node* m = model.Get();
        w = W;
        // Collider offset and model shift move the real left edge away from the item's position,
        // so both are added in.
        left = point.x - W / 2 + sx * own->Offset().x + sx * (m ? m->LocalPosition().x : 0.0f);
        forceStand = true;
    }
    const float right = left + w;
    float x = point.x;
    // Shifts x just far enough to bring the item inside. With a surface from 0 to 4 and a centred
    // width of 2, a point at 0.5 moves to 1, and one at 3.8 moves to 3. An edge that is not
    // checked may stick out.
    if (left < L && checkLeft)
        x = point.x + (L - left);
    else if (right > L + P && checkRight)
        x = point.x - (right - (L + P));
    else
        return {true, point};
    return {true, {x, point.y}};
}

bool BaseItem::CheckWater(const std::vector<ColliderData>& list) {
    // Finds a water surface among the overlapped platforms and starts the fall to the floating
    // position under it.
    const std::vector<ColliderData> entries = list;
    for (const ColliderData& e : entries) {
        BaseItem* w = e.item.Get();
        Engine::Collider* c = e.coll.Get();
        if (!w || !c || w->ScriptType() != ItemScriptTypeConst::WATER) continue;
        Engine::Node* n = GetNode();
        if (!n) return false;
        const float angle = CalculatePlaceAngle(w);
        const Engine::Vec3 p = n->Position();
        PlacePointData q = CheckPlatform({p.x, p.y}, LayerConst::PLATFORM, c->GetNode(), false, true, angle);
        if (!q.result) continue;
        CalculateFloatData(q.position, angle, false);
        // Has to follow CalculateFloatData, whose FreeFall saves the floating position. This puts
        // the surface point back as the saved one.
        SetArchiveDataPosition(q.position);
        waterHeight = waterY = q.position.y;
        w->AttachItem(this, DepthType(w->itemData() ? w->itemData()->placeSortType : 0), AttachType::Place,
                      false);
        return true;
    }
    return false;
}

void BaseItem::PutBackPlatform() {
    // Attaches the item to the platform it already rests on, without a fall on dry platforms. A
    // ray of no length finds the surface at the item's own position.
    Engine::Node* n = GetNode();
    if (!n || !archiveData) return;
    const Engine::Vec3 p = n->Position();
    Engine::Hit2D hit =
        Engine::Physics2D::Raycast({p.x, p.y}, {0, 0}, 0, Engine::Physics2D::LayerMask(LayerConst::PLATFORM));
    Engine::Collider* c = hit.collider.Get();
    if (!c) return;
    // Surface, platform area, "Model", item.
    const Engine::Node* owner = c->GetNode();
    for (int i = 0; i < 3 && owner; ++i) owner = owner->Parent();
    BaseItem* platform = Of(owner);
    // Asks for consent only, so PlaceOnPlatform neither moves nor attaches the item here.
    if (!platform || !PlaceOnPlatform(platform, c->GetNode(), true, true)) return;
    const DepthType sortType = DepthType(platform->itemData() ? platform->itemData()->placeSortType : 0);
    if (platform->ScriptType() == ItemScriptTypeConst::WATER) {
        // The saved y is the surface height of an item in water. It must be read before
        // CalculateFloatData, whose FreeFall overwrites it with the floating position. InWater
        // writes waterY back when it switches on.
        waterHeight = waterY = archiveData->y;
        CalculateFloatData({p.x, p.y}, CalculatePlaceAngle(platform), true);
        platform->AttachItem(this, sortType, AttachType::Place, false);
        return;
    }
    platform->AttachItem(this, sortType, AttachType::Place, false);
    // The returned point is not used, since the item stays where it is; the call matters for
    // forceStand, which it may set.
    if (c->IsBox())
        CalculatePlacePoint(hit.point, static_cast<Engine::BoxCollider*>(c), true, true,
                            CalculatePlaceAngle(platform));
}

void BaseItem::DropDown(Engine::Vec3 position, bool needCheckPlatform) {
    // Drops an item without a drag: first onto platforms at the given position if asked, then onto
    // the ground. The ground search starts from that position, while the fall itself starts from
    // where the node is.
    Engine::Node* n = GetNode();
    if (!n || !archiveData) return;
    if (needCheckPlatform) {
        // No drag has filled the overlap lists, so an equal list is built here from the check
        // areas at the point, again one entry per collider.
        std::vector<ColliderData> list;
        auto hits =
            Engine::Physics2D::RaycastAll({position.x, position.y}, {0, 0}, POINT_PROBE_LENGTH,
                                          Engine::Physics2D::LayerMask(LayerConst::PLATFORM_CHECK_AREA));
        for (const Engine::Hit2D& hit : hits) {
            Engine::Collider* c = hit.collider.Get();
            if (!c || ContainerItemColl(nullptr, nullptr, c, list)) continue;
            const Engine::Node* parent = c->GetNode()->Parent();
            BaseItem* owner = Of(parent ? parent->Parent() : nullptr);
            if (owner) list.emplace_back(c, owner);
        }
        if (CheckPlatforms(list)) {
            if (depthSystem && depthSystem->baseNode) depthSystem->baseNode->SortSelf(true);
            return;
        }
    }
    PlacePointData found = CheckPlatform({position.x, position.y}, LayerConst::GROUND, nullptr, false, true,
                                         float(itemData()->normalAngle));
    // No ground found leaves the item and its saved position untouched.
    if (!found.result) return;
    const Engine::Vec3 p = n->Position();
    FreeFall({p.x, p.y}, found.position, true);
    if (IItemScene* scene = IItemScene::Current())
        scene->AttachItemToLayer(this, Const::GameConst::LAYER_SCENE);
    if (depthSystem && depthSystem->baseNode) depthSystem->baseNode->SortSelf(true);
}

bool BaseItem::ScriptCheckColls() {
    // The default has no rule of its own, so CheckColls goes on to platforms and water.
    return false;
}

bool BaseItem::CanPlaceOnPlatform(BaseItem* item) {
    if (!item || !item->itemData()) return false;
    // Water is left to CheckWater. Refusing an item that this one carries keeps the two from
    // becoming each other's parent.
    if (item->ScriptType() == ItemScriptTypeConst::WATER || ContainsChild(item)) return false;
    const int amount = item->itemData()->placeAmount;
    // An amount of 0 or less means no limit. Otherwise only children that still exist count: with
    // an amount of 2, two live children refuse a third, while an expired handle leaves room.
    if (amount <= 0) return true;
    int carried = 0;
    for (const auto& h : item->childItems)
        if (h) ++carried;
    return carried < amount;
}

float BaseItem::CalculatePlaceAngle(BaseItem* parent) {
    const Data::ItemData* d = itemData();
    if (!d) return 0;
    const Data::ItemData* pd = parent ? parent->itemData() : nullptr;
    // The two lists run side by side: entry i of parentAngles belongs to type i. The first of the
    // item's types that the parent can take wins. With types 3 and 5 but only one angle, 90, a
    // parent for 3 gives 90, and a parent for 5 falls back to normalAngle.
    if (d->parentAngleTyes && pd && pd->canPlaceTypes) {
        const auto& types = *d->parentAngleTyes;
        for (size_t i = 0; i < types.size(); ++i)
            for (int t : *pd->canPlaceTypes)
                if (types[i] == t)
                    return float(d->parentAngles && i < d->parentAngles->size() ? (*d->parentAngles)[i]
                                                                                : d->normalAngle);
    }
    return float(d->normalAngle);
}

void BaseItem::CalculateFloatData(Engine::Vec2 position, float placeAngle, bool isMute) {
    // Works out how deep the item floats and how far it bobs, then starts the fall to that depth.
    // For a height of 2 the swing is 0.2, and the item rests 0.8 below the surface, or 2.2 when it
    // floats under water.
    const Data::ItemData* d = itemData();
    Engine::BoxCollider* c = coll.Get();
    Engine::Node* n = GetNode();
    float h = 0;
    if (d && c && n) {
        const float own = n->LocalScale().x;
        const float ownY = n->LocalScale().y;
        const Engine::Vec3 cs = c->GetNode()->LossyScale();
        const float sx = own != 0 ? std::fabs(cs.x * d->scale / own) : 0.0f;
        const float sy = ownY != 0 ? std::fabs(cs.y * d->scale / ownY) : 0.0f;
        // A turned item stands on its side, so its collider's x size becomes the height.
        h = placeAngle == 0 ? sy * c->Size().y : sx * c->Size().x;
    }
    floatRange = FLOAT_AMPLITUDE * h;
    const bool under = d && d->floatType == Const::GameConst::FLOAT_UNDER_WATER;
    floatY = position.y - h * (under ? FLOAT_UNDER_WATER_DEPTH : FLOAT_IN_WATER_DEPTH);
    Engine::Vec3 p = n ? n->Position() : Engine::Vec3{};
    // No rebound in water, so MoveStep goes straight from the fall to bobbing.
    FreeFall({p.x, p.y}, {position.x, floatY}, false);
    isMuteInWater = isMute;
    // The sine of PI is 0 and falls from there, so the bobbing starts at floatY and first dips
    // further down, carrying on the movement of the fall.
    floatValue = PI;
}

void BaseItem::InWater(bool val, float newWaterHeight) {
    // Only a change of state does any work. Calling it again with the same state does nothing,
    // even with another water height.
    if (val == inWater) return;
    waterHeight = newWaterHeight;
    inWater = val;
    if (val) {
        ChangeShader(ShaderType::Water);
        SetShaderWaterHeight(waterHeight);
        if (ParentIsWater()) AddWaterLine();
        // Restores the surface height as the saved y, since the fall into the water stored the
        // floating position.
        if (archiveData) archiveData->y = waterY;
    } else {
        ChangeShader(ShaderType::Default);
        RemoveWaterLine();
        // Clears the floating values so that nothing of the old water is left; the children below
        // then receive a height of 0.
        floatValue = floatY = floatRange = waterHeight = waterY = 0;
    }
    // Carried items follow their parent in and out of the water, level by level. The list is
    // copied so that a change to childItems during the calls cannot break the loop.
    std::vector<Engine::Handle<BaseItem>> children = childItems;
    for (const auto& h : children)
        if (BaseItem* c = h.Get()) c->InWater(val, waterHeight);
}

}  // namespace Game::Items
