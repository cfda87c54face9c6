// Drop resolution and placement: the overlap lists gathered while an item is dragged, their order,
// the decision where a released item ends up, placement questions and floating in water.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/physics/BoxCollider.h"
#include "game/core/Constants.h"
#include "game/data/ItemScriptTypeConst.h"
#include "game/items/BaseItem.h"
#include "game/items/IItemScene.h"
#include "game/items/IPartTrigger.h"

namespace Game::Items {

using Const::LayerConst;
using Data::ItemScriptTypeConst;

namespace {
constexpr float FLOAT_UNDER_WATER_DEPTH = 1.1f;
constexpr float FLOAT_IN_WATER_DEPTH = 0.4f;
constexpr float FLOAT_AMPLITUDE = 0.1f;
constexpr float PI = 3.1415927f;

IPartTrigger* PartTriggerOf(Engine::Component* c) {
    return dynamic_cast<IPartTrigger*>(c);
}

Engine::Component* FindPartTrigger(const Engine::Node* node) {
    if (!node) return nullptr;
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
    if (!isDrag || !other) return;
    Engine::Node* node = other->GetNode();
    if (!node) return;
    switch (node->Layer()) {
        case LayerConst::ITEM: {
            BaseItem* owner = Of(node->Parent());
            if (!owner || ContainerItemColl(owner, nullptr, nullptr, itemColls)) return;
            itemColls.emplace_back(other, owner);
            OnItemTriggerEnter(itemColls.back());
            break;
        }
        case LayerConst::PLATFORM_CHECK_AREA: {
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
    if (!isDrag || !other) return;
    Engine::Node* node = other->GetNode();
    if (!node) return;
    switch (node->Layer()) {
        case LayerConst::ITEM: {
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
            if (IPartTrigger* t = PartTriggerOf(d.trigger.Get())) t->ItemExit(this);
            OnItemCompTriggerExit(d);
            break;
        }
        case LayerConst::STORAGE_BOX:
            storageBoxColls.erase(std::remove_if(storageBoxColls.begin(), storageBoxColls.end(),
                                                 [other](const auto& h) { return h.Get() == other || !h; }),
                                  storageBoxColls.end());
            break;
        default:
            break;
    }
}

ColliderData BaseItem::RemoveColl(std::vector<ColliderData>& list, const Engine::Collider* collider) {
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->coll.Get() == collider && collider) {
            ColliderData d = *it;
            list.erase(it);
            return d;
        }
    return {};
}

bool BaseItem::ContainerItemColl(const BaseItem* item, const Engine::Component* trigger,
                                 const Engine::Collider* collider, const std::vector<ColliderData>& list) {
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
    comps.swap(itemCompColls);
    for (const ColliderData& d : comps)
        if (IPartTrigger* t = PartTriggerOf(d.trigger.Get())) t->ItemExit(this);
}

bool BaseItem::CollNeedFront(const BaseItem* item) const {
    return item && item->itemData() && item->itemData()->collForceFront;
}

void BaseItem::SortCollList(std::vector<ColliderData>& list) {
    const int count = int(list.size());
    for (int i = 0; i <= count - 2; ++i)
        for (int j = count - 2; j >= i; --j) {
            ColliderData& a = list[size_t(j)];
            ColliderData& b = list[size_t(j) + 1];
            BaseItem* ai = a.item.Get();
            BaseItem* bi = b.item.Get();
            if (!a.coll || !b.coll || !ai || !bi) continue;
            if (CollNeedFront(ai)) continue;
            if (CollNeedFront(bi) || ColliderZ(a) > ColliderZ(b)) std::swap(a, b);
        }
}

// ---------------------------------------------------------------- drop decision

void BaseItem::CheckColls() {
    // The released item stays where the finger left it, free in the main layer, its saved position
    // updated; surfaces, hands and recipes are tried before this in the full decision.
    Engine::Node* n = GetNode();
    if (!n || !archiveData) return;
    Engine::Vec3 p = n->Position();
    SetArchiveDataPosition({p.x, p.y});
    if (IItemScene* scene = IItemScene::Current())
        scene->AttachItemToLayer(this, Const::GameConst::LAYER_SCENE);
}

bool BaseItem::ScriptCheckColls() {
    return false;
}

bool BaseItem::CanPlaceOnPlatform(BaseItem* item) {
    if (!item || !item->itemData()) return false;
    if (item->ScriptType() == ItemScriptTypeConst::WATER || ContainsChild(item)) return false;
    const int amount = item->itemData()->placeAmount;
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
        h = placeAngle == 0 ? sy * c->Size().y : sx * c->Size().x;
    }
    floatRange = FLOAT_AMPLITUDE * h;
    const bool under = d && d->floatType == Const::GameConst::FLOAT_UNDER_WATER;
    floatY = position.y - h * (under ? FLOAT_UNDER_WATER_DEPTH : FLOAT_IN_WATER_DEPTH);
    Engine::Vec3 p = n ? n->Position() : Engine::Vec3{};
    FreeFall({p.x, p.y}, {position.x, floatY}, false);
    isMuteInWater = isMute;
    floatValue = PI;
}

void BaseItem::InWater(bool val, float newWaterHeight) {
    if (val == inWater) return;
    waterHeight = newWaterHeight;
    inWater = val;
    if (val) {
        ChangeShader(ShaderType::Water);
        SetShaderWaterHeight(waterHeight);
        if (ParentIsWater()) AddWaterLine();
        if (archiveData) archiveData->y = waterY;
    } else {
        ChangeShader(ShaderType::Default);
        RemoveWaterLine();
        floatValue = floatY = floatRange = waterHeight = waterY = 0;
    }
    std::vector<Engine::Handle<BaseItem>> children = childItems;
    for (const auto& h : children)
        if (BaseItem* c = h.Get()) c->InWater(val, waterHeight);
}

}  // namespace Game::Items
