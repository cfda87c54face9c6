// Attachment of items to one another: the attach and release operations, layer propagation, the
// acceptance tests, the named attachment points and the depths of the item's masks.
#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "game/core/Constants.h"
#include "game/data/ItemScriptTypeConst.h"
#include "game/items/BaseItem.h"
#include "game/items/ICharacterItem.h"
#include "game/items/IItemScene.h"

namespace Game::Items {

using Data::ItemScriptTypeConst;

namespace {
// Local height of a seated character's node below the seat's SitPoint; AttachItem applies it for
// sitType 1 when updatePosition is set.
constexpr float SIT_POINT_Y = -0.852f;

// Handles whose item is gone yield null and are skipped, so a destroyed child never keeps a place
// occupied.
bool HasChildAttached(const std::vector<Engine::Handle<BaseItem>>& children,
                      std::initializer_list<AttachType> types) {
    for (const auto& h : children)
        if (BaseItem* c = h.Get())
            if (std::find(types.begin(), types.end(), c->attachType) != types.end()) return true;
    return false;
}
}  // namespace

// Works in two stages: the checks and the choice of the parent node come first, then the links,
// water, depth, layer and hook. Each return of false comes before the node is reparented or a link
// is written, so a refused item stays where it was.
bool BaseItem::AttachItem(BaseItem* item, DepthType depthType, AttachType type, bool updatePosition) {
    if (!item || item == this || !archiveData) return false;
    // An item has one parent at a time. A caller moving it between carriers must call
    // ReleaseAttachItem on the old one first, or the attach is refused.
    if (item->parentItem) return false;
    // An item never carries one of its own carriers: that would make a loop of parents.
    if (item->ContainsChild(this)) return false;
    Engine::Node* node = item->GetNode();
    if (!node) return false;
    switch (type) {
        case AttachType::Place:
            // Passing true keeps the world position across the change of parent, so the item does
            // not jump; the local position counts from the platform point from here on.
            node->SetParent(GetPlatformPoint(), true);
            break;
        case AttachType::PlacePoint:
            node->SetParent(GetPlacePoint(), true);
            if (updatePosition) {
                const bool hanger = itemData() && itemData()->type == Const::ItemTypeConst::COAT_HANGER;
                // With updatePosition the item snaps onto the point at x 0. A carrier of type
                // COAT_HANGER uses its own height, other carriers use 0.
                item->SetLocalPosition(0, hanger ? COAT_HANGER_Y : 0.0f);
            }
            break;
        case AttachType::Sit: {
            if (item->ScriptType() != ItemScriptTypeConst::CHARACTER) return false;
            auto* character = dynamic_cast<ICharacterItem*>(item);
            // The pose change is the last test that can refuse, and it runs before SetParent. A
            // character that cannot take the pose is therefore left under its old parent node.
            if (!character || !character->ChangePoseFor(AttachType::Sit)) return false;
            // With sitType 1 the character goes under the seat point. With other values it hangs
            // under the model, or the item's own node without one, and keeps its place even when
            // updatePosition is set.
            if (itemData() && itemData()->sitType == 1) {
                node->SetParent(GetSitPoint(), true);
                if (updatePosition) item->SetLocalPosition(0, SIT_POINT_Y);
            } else {
                Engine::Node* m = model.Get();
                node->SetParent(m ? m : GetNode(), true);
            }
            break;
        }
        case AttachType::LieLeft:
        case AttachType::LieRight:
        case AttachType::LieCenter: {
            if (item->ScriptType() != ItemScriptTypeConst::CHARACTER) return false;
            auto* character = dynamic_cast<ICharacterItem*>(item);
            // The side is passed on as the pose, so left, right and centre can differ in pose
            // although all three share the one LiePoint.
            if (!character || !character->ChangePoseFor(type)) return false;
            node->SetParent(GetLiePoint(), true);
            character->FallAsleep();
            if (updatePosition) item->SetLocalPosition(0, 0);
            break;
        }
        // Other types, such as the hand ones, are not reparented here. They still get the parent
        // link, the depth child and the layer below.
        default:
            break;
    }
    item->parentItem = this;
    // Keeps the child listed at most once even if an entry for it remained from before.
    if (std::none_of(childItems.begin(), childItems.end(), [item](const auto& h) { return h.Get() == item; }))
        childItems.emplace_back(item);
    // A child joining a carrier already in water takes over the carrier's water height at once.
    if (inWater) item->InWater(true, waterHeight);
    item->attachType = type;
    // Both sides need a depth system. The last argument tells the depth system whether the child
    // is held in a hand.
    if (depthSystem && item->depthSystem)
        depthSystem->AddChildNode(item->depthSystem.get(), depthType,
                                  type == AttachType::LeftHandTake || type == AttachType::RightHandTake);
    // The child and everything it carries take over this item's layer and map, so a whole stack
    // stays on one layer.
    item->SetLayer(archiveData->layer, archiveData->mapId);
    // Comes last so that overrides see the finished state: parent, attachType, depth and layer are
    // set.
    item->OnAttachItemComplete(updatePosition);
    return true;
}

void BaseItem::OnAttachItemComplete(bool) {}

void BaseItem::ReleaseAttachItem(BaseItem* item) {
    // Only the current parent may release an item; a late call from a former parent does nothing.
    if (!item || item->parentItem.Get() != this) return;
    if (IItemScene* scene = IItemScene::Current()) {
        scene->AttachItemToLayer(item, Const::GameConst::LAYER_SCENE);
    } else {
        // No scene holds the layers: the child at least stops moving with this item and leaves its
        // depth node, keeping where it is drawn.
        if (Engine::Node* n = item->GetNode()) {
            Engine::Node* own = GetNode();
            // The child becomes a sibling of this item's node, and true keeps its world position.
            n->SetParent(own ? own->Parent() : nullptr, true);
        }
        if (item->depthSystem) {
            item->depthSystem->RemoveFromParent();
            item->depthSystem->parentNode = nullptr;
        }
        item->SetLayer(Const::GameConst::LAYER_SCENE, archiveData ? archiveData->mapId : 0);
    }
    // The link is cleared only after the layer change, so during AttachItemToLayer the item still
    // reports this parent and its attachType.
    item->parentItem.Reset();
    // Clears out dead handles along with the released child, so the list can shrink by more than
    // one entry.
    childItems.erase(std::remove_if(childItems.begin(), childItems.end(),
                                    [item](const auto& h) { return h.Get() == item || !h; }),
                     childItems.end());
    item->attachType = AttachType::None;
    // Runs with the parent empty and attachType None, so an override sees a free item.
    item->OnReleaseAttachItem();
}

void BaseItem::OnReleaseAttachItem() {}

// Walks from the end because each release erases from the list.
void BaseItem::ReleaseAllAttachItems() {
    for (int i = int(childItems.size()) - 1; i >= 0; --i) {
        // One release can drop several entries. With three handles of which the first is dead,
        // releasing index 2 leaves one entry; index 1 is then out of range and is skipped, and
        // index 0 is still handled.
        if (size_t(i) >= childItems.size()) continue;
        if (BaseItem* c = childItems[size_t(i)].Get())
            ReleaseAttachItem(c);
        else
            childItems.erase(childItems.begin() + i);
    }
}

// Descends through all carried items. The recursion ends because AttachItem refuses loops of
// parents. An item without a record still passes the values on to its children.
void BaseItem::SetLayer(int layer, int mapId) {
    if (archiveData) {
        archiveData->layer = layer;
        archiveData->mapId = mapId;
    }
    for (const auto& h : childItems)
        if (BaseItem* c = h.Get()) c->SetLayer(layer, mapId);
}

// ---------------------------------------------------------------- acceptance tests

bool BaseItem::CanPlaceItem(BaseItem* item) {
    const Data::ItemData* d = itemData();
    if (!item || !d || !d->canPlaceTypes || !item->itemData()) return false;
    const int placeType = item->itemData()->placeType;
    // One match in the list is enough. With accepted types {2, 5} an item of placeType 5 fits by
    // the second entry.
    for (int t : *d->canPlaceTypes) {
        // NULL_TYPE in the list acts as a wildcard for whatever has a placeType other than 0.
        if (t == Const::PlaceTypeConst::NULL_TYPE && placeType != 0) return true;
        if (t == placeType) return true;
        // Characters are matched by script type, so they fit here whatever their own placeType is.
        if (t == Const::PlaceTypeConst::CHARACTER && item->ScriptType() == ItemScriptTypeConst::CHARACTER)
            return true;
    }
    return false;
}

bool BaseItem::CanPlacePoint() {
    return !HasChildAttached(childItems, {AttachType::PlacePoint});
}

bool BaseItem::CanSit() {
    const Data::ItemData* d = itemData();
    if (!d || !d->canSit) return false;
    // sitType 2 takes any number of sitters; the other types are full once one child sits.
    if (d->sitType == 2) return true;
    return !HasChildAttached(childItems, {AttachType::Sit});
}

bool BaseItem::CanLie() {
    const Data::ItemData* d = itemData();
    if (!d || d->lieType == 0) return false;
    return !HasChildAttached(childItems, {AttachType::LieLeft, AttachType::LieRight});
}

bool BaseItem::CanAttatchItem() {
    return true;
}

bool BaseItem::CanEat() {
    const Data::ItemData* d = itemData();
    return d && d->canEat;
}

// A placeType of 0 marks an item that does not go on platforms, the same value the wildcard in
// CanPlaceItem leaves out.
bool BaseItem::CanPlacePlatform() {
    const Data::ItemData* d = itemData();
    return d && d->placeType != 0;
}

// ---------------------------------------------------------------- named points

void BaseItem::LogMissingModel() const {
    Engine::Log::Warning("物件" + std::to_string(ItemId()) + " 未配置Model");
}

// Falls back step by step: the named point, then the model, then the item's own node. A missing
// point costs a warning and a less exact position, and callers get null only if the item has
// neither model nor node.
Engine::Node* BaseItem::FindModelPoint(const char* path, const char* warning) {
    Engine::Node* m = model.Get();
    if (!m) {
        LogMissingModel();
        return GetNode();
    }
    if (Engine::Node* p = m->Find(path)) return p;
    Engine::Log::Warning("物件" + std::to_string(ItemId()) + warning);
    return m;
}

Engine::Node* BaseItem::GetPlacePoint() {
    return FindModelPoint("Platform/Point", " 未配置PlacePoint");
}
Engine::Node* BaseItem::GetSitPoint() {
    return FindModelPoint("SitPoint", " 未配置SitPoint");
}
Engine::Node* BaseItem::GetLiePoint() {
    return FindModelPoint("LiePoint", " 未配置LiePoint");
}
Engine::Node* BaseItem::GetStackPoint() {
    return FindModelPoint("StackPoint", " 未配置StackPoint");
}
Engine::Node* BaseItem::GetDestroyPoint() {
    return FindModelPoint("DestroyPoint", " 未配置DestroyPoint");
}

// The first platform still alive wins, then the model, then the item's own node.
Engine::Node* BaseItem::GetPlatformPoint() {
    for (const auto& h : platforms)
        if (Engine::Node* p = h.Get()) return p;
    if (Engine::Node* m = model.Get()) return m;
    return GetNode();
}

// Unlike GetPlatformPoint this stops at the model, so the result is null for an item without one
// and callers must check it.
Engine::Node* BaseItem::GetPlatform() {
    for (const auto& h : platforms)
        if (Engine::Node* p = h.Get()) return p;
    return model.Get();
}

// ---------------------------------------------------------------- mask depths

void BaseItem::UpdateFrontDepth() {
    // Smaller z is nearer the viewer. The mask must lie in front of everything stacked at the
    // front, so its distance grows with the thickness: 0.01 gives a local z of -0.0102.
    const float thickness = depthSystem ? depthSystem->frontThickness : 0.0f;
    if (Engine::Node* f = frontMask.Get()) {
        Engine::Vec3 p = f->LocalPosition();
        f->SetLocalPosition({p.x, p.y, -0.0002f - thickness});
    }
    if (Engine::Node* w = waterLine.Get()) {
        Engine::Node* n = GetNode();
        Engine::Vec3 p = w->Position();
        // Set in world space from the item's own z. The extra 0.00001 against the front mask's
        // offset keeps the two from sharing one depth.
        w->SetPosition({p.x, p.y, (n ? n->Position().z : 0.0f) - thickness - 0.00021f});
    }
}

void BaseItem::UpdateBackDepth() {
    Engine::Node* b = backMask.Get();
    Engine::Node* n = GetNode();
    if (!b || !n) return;
    Engine::Vec3 p = b->Position();
    BaseItem* parent = parentItem.Get();
    // Something worn on the head or body must have its back part behind the wearer too, so the
    // depth counts from the parent. With the parent at z 5 and a back thickness of 0.02 the mask
    // lands at 5.0201.
    if (parent && (attachType == AttachType::PutHead || attachType == AttachType::PutBody)) {
        Engine::Node* pn = parent->GetNode();
        const float pz = pn ? pn->Position().z : 0.0f;
        const float pb = parent->depthSystem ? parent->depthSystem->backThickness : 0.0f;
        b->SetPosition({p.x, p.y, pz + pb + 0.0001f});
    } else {
        const float own = depthSystem ? depthSystem->backThickness : 0.0f;
        // In other cases the item's own z and back thickness decide: z 5 and 0.01 give 5.01011.
        b->SetPosition({p.x, p.y, n->Position().z + own + 0.00011f});
    }
}

}  // namespace Game::Items
