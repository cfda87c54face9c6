/*
 * Builds a side drawer from a template and keeps a vertical stack of characters laid out and
 * scrollable within it. Init starts the load, either outcome ends in Build, and LOAD_COMPLETE then
 * tells listeners that the attempt is over. InitStorageBoxItems, AddItem and RemoveItem change the
 * item list, and UpdateStorageBoxItemPosition turns it into slots and scroll limits. The scroll
 * and slide methods work on those results and on the nodes that Build stored, and do nothing while
 * a node is absent.
 */
#include "game/scene/StorageBox.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "game/characters/CharacterItem.h"
#include "game/components/FrameAnimation.h"
#include "game/core/Constants.h"
#include "game/core/EventObjectHandler.h"
#include "game/core/GameEvent.h"
#include "game/data/ItemScriptTypeConst.h"
#include "game/resources/ResourceLoader.h"

namespace Game::Scene {

using Characters::CharacterItem;
using Core::EventObjectHandler;
using Core::LoadEvent;

namespace {
/// A triangle wave of period 4 and amplitude 1 (0 -> 0, 1 -> 1, 2 -> 0, 3 -> -1).
float Curve(float val) {
    // fmod folds val into one period: 17.5 becomes 1.5 and gives 0.5. The branches below cover 0
    // up to 4, which suits LatedUpdate, as it passes only values above 16.
    const float r = std::fmod(val, 4.0f);
    if (r <= 1) return r;
    if (r <= 3) return 2 - r;
    return r - 4;
}
}  // namespace

StorageBox::StorageBox() : Core::EventObject("StorageBox") {}

StorageBox::~StorageBox() {
    ReleaseLoader();
}

// A repeated call drops the load before it, and both handlers are bound before Load so that
// neither outcome is missed.
void StorageBox::Init() {
    ReleaseLoader();
    loader = Resources::ResourceLoader::Create(PATH, ASSET, false);
    loader->Bind(LoadEvent::LOAD_COMPLETE,
                 EventObjectHandler::Make(this, &StorageBox::OnResourceLoadComplete));
    loader->Bind(LoadEvent::LOAD_ERROR, EventObjectHandler::Make(this, &StorageBox::OnResourceLoadError));
    loader->Load();
}

void StorageBox::ReleaseLoader() {
    if (!loader) return;
    loader->UnBind(LoadEvent::LOAD_COMPLETE,
                   EventObjectHandler::Make(this, &StorageBox::OnResourceLoadComplete));
    loader->UnBind(LoadEvent::LOAD_ERROR, EventObjectHandler::Make(this, &StorageBox::OnResourceLoadError));
    loader->Destroy();
    loader.reset();
}

void StorageBox::OnResourceLoadComplete(Core::BaseEvent&) {
    // The template has to be taken before ReleaseLoader, which resets the loader. A null root
    // still goes on to Build, which then makes bare nodes.
    auto tmpl = loader ? loader->GetTemplate() : nullptr;
    Engine::World* world = Engine::World::Current();
    Engine::Node* root = tmpl && world ? tmpl->Instantiate(*world, nullptr) : nullptr;
    if (!root) Engine::Log::Error(std::string("StorageBox: '") + PATH + "' is not a template");
    ReleaseLoader();
    Build(root);
    Fire(Core::BaseEvent(LoadEvent::LOAD_COMPLETE));
}

void StorageBox::OnResourceLoadError(Core::BaseEvent&) {
    // Without its template the drawer still holds the characters (in bare nodes), so that a place
    // opens and no character is lost.
    Engine::Log::Error(std::string("StorageBox: '") + PATH + "' could not be loaded");
    ReleaseLoader();
    Build(nullptr);
    // A failed load also reports completion, after Build, so a listener waiting for the drawer is
    // not left hanging.
    Fire(Core::BaseEvent(LoadEvent::LOAD_COMPLETE));
}

// Overwrites the stored handles without destroying the nodes they pointed to; that is the work of
// Clear. With neither a root nor a world it returns early and leaves the handles as they were.
void StorageBox::Build(Engine::Node* root) {
    Engine::World* world = Engine::World::Current();
    const bool fromTemplate = root != nullptr;
    if (!root) {
        if (!world) return;
        root = world->CreateNode("StorageBox");
    }
    root->SetName("StorageBox");
    root->SetPosition({0, 0, Const::ZAxisConst::STORAGE_BOX_Z});
    storageBox = root;
    // Whatever the template lacks is made bare, so that the stack always has its parents.
    auto need = [world, fromTemplate](Engine::Node* parent, const char* name) {
        // A null parent gives a null child, so the nested calls below need no checks between them.
        Engine::Node* n = parent ? parent->FindChild(name) : nullptr;
        if (!n && world && parent) {
            if (fromTemplate)
                Engine::Log::Warning(std::string("StorageBox: the template has no '") + name + "'");
            n = world->CreateNode(name, parent);
        }
        return n;
    };
    Engine::Node* f = need(root, "Floor");
    floor = f;
    Engine::Node* b = need(need(f, "Anchor"), "Box");
    box = b;
    Engine::Node* it = need(b, "Item");
    itemTrans = it;
    if (it) {
        const Engine::Vec3 p = it->LocalPosition();
        it->SetLocalPosition({p.x, p.y, -0.1f});
    }
    floorColl = f ? f->GetComponent<Engine::BoxCollider>() : nullptr;
    // The collider stays off until SetFloorColliderEnabled(true) is called.
    if (Engine::BoxCollider* c = floorColl.Get()) c->SetEnabled(false);
    // Unlike the stack's parents, the button is not made bare when it is missing; its handles stay
    // empty and the methods that use them test for that.
    btnTrans = root->FindChild("Btn");
    btn = btnTrans ? btnTrans->FindChild("Open") : nullptr;
    btnAnim = btn ? btn->GetComponent<Components::FrameAnimation>() : nullptr;
    // An empty stack until the place's characters are laid out: it rests at 0 and can be pulled.
    UpdateStorageBoxItemPosition(true);
}

// Leaves a running load and the layout numbers alone: ReleaseLoader ends the one, the next layout
// replaces the others.
void StorageBox::Clear() {
    items.clear();
    if (Engine::Node* root = storageBox.Get())
        if (Engine::World* world = Engine::World::Current()) world->DestroyImmediate(root);
    storageBox.Reset();
    floor.Reset();
    box.Reset();
    itemTrans.Reset();
    btnTrans.Reset();
    btn.Reset();
    floorColl.Reset();
    btnAnim.Reset();
}

float StorageBox::Height(const CharacterItem* c) {
    return c ? c->characterHeight + CHARACTER_GAP : 0.0f;
}

void StorageBox::InitStorageBoxItems() {
    items.clear();
    boxHeight = 0;
    // Loops over a copy of the child list, so a change to the parent's children cannot upset the
    // iteration.
    if (Engine::Node* parent = itemTrans.Get())
        for (Engine::Node* child : std::vector<Engine::Node*>(parent->Children())) {
            auto* c = CharacterItem::Of(child);
            if (!c || c->ScriptType() != Data::ItemScriptTypeConst::CHARACTER) continue;
            items.emplace_back(c);
            boxHeight += Height(c);
        }
    // Sorting has to come before the layout, because it reads the world heights that the layout
    // then overwrites.
    SortItemsByY();
    UpdateStorageBoxItemPosition(true);
    SetFloorVisible(false);
}

void StorageBox::SortItemsByY() {
    // A stable sort into ascending world height: the order of a bubble sort that swaps only when the
    // lower entry stands strictly higher, in O(n log n) (a drawer may hold tens of thousands of saved
    // records). Heights are read once; one that is not a number sorts as 0 so the order stays defined.
    std::vector<std::pair<float, size_t>> keys;
    keys.reserve(items.size());
    // Each key carries its old index. Heights 2, NaN and 0 become keys 2, 0 and 0, and the result
    // is the entries 1, 2, 0: the tie keeps its former order.
    for (size_t i = 0; i < items.size(); ++i) {
        const CharacterItem* c = items[i].Get();
        Engine::Node* n = c ? c->GetNode() : nullptr;
        float y = n ? n->Position().y : 0.0f;
        keys.emplace_back(std::isfinite(y) ? y : 0.0f, i);
    }
    std::stable_sort(keys.begin(), keys.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Engine::Handle<CharacterItem>> sorted;
    sorted.reserve(items.size());
    for (const auto& k : keys) sorted.push_back(items[k.second]);
    items = std::move(sorted);
}

void StorageBox::UpdateStorageBoxItemPosition(bool needUpdatePosition) {
    // The height is summed again from the characters listed now, so that a character whose height
    // changed in the drawer (a hat put on) or that was destroyed leaves no stale share behind.
    boxHeight = 0;
    for (const auto& h : items)
        if (CharacterItem* c = h.Get(); c && c->GetNode() && !c->GetNode()->IsDestroyPendingInHierarchy())
            boxHeight += Height(c);
    itemStartY = -boxHeight * 0.5f;
    itemEndBoxY = boxHeight * 0.5f;
    // A stack no taller than the screen rests at 0 and can be pulled 3 either way. One of height
    // 12 on a 10.24 screen overhangs by 0.88 at each end, so it rests within ±0.88 and drags
    // within ±3.88.
    float d = 0, e = EXTEND_HEIGHT;
    if (boxHeight > screenHeight) {
        d = (boxHeight - screenHeight) * 0.5f;
        e = d + EXTEND_HEIGHT;
    }
    boxStaticMinY = -d;
    boxStaticMaxY = d;
    boxMoveMinY = -e;
    boxMoveMaxY = e;
    // Slots are filled upwards from the bottom. Three characters 3.6 high take 4 each with the
    // gap, 12 in all, and get local y -6, -2 and 2.
    float y = itemStartY;
    for (const auto& h : items) {
        CharacterItem* c = h.Get();
        // The same test as in the sum above, so a skipped character takes up neither height nor a
        // slot.
        if (!c || !c->GetNode() || c->GetNode()->IsDestroyPendingInHierarchy()) continue;
        if (needUpdatePosition)
            c->SetLocalPosition(0, y);
        else
            c->MoveToLocalPosition({0, y});
        y += Height(c);
    }
}

// The node is not reparented here, yet slots are local positions, so the caller must have put it
// under itemTrans for them to fit.
void StorageBox::AddItem(Items::BaseItem* item) {
    auto* c = dynamic_cast<CharacterItem*>(item);
    if (!c || c->ScriptType() != Data::ItemScriptTypeConst::CHARACTER) return;
    items.erase(std::remove_if(items.begin(), items.end(), [](const auto& h) { return !h; }), items.end());
    if (std::any_of(items.begin(), items.end(), [c](const auto& h) { return h.Get() == c; })) {
        UpdateStorageBoxItemPosition(false);
        return;
    }
    boxHeight += Height(c);
    items.emplace_back(c);
    // The newcomer's place follows from its current world y, so it lands between the characters it
    // was dropped among.
    SortItemsByY();
    UpdateStorageBoxItemPosition(false);
}

// Without needUpdateBox only the list and boxHeight change; the gap and the old scroll limits
// remain until the next layout.
void StorageBox::RemoveItem(Items::BaseItem* item, bool needUpdateBox) {
    auto* c = dynamic_cast<CharacterItem*>(item);
    if (!c) return;
    auto it = std::find_if(items.begin(), items.end(), [c](const auto& h) { return h.Get() == c; });
    if (it == items.end()) return;
    items.erase(it);
    boxHeight -= Height(c);
    if (needUpdateBox) UpdateStorageBoxItemPosition(false);
}

void StorageBox::SetPositionX(float x) {
    if (Engine::Node* root = storageBox.Get()) {
        const Engine::Vec3 p = root->Position();
        // With a half width of 5 and the camera at 10, the root stands at 15 closed and at 13 when
        // difValX is 2.
        root->SetPosition({screenHalfWidth + x - difValX, p.y, p.z});
    }
}

float StorageBox::GetBoxY() const {
    Engine::Node* b = box.Get();
    return b ? b->LocalPosition().y : 0.0f;
}

void StorageBox::SetBoxY(float y) {
    if (Engine::Node* b = box.Get()) b->SetLocalPosition({b->LocalPosition().x, y, 0});
}

// For use during a drag; CalBoxStaticY gives the tighter resting range. With the limits ±3.88 and
// ±0.88, a y of 5 becomes 3.88 here and 0.88 there.
float StorageBox::CalBoxMoveY(float y) const {
    return std::clamp(y, boxMoveMinY, boxMoveMaxY);
}

float StorageBox::CalBoxStaticY(float y) const {
    return std::clamp(y, boxStaticMinY, boxStaticMaxY);
}

// Sets state only and does not slide the drawer, which follows difValX through SetPositionX.
// Zeroing both timers restarts the idle wait, and the angle is reset so that an interrupted wiggle
// leaves no tilt.
void StorageBox::IsOpen(bool val) {
    if (Engine::Node* b = btn.Get()) b->SetName(val ? "Close" : "Open");
    if (Components::FrameAnimation* a = btnAnim.Get()) {
        if (val)
            a->Play(false);
        else
            a->PlayReversed();
    }
    waitTimer = 0;
    isOpen = val;
    animTimer = 0;
    if (Engine::Node* t = btnTrans.Get()) t->SetLocalEulerZ(0);
}

// The stack hangs below the floor node, so this hides the characters too, while the button sits
// beside it under the root.
void StorageBox::SetFloorVisible(bool val) {
    if (Engine::Node* f = floor.Get()) f->SetActive(val);
}

void StorageBox::SetFloorColliderEnabled(bool val) {
    if (Engine::BoxCollider* c = floorColl.Get()) c->SetEnabled(val);
}

void StorageBox::LatedUpdate() {
    if (isOpen) return;
    const float dt = Engine::Time::deltaTime;
    if (waitTimer < WAIT_TIME) {
        waitTimer += dt;
        return;
    }
    // The phase runs at 4 per second, one wave each second. Up to 16 the button rests for 4
    // seconds, then it swings through two waves, up to 5 degrees each way, until 24. Both bounds
    // are multiples of 4, where the curve is 0. Later rounds repeat without the WAIT_TIME pause.
    animTimer += dt * 4;
    if (animTimer <= 16) return;
    if (Engine::Node* t = btnTrans.Get()) t->SetLocalEulerZ(5 * Curve(animTimer));
    if (animTimer > 24) animTimer = 0;
}

}  // namespace Game::Scene
