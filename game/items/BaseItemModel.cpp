// The item's data model and lifecycle: construction, Init from the records, the node and layer
// conventions, pose and collider helpers, questions about its relatives, created-item bookkeeping,
// packing and destruction.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"
#include "game/core/Constants.h"
#include "game/data/ArchiveCodec.h"
#include "game/data/ItemScriptTypeConst.h"
#include "game/items/BaseItem.h"
#include "game/resources/AudioManager.h"

namespace Game::Items {

using Const::LayerConst;
using Const::ZAxisConst;
using Data::ItemScriptTypeConst;

namespace {
// With start position 0, rfind tests only the beginning of the string and does not search the
// rest.
bool StartsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}
}  // namespace

// Each constructor fills one kind of owner and leaves the other handle empty, which is how a
// reader can tell an item's collider from a part's.
ColliderData::ColliderData(Engine::Collider* collider, BaseItem* owner) : coll(collider), item(owner) {}
ColliderData::ColliderData(Engine::Collider* collider, Engine::Component* partTrigger)
    : coll(collider), trigger(partTrigger) {}

// The sixteen offsets are the border cells of a five by five square around the item, each with a 2
// or -2 in x or y. Straight down and up come first, the level sides last.
BaseItem::BaseItem()
    : checkDirs{{{0, -2},
                 {0, 2},
                 {-1, -2},
                 {1, -2},
                 {-1, 2},
                 {1, 2},
                 {-2, -2},
                 {2, -2},
                 {-2, 2},
                 {2, 2},
                 {-2, -1},
                 {2, -1},
                 {-2, 1},
                 {2, 1},
                 {-2, 0},
                 {2, 0}}} {
    receivesLateUpdate = true;
}

BaseItem::~BaseItem() = default;

// Accepts a null node and answers null, so the result of a lookup can be passed straight in.
BaseItem* BaseItem::Of(const Engine::Node* node) {
    return node ? node->GetComponent<BaseItem>() : nullptr;
}

int BaseItem::ScriptType() const {
    // An item without data reports type 0, which lets the relatives' questions below compare types
    // without testing for a record first.
    const Data::ItemData* d = itemData();
    return d ? d->scriptType : 0;
}

int BaseItem::ItemId() const {
    const Data::ItemData* d = itemData();
    return d ? d->id : 0;
}

int BaseItem::Index() const {
    // -1 stands for an item without a record.
    return archiveData ? archiveData->index : -1;
}

// ---------------------------------------------------------------- creation

void BaseItem::Init(std::shared_ptr<Data::ItemArchiveData> data) {
    Engine::Node* root = GetNode();
    if (!data || !data->itemData) {
        // A record without its catalogue entry cannot be played: the item stays inert (no late step,
        // no packing) and the scene can drop it.
        Engine::Log::Error("ID：" + std::to_string(data ? data->index : -1) + "的物件不存在！");
        return;
    }
    // Must come before InitPlatform, which reads the catalogue entry through the record. The
    // argument is moved from and must not be used after this line.
    InitData(std::move(data));
    Engine::Node* m = root ? root->FindChild("Model") : nullptr;
    model = m;
    if (m) {
        // The body collider is looked for on the model node itself. It may be missing, so its
        // users test the handle.
        coll = m->GetComponent<Engine::BoxCollider>();
        Engine::Vec3 lp = m->LocalPosition();
        // Current and target offset start out equal, which keeps ModelOffsetStep idle. The
        // original is kept because the end of a tilt slides back to it.
        originalModelOffsetX = curModelOffsetX = targetModelOffsetX = lp.x;
        originalModelOffsetY = curModelOffsetY = targetModelOffsetY = lp.y;
        m->SetLayer(LayerConst::ITEM);
        if (Engine::Node* f = m->FindChild("Front")) {
            frontMask = f;
            Engine::Vec3 p = f->LocalPosition();
            // Smaller z is nearer the viewer: the front mask goes a little before the model and
            // the back mask a little behind it, leaving room for contents in between.
            f->SetLocalPosition({p.x, p.y, -ZAxisConst::ITEM_INSIDE_GAP});
        }
        if (Engine::Node* b = m->FindChild("Back")) {
            backMask = b;
            Engine::Vec3 p = b->LocalPosition();
            b->SetLocalPosition({p.x, p.y, ZAxisConst::ITEM_INSIDE_GAP});
        }
        InitPlatform();
    } else if (root) {
        // Art without "Model" has no body: whatever colliders it carries elsewhere are switched off so
        // that the item takes part in no contact and no query.
        std::vector<Engine::Collider*> others;
        // Hidden nodes are searched too, so a collider that is shown later is off as well.
        root->GetComponentsInChildren(others, true);
        for (Engine::Collider* c : others) c->SetEnabled(false);
    }
    // The depth node drives the item's root, not the model, so the model's own offset does not mix
    // with the stacking.
    depthSystem = std::make_unique<DepthSystem>(this, root);
    // At rest the body is not a trigger; TouchDown makes it one for the length of a drag.
    SetCollilderTriggerEnabled(false);
    // Renderers of the art: under "Model", or under the whole item when the art has no "Model", so
    // that shader switching still reaches what is drawn.
    sprites.clear();
    // Hidden renderers are collected too, so parts shown later are covered.
    std::vector<Engine::SpriteRenderer*> found;
    if (Engine::Node* from = m ? m : root) from->GetComponentsInChildren(found, true);
    for (Engine::SpriteRenderer* r : found) sprites.emplace_back(r);
}

void BaseItem::InitData(std::shared_ptr<Data::ItemArchiveData> data) {
    archiveData = std::move(data);
    if (!archiveData) return;
    forceStand = archiveData->forceStand;
    // Zero in both waterHeight and floatY is read as no stored water state, and then all five
    // members keep their present values. With waterHeight 0 and floatY 0.3 all five are taken
    // over, the zero height included.
    if (!(archiveData->waterHeight == 0 && archiveData->floatY == 0)) {
        waterHeight = archiveData->waterHeight;
        floatY = archiveData->floatY;
        floatValue = archiveData->floatValue;
        floatRange = archiveData->floatRange;
        waterY = archiveData->waterY;
    }
}

void BaseItem::InitPlatform() {
    const Data::ItemData* d = itemData();
    Engine::Node* m = model.Get();
    // Needs both the record and the model, so Init calls it after setting them. An item that
    // nothing can be placed on has no platforms.
    if (!d || !d->canPlaceTypes || !m) return;
    // Emptied first, so that a second Init does not list the same areas twice.
    platforms.clear();
    for (Engine::Node* c : m->Children()) {
        // Only direct children of the model count, and any name that begins this way will do, such
        // as "Platform2".
        if (!StartsWith(c->Name(), "Platform")) continue;
        c->SetLayer(LayerConst::PLATFORM_CHECK_AREA);
        platforms.emplace_back(c);
        // The area node is what a dragged item detects, the nodes below it are the surfaces. These
        // get the platform layer only with the normal attach type.
        if (d->placeAttachType == Const::GameConst::ATTACH_TYPE_NORMAL)
            for (Engine::Node* surface : c->Children()) surface->SetLayer(LayerConst::PLATFORM);
    }
    // Reported but not fatal: the item goes on without a place to put things.
    if (platforms.empty()) Engine::Log::Error("物件" + std::to_string(d->id) + "未配置平台检测区域");
}

std::shared_ptr<Data::ItemArchiveData> BaseItem::CreateBasicData(const std::shared_ptr<Data::ItemData>& data,
                                                                 int layer, float x, float y,
                                                                 bool needNodes) {
    return Data::ArchiveCodec::CreateBasicData(data, layer, x, y, needNodes);
}

// ---------------------------------------------------------------- position and pose

void BaseItem::SetPosition(float x, float y, float z) {
    if (Engine::Node* n = GetNode()) n->SetPosition({x, y, z});
}

void BaseItem::SetPosition(float x, float y) {
    // Keeps the z, which belongs to the depth sorting and the drag follow; a change in x and y
    // must not alter the stacking.
    if (Engine::Node* n = GetNode()) n->SetPosition({x, y, n->Position().z});
}

void BaseItem::SetLocalPosition(float x, float y) {
    if (Engine::Node* n = GetNode()) n->SetLocalPosition({x, y, n->LocalPosition().z});
}

void BaseItem::SetArchiveDataPosition(Engine::Vec2 point) {
    // Changes the record only and does not move the node. DepthSortY reads this y, so the next
    // sort of the stack can place the item differently.
    if (!archiveData) return;
    archiveData->x = point.x;
    archiveData->y = point.y;
}

void BaseItem::SetLocalRotation(Engine::Vec3 euler) {
    // Only the z angle is used; x and y of the argument are dropped.
    if (Engine::Node* n = GetNode()) n->SetLocalEulerZ(euler.z);
}

Engine::Vec3 BaseItem::GetLocalRotation() const {
    Engine::Node* n = GetNode();
    return {0, 0, n ? n->LocalEulerZ() : 0.0f};
}

void BaseItem::SetRotation(Engine::Vec3 euler) {
    if (Engine::Node* n = GetNode()) n->SetEulerZ(euler.z);
}

Engine::Vec3 BaseItem::GetRotation() const {
    Engine::Node* n = GetNode();
    return {0, 0, n ? n->EulerZ() : 0.0f};
}

void BaseItem::SetLocalScale(Engine::Vec3 scale) {
    Engine::Node* n = GetNode();
    if (!n) return;
    const int dirX = archiveData ? archiveData->dirX : 1;
    // The sign is judged in world space because a mirrored parent also mirrors this node. Under a
    // parent with x scale -1, an item with local x 1 and dirX 1 appears mirrored, so its local
    // sign is turned to -1. A second call finds the world sign right and keeps the -1, so repeated
    // calls do not flip back and forth.
    const bool worldNegative = n->LossyScale().x < 0;
    const bool wantNegative = dirX < 0;
    const float localSign = n->LocalScale().x < 0 ? -1.0f : 1.0f;
    const bool wanted = worldNegative == wantNegative;
    // The sign of the x passed in is ignored and only its size counts; y and z go through
    // unchanged.
    const float x = std::fabs(scale.x) * (wanted ? localSign : -localSign);
    n->SetLocalScale({x, scale.y, scale.z});
}

Engine::Vec3 BaseItem::GetLocalScale() const {
    Engine::Node* n = GetNode();
    return n ? n->LocalScale() : Engine::Vec3{1, 1, 1};
}

void BaseItem::FlipHorizontal(bool turnToFront) {
    if (!archiveData) return;
    // A dirX of 0 counts as facing front, like 1. A turn towards the side already faced returns
    // early and touches no scale.
    if (turnToFront && archiveData->dirX < 0)
        archiveData->dirX = 1;
    else if (!turnToFront && archiveData->dirX >= 0)
        archiveData->dirX = -1;
    else
        return;
    // dirX has to be changed first, because SetLocalScale reads it. The size passed in is the
    // present one, so only the sign can differ.
    SetLocalScale(GetLocalScale());
    ResetChildScale();
}

void BaseItem::ResetChildScale() {
    // The parent's flip has mirrored the children below it, and each one restores the side its own
    // dirX asks for. Direct children are enough: once a child has its former world sign back, so
    // has what hangs under it.
    for (const auto& h : childItems)
        if (BaseItem* c = h.Get()) c->SetLocalScale(c->GetLocalScale());
}

void BaseItem::SetVisible(bool visible) {
    if (Engine::Node* n = GetNode()) n->SetActive(visible);
}

void BaseItem::SetParent(Engine::Node* parent) {
    if (Engine::Node* n = GetNode()) n->SetParent(parent, true);
}

// ---------------------------------------------------------------- colliders

void BaseItem::SetCollilderTriggerEnabled(bool trigger) {
    if (Engine::BoxCollider* c = coll.Get()) c->SetIsTrigger(trigger);
}

void BaseItem::SetColliderEnabled(bool enabled) {
    if (Engine::BoxCollider* c = coll.Get()) c->SetEnabled(enabled);
}

void BaseItem::SetPlatformEnabled(bool enabled) {
    // Switches the whole area node, and with it the surfaces below.
    for (const auto& h : platforms)
        if (Engine::Node* p = h.Get()) p->SetActive(enabled);
}

void BaseItem::SetPlatformColliderEnable(bool enabled) {
    // Switches only the collider on the area node; the surfaces and the node's visibility stay as
    // they are.
    for (const auto& h : platforms)
        if (Engine::Node* p = h.Get())
            if (auto* c = p->GetComponent<Engine::Collider>()) c->SetEnabled(enabled);
}

void BaseItem::SetAllCollidersEnabled(bool enabled) {
    // Together with SetChildsColliderEnabled this goes down through the whole tree of child items,
    // so childItems must not form a cycle.
    SetColliderEnabled(enabled);
    SetPlatformColliderEnable(enabled);
    SetChildsColliderEnabled(enabled);
}

void BaseItem::SetChildsColliderEnabled(bool enabled) {
    // A copy: a child's own hooks may change the list.
    std::vector<Engine::Handle<BaseItem>> children = childItems;
    for (const auto& h : children)
        if (BaseItem* c = h.Get()) c->SetAllCollidersEnabled(enabled);
}

// ---------------------------------------------------------------- questions

bool BaseItem::ContainsChild(const BaseItem* item) const {
    if (!item) return false;
    for (const auto& h : childItems) {
        BaseItem* c = h.Get();
        if (!c) continue;
        // Searches all levels below this item, depth first. The item itself does not count as its
        // own child.
        if (c == item || c->ContainsChild(item)) return true;
    }
    return false;
}

bool BaseItem::ParentIsCharacter() const {
    // Bounded walk: a cycle in broken links must not hang the game.
    int guard = 0;
    // Looks at every ancestor and not just the direct parent, so something lying in a bag held by
    // a character also answers yes.
    for (BaseItem* p = parentItem.Get(); p && guard < 1024; p = p->parentItem.Get(), ++guard)
        if (p->ScriptType() == ItemScriptTypeConst::CHARACTER) return true;
    return false;
}

bool BaseItem::ParentIsWater() const {
    BaseItem* p = parentItem.Get();
    // Both are needed: the inWater flag and a direct parent of the water type.
    return inWater && p && p->ScriptType() == ItemScriptTypeConst::WATER;
}

bool BaseItem::IsParentInGround() const {
    BaseItem* p = parentItem.Get();
    // No parent means the item lies freely in the scene. Otherwise only the direct parent is
    // asked, and it counts as ground when it accepts characters.
    if (!p) return true;
    const Data::ItemData* d = p->itemData();
    if (!d || !d->canPlaceTypes) return false;
    const auto& types = *d->canPlaceTypes;
    return std::find(types.begin(), types.end(), Const::PlaceTypeConst::CHARACTER) != types.end();
}

// ---------------------------------------------------------------- base hooks with no work of their own

void BaseItem::FreeFallComplete() {}
// The base item refuses: the yes-or-no hooks here answer false, so a derived type must override
// one to allow the act.
bool BaseItem::CanDestroyItem(BaseItem*) {
    return false;
}
bool BaseItem::CanPutHead() {
    return false;
}
bool BaseItem::CanPutFace() {
    return false;
}
bool BaseItem::CanPutBody() {
    return false;
}
void BaseItem::OnItemTriggerEnter(const ColliderData&) {}
void BaseItem::OnPlatformCheckAreaTriggerEnter(const ColliderData&) {}
void BaseItem::OnItemCompTriggerEnter(const ColliderData&) {}
void BaseItem::OnItemTriggerExit(const ColliderData&) {}
void BaseItem::OnPlatformCheckAreaTriggerExit(const ColliderData&) {}
void BaseItem::OnItemCompTriggerExit(const ColliderData&) {}
// Called by TouchDown before the drag state is set up, so an override still sees the item as not
// being dragged by this touch.
void BaseItem::ResetComponentState() {}
void BaseItem::SetComponentTriggerEnabled(bool) {}
void BaseItem::TriggerTouchUpEvent() {}
void BaseItem::PlayDestroyShakeAnim() {}
// Called in each late step of a drag outside the area, after the position is written; an override
// can rely on the new place.
void BaseItem::OnMove() {}
void BaseItem::StartBurn() {}
void BaseItem::Burn(float) {}

void BaseItem::ResetState() {
    // The angle comes first because ResetModelOffset reads the node's rotation to choose the side.
    // The stored place is in the parent's space, hence the local position.
    ResetAngle();
    ResetModelOffset();
    if (archiveData && archiveData->resetPlace) SetLocalPosition(archiveData->placeX, archiveData->placeY);
}

// ---------------------------------------------------------------- created items

void BaseItem::AddCreateItem(BaseItem* item) {
    // The link is kept as indexes in the two records, so without both records there is nothing to
    // link.
    if (!item || !item->archiveData || !archiveData) return;
    auto& list = archiveData->createIndexs;
    const int32_t index = item->archiveData->index;
    // An index already listed is not added a second time, so one removal is enough to clear it.
    if (std::find(list.begin(), list.end(), index) != list.end()) return;
    list.push_back(index);
    item->archiveData->createParentIndex = archiveData->index;
}

void BaseItem::RemoveCreateItem(BaseItem* item) {
    if (!item || !item->archiveData) return;
    if (archiveData) {
        auto& list = archiveData->createIndexs;
        auto it = std::find(list.begin(), list.end(), item->archiveData->index);
        if (it != list.end()) list.erase(it);
    }
    // Cleared even when this item has no record or did not list the other one. 0 means no creator.
    item->archiveData->createParentIndex = 0;
}

// ---------------------------------------------------------------- sound

std::shared_ptr<Resources::AudioPlayer> BaseItem::GetAudioPlayer(bool is3DAudio) {
    // One player per item, made on demand. is3DAudio matters only on the call that creates it;
    // later calls get the existing player whatever they pass.
    if (!audioPlayer)
        audioPlayer = Resources::AudioManager::Instance().CreateAudioPlayer(GetNode(), is3DAudio);
    return audioPlayer;
}

void BaseItem::RemoveAudioPlayer() {
    if (!audioPlayer) return;
    // The manager may already be gone when OnDestroy gets here during shutdown, and asking for the
    // instance is avoided then. The item's own reference is dropped either way.
    if (Resources::AudioManager::HasInstance()) Resources::AudioManager::Instance().RemoveAudio(audioPlayer);
    audioPlayer.reset();
}

void BaseItem::SetEffectLoop(Engine::Node* effect, bool on) {
    if (!effect) return;
    // Only the systems that are shown: a hidden part of an effect stays as its art left it.
    std::vector<Engine::ParticleSystem*> systems;
    effect->GetComponentsInChildren(systems, false);
    for (Engine::ParticleSystem* ps : systems) {
        ps->SetLooping(on);
        // Switching off does not stop the system, it only takes away the loop, so a running effect
        // plays to its end.
        if (on) ps->Play();
    }
}

// ---------------------------------------------------------------- packing

Data::ItemPackState BaseItem::CollectPackState() const {
    Data::ItemPackState st;
    Engine::Node* n = GetNode();
    // The node's real place wins, and the record's place is used only when there is no node.
    if (n) {
        Engine::Vec3 p = n->Position();
        st.worldX = p.x;
        st.worldY = p.y;
    } else if (archiveData) {
        st.worldX = archiveData->x;
        st.worldY = archiveData->y;
    }
    BaseItem* parent = parentItem.Get();
    // Only an item put down on its parent stores a local place; one held in a hand does not.
    if (parent && attachType == AttachType::Place && n) {
        st.placed = true;
        st.placeX = n->LocalPosition().x;
        st.placeY = n->LocalPosition().y;
    }
    st.floatValue = floatValue;
    st.floatY = floatY;
    st.floatRange = floatRange;
    st.waterHeight = waterHeight;
    st.waterY = waterY;
    st.forceStand = forceStand;
    if (depthSystem) {
        st.hasDepthSystem = true;
        // Children are stored as record index and attach type, in the order of the lists. Depth
        // nodes whose owner is no BaseItem, or has no record, are left out.
        auto fill = [](const std::vector<DepthSystem*>& from, std::vector<Data::ChildNodeData>& to) {
            for (const DepthSystem* d : from) {
                auto* child = dynamic_cast<BaseItem*>(d ? d->item : nullptr);
                if (!child || !child->archiveData) continue;
                to.push_back({child->archiveData->index, int32_t(child->attachType)});
            }
        };
        fill(depthSystem->frontNodes, st.frontNodes);
        fill(depthSystem->aheadNodes, st.aheadNodes);
        fill(depthSystem->behindNodes, st.behindNodes);
        fill(depthSystem->backNodes, st.backNodes);
    }
    // Independent of the placed state: an item put down in an elevator fills both sets of fields
    // with the same local position.
    if (parent && parent->ScriptType() == ItemScriptTypeConst::ELEVATOR && n) {
        st.inElevator = true;
        st.elevatorX = n->LocalPosition().x;
        st.elevatorY = n->LocalPosition().y;
    }
    return st;
}

void BaseItem::PackData(nlohmann::ordered_json& obj) {
    // An inert item adds nothing to the object, and the caller gets it back as it was.
    if (!archiveData) return;
    Data::ArchiveCodec::PackBasicData(obj, *archiveData, CollectPackState());
}

std::string BaseItem::PackNodeData(const std::vector<Data::ChildNodeData>& list) {
    return Data::ArchiveCodec::PackNodeData(list);
}

std::string BaseItem::PackIntList(const std::vector<int32_t>& list) {
    return Data::ArchiveCodec::PackIntList(list);
}

bool BaseItem::SceneObjectExists() const {
    Engine::Node* n = GetNode();
    // A node waiting for destruction, itself or through an ancestor, already counts as gone.
    return n && !n->IsDestroyPendingInHierarchy();
}

float BaseItem::DepthSortY() const {
    // The record's y is preferred to the node's, so the stacking follows the recorded place even
    // while the node is moving.
    if (archiveData) return archiveData->y;
    Engine::Node* n = GetNode();
    return n ? n->Position().y : 0.0f;
}

// ---------------------------------------------------------------- destruction

void BaseItem::DestroySelf() {
    if (BaseItem* p = parentItem.Get()) p->ReleaseAttachItem(this);
    if (depthSystem) {
        // Leaving goes through parentNode, which RemoveChildNode does not clear, so the pointer is
        // emptied only afterwards.
        depthSystem->RemoveFromParent();
        depthSystem->parentNode = nullptr;
    }
    // Destroys the whole node. What is still linked by then is undone in OnDestroy, which finds an
    // empty parentNode and does not leave the parent twice.
    if (Engine::Node* n = GetNode()) n->GetWorld().Destroy(n);
}

void BaseItem::OnDestroy() {
    RemoveAudioPlayer();
    // No depth node may keep pointing at this one once it is gone: children leave it, and it leaves
    // its parent (a place torn down destroys its items in any order).
    if (depthSystem) {
        for (auto* list : {&depthSystem->frontNodes, &depthSystem->aheadNodes, &depthSystem->behindNodes,
                           &depthSystem->backNodes})
            for (DepthSystem* c : *list) {
                c->parentNode = nullptr;
                // The former base is taken out of the child's whole subtree, so none of those
                // nodes can start a sort from a node that no longer exists.
                c->SetBaseNode(nullptr);
            }
        depthSystem->frontNodes.clear();
        depthSystem->aheadNodes.clear();
        depthSystem->behindNodes.clear();
        depthSystem->backNodes.clear();
        // The thickness still includes the children cleared above, so the ancestors lose the same
        // amount they gained when this item was added.
        depthSystem->RemoveFromParent();
        depthSystem->parentNode = nullptr;
    }
    for (const auto& h : childItems)
        if (BaseItem* c = h.Get())
            if (c->parentItem.Get() == this) {
                c->parentItem.Reset();
                c->attachType = AttachType::None;
            }
    childItems.clear();
    if (BaseItem* p = parentItem.Get()) {
        auto& list = p->childItems;
        // Edits the parent's list directly instead of calling ReleaseAttachItem, so no release
        // logic runs while things are being torn down.
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [this](const Engine::Handle<BaseItem>& h) { return h.Get() == this; }),
                   list.end());
    }
}

}  // namespace Game::Items
