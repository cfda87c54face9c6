// The play scene's touch handling: up to twelve fingers, each turned into a record and given one
// purpose when it goes down (an interface element, the drawer's buttons, scrolling the drawer, an item
// or the camera); item touches are handed to the item, and the camera and the drawer move smoothly in
// the late frame update.
#include <algorithm>
#include <cmath>

#include "engine/core/Input.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/ui/EventSystem.h"
#include "game/core/AudioConst.h"
#include "game/core/ClientConfig.h"
#include "game/core/Constants.h"
#include "game/data/ItemScriptTypeConst.h"
#include "game/items/BaseItem.h"
#include "game/resources/AudioManager.h"
#include "game/scene/CameraManager.h"
#include "game/scene/Scene.h"
#include "game/scene/StorageBox.h"

namespace Game::Scene {

using Const::GameConst;
using Const::LayerConst;
using Engine::Physics2D;
using Engine::TouchPhase;

namespace {
/// Share of the screen width at each side where a dragged item scrolls the camera.
constexpr float EDGE_AREA = 0.2f;
/// Pixels of depth into the edge zone per unit per second of edge scrolling.
constexpr float EDGE_SPEED_DIVISOR = 25.0f;
/// A finger lifted while the camera follows faster than this lets it coast.
constexpr float FLICK_SPEED = 15.0f;
/// Seconds in which following closes the remaining distance (the rate, not a duration).
constexpr float FOLLOW_TIME = 0.03f;
// Fraction of the speed gained per second, negative so that it brakes: at 30 units per second a
// frame of 0.016 s leaves 30 - 30 * 0.016 * 2 = 29.04.
constexpr float INERTIA_DECAY = -2.0f;
// Below this speed a coasting camera also loses one whole unit per second in each frame, because
// the proportional braking alone would fade out very slowly.
constexpr float INERTIA_SLOW = 14.0f;
// Below this speed coasting ends and the speed is set to zero.
constexpr float INERTIA_STOP = 2.0f;
// Distance, in world units, at which the settling drawer is put exactly on its target; easing by a
// share of the gap would never quite arrive.
constexpr float DRAWER_SETTLE = 0.005f;
// Share of the remaining distance covered per second while settling: a frame of 0.016 s closes 8
// percent of it.
constexpr float DRAWER_ELASTIC_RATE = 5.0f;

/// Items whose touches matter even when they cannot be dragged: machines, doors, switches.
bool IsTouchableType(int type) {
    // Together with CanDrag this decides which items TouchDownItemCheck prefers. A type missing
    // here can still receive a tap, but only as the first item found when no better one lies under
    // the finger.
    switch (type) {
        case 7:
        case 8:
        case 18:
        case 20:
        case 33:
        case 35:
        case 41:
        case 44:
        case 56:
        case 58:
        case 60:
        case 71:
        case 76:
        case 77:
            return true;
        default:
            return false;
    }
}

/// Items whose touches are gestures of their own, so they never scroll the camera.
bool IsGestureType(int type) {
    // Independent of IsTouchableType: types 8 and 71 are in both lists, so they take the touch and
    // hold the camera still, while a type 7 that cannot be dragged takes the touch and still lets
    // the finger scroll.
    switch (type) {
        case 2:
        case 8:
        case 10:
        case 17:
        case 22:
        case 67:
        case 71:
        case 74:
            return true;
        default:
            return false;
    }
}

// False for no item and for an item without catalogue data, so callers can pass the result of a
// handle directly.
bool CanDrag(const Items::BaseItem* item) {
    return item && item->itemData() && item->itemData()->canDrag;
}

// Goes by the layer in the item's record, not by where its node hangs; an item without a record
// counts as outside the drawer.
bool InDrawer(const Items::BaseItem* item) {
    return item && item->archiveData && item->archiveData->layer == GameConst::LAYER_STORAGE_BOX;
}

bool IsCharacter(const Items::BaseItem* item) {
    return item && item->ScriptType() == Data::ItemScriptTypeConst::CHARACTER;
}

// The collider sits on a child of the item's node, so the item is looked up on the parent. Null
// when the hit is empty or its node has gone.
Items::BaseItem* ItemOfCollider(const Engine::Hit2D& h) {
    Engine::Node* n = h.node.Get();
    return n ? Items::BaseItem::Of(n->Parent()) : nullptr;
}

// Drops the depth, as the point queries and the touch records work in the plane.
Engine::Vec2 WorldPoint(Engine::Vec2 screen) {
    Engine::Vec3 w = CameraManager::Instance().ScreenToWorldPoint(screen);
    return {w.x, w.y};
}
}  // namespace

// Each record carries its own index as finger id. CheckTouchClrCamera claims the camera with that
// stored id and the other handlers compare it with the id of the engine's touch, so slot and id
// must agree. Twelve slots cover ids 0 to MAX_FINGER_ID.
std::array<TouchEventData, 12> Scene::MakeTouchRecords() {
    std::array<TouchEventData, 12> records;
    for (int i = 0; i < int(records.size()); ++i) records[size_t(i)] = TouchEventData(i);
    return records;
}

// Items are not told that their touch ended; this only forgets. targetSBY keeps its old value,
// which is harmless to the motion because the drawer is Static until a finger claims it and sets
// the target anew.
void Scene::ResetTouch() {
    for (TouchEventData& d : touchEvtDatas) {
        d.Init(false);
        d.curPos = {};
        d.lastTouchPos = {};
    }
    cameraMoveType = CameraMoveType::Static;
    cameraMoveV = 0;
    sbCameraMoveType = StorageBoxCameraMoveType::Static;
    sbMoveType = StorageBoxMoveType::Static;
    sbMoveV = 0;
    clrStorageBoxTouchId = -1;
    clrCameraTouchId = -1;
    // Placeholder for no target. It is not read while the camera is Static, and
    // CheckTouchClrCamera sets a real position before it switches to Follow.
    targetCameraX = 3.402823466e+38f;
    hit = {};
    hits.clear();
}

// World width divided by world units per pixel: a half width of 9.6 at 0.01 units per pixel gives
// 1920. Returns 0 while the pixel size is not known, to avoid dividing by zero.
float Scene::ScreenWidth() const {
    const CameraManager& camera = CameraManager::Instance();
    return camera.pixelWSize > 0 ? camera.wSize * 2.0f / camera.pixelWSize : 0.0f;
}

// ---------------------------------------------------------------- frame update

void Scene::Update() {
    if (!isGameStart) return;
    // Worked out every frame, so a changed screen width takes effect at once. For a width of 1920
    // the zones end at 384 on the left and begin at 1536 on the right.
    const float width = ScreenWidth();
    cameraMoveMinArea = width * EDGE_AREA;
    cameraMoveMaxArea = width * (1 - EDGE_AREA);
    // While this is off, ends of touches are missed as well; TouchDown makes up for that when the
    // finger comes down again. The sound update below runs either way.
    if (canTouch) {
        if (Core::ClientConfig::PLATFORM != Core::PlatformType::Editor) {
            const int count = Engine::Input::TouchCount();
            if (count >= 1 && count <= MAX_FINGER_ID) {
                // A copy: handlers may read the engine's list, never change it, but stay safe.
                const std::vector<Engine::Touch> list = Engine::Input::Touches();
                for (const Engine::Touch& t : list) {
                    touch = t;
                    switch (t.phase) {
                        case TouchPhase::Began:
                            TouchDown(touch);
                            break;
                        case TouchPhase::Moved:
                        // A resting finger is handled as a move because the camera may scroll
                        // beneath it: its world position changes although its screen position does
                        // not, and a held item has to keep up.
                        case TouchPhase::Stationary:
                            TouchMove(touch);
                            break;
                        case TouchPhase::Ended:
                        case TouchPhase::Canceled:
                            TouchUp(touch);
                            break;
                    }
                }
            }
        } else {
            const Engine::Vec2 mouse = Engine::Input::MousePosition();
            // The order matters: in the frame of the press the button also counts as held, and the
            // first match must win so that the touch starts with a down.
            if (Engine::Input::GetMouseButtonDown(0))
                SimulateTouch(0, mouse);
            else if (Engine::Input::GetMouseButton(0))
                SimulateTouch(1, mouse);
            else if (Engine::Input::GetMouseButtonUp(0))
                SimulateTouch(2, mouse);
        }
    }
    // The camera moves in LateUpdate, so the volumes follow the position it reached in the
    // previous frame.
    Resources::AudioManager::Instance().UpdateAudioPlayers(CameraManager::Instance().GetPosition().x);
}

void Scene::SimulateTouch(int type, Engine::Vec2 position) {
    switch (type) {
        case 0:
            touch = NewTouch(TouchPhase::Began, position);
            TouchDown(touch);
            break;
        case 1:
            touch = NewTouch(TouchPhase::Moved, position);
            TouchMove(touch);
            break;
        case 2:
            touch = NewTouch(TouchPhase::Ended, position);
            TouchUp(touch);
            break;
        default:
            break;
    }
}

// The mouse always takes finger 0, so the down, held and up calls share one record.
Engine::Touch Scene::NewTouch(TouchPhase phase, Engine::Vec2 position) {
    Engine::Touch t;
    t.fingerId = 0;
    t.phase = phase;
    t.position = position;
    return t;
}

// ---------------------------------------------------------------- touch down

void Scene::TouchDown(const Engine::Touch& t) {
    // The id indexes touchEvtDatas below, so ids outside 0 to MAX_FINGER_ID are dropped here and
    // in TouchMove and TouchUp.
    if (t.fingerId < 0 || t.fingerId > MAX_FINGER_ID) return;
    // A controlling finger whose end never arrived is dropped when it is no longer down.
    if (clrCameraTouchId >= 0 || clrStorageBoxTouchId >= 0) {
        isClrCameraTouchExist = false;
        isClrStorageBoxTouchExist = false;
        for (const Engine::Touch& other : Engine::Input::Touches()) {
            // The arriving finger does not vouch for its own old claim. If finger 2 held the
            // camera, lost its end and lands again, the claim is cleared and the checks below can
            // grant it afresh.
            if (other.fingerId == t.fingerId) continue;
            if (other.fingerId == clrCameraTouchId) isClrCameraTouchExist = true;
            if (other.fingerId == clrStorageBoxTouchId) isClrStorageBoxTouchExist = true;
        }
        if (!isClrCameraTouchExist) clrCameraTouchId = -1;
        if (!isClrStorageBoxTouchExist) clrStorageBoxTouchId = -1;
    }
    TouchEventData& data = touchEvtDatas[size_t(t.fingerId)];
    // The finger's last touch never ended (its end came while touches were blocked): its item is let
    // go first, so that it is never left held in front of the place.
    if (BaseItem* stale = data.selectItem.Get()) {
        // Must come before Init and the new position, so that the item is let go with the record
        // of its old touch.
        stale->TouchUp(data);
        data.selectItem.Reset();
    }
    data.Init(Engine::EventSystem::IsPointerOverUI(t.position));
    data.curPos = WorldPoint(t.position);
    // Kept in screen pixels, while curPos is in world units; the scroll steps are measured from
    // this value.
    data.lastTouchPos = t.position;
    // The flag stays in the record, so the moves and the end of this touch are ignored too: a
    // touch that starts on the interface never reaches the place.
    if (data.isClickUI) return;
    if (TouchDownStorageBoxCheck(t, data)) return;
    TouchDownItemCheck(t, data);
}

// Returns true only when a button used up the touch. Touching the drawer's area merely sets
// inSBArea and returns false, so the item check still runs.
bool Scene::TouchDownStorageBoxCheck(const Engine::Touch&, TouchEventData& data) {
    hit = Physics2D::OverlapPoint(data.curPos, Physics2D::LayerMask(LayerConst::STORAGE_BOX_BTN));
    if (Engine::Node* button = hit.node.Get()) {
        if (button->Name() == "Close") {
            data.isClickSBBtn = true;
            sbCameraMoveType = StorageBoxCameraMoveType::MoveRight;
            if (storageBox) {
                // Closing switches the floor's collider off at once but leaves the floor visible;
                // LateUpdate hides it when the slide has ended.
                storageBox->SetFloorColliderEnabled(false);
                storageBox->IsOpen(false);
            }
            isSBOpen = false;
            Resources::AudioManager::Instance().PlaySound(Const::AudioConst::BTN_START, 0);
            return true;
        }
        if (button->Name() == "Open") {
            data.isClickSBBtn = true;
            sbCameraMoveType = StorageBoxCameraMoveType::MoveLeft;
            if (storageBox) {
                // Opening mirrors closing: the floor is shown before it slides in, and LateUpdate
                // enables its collider only when the drawer is fully out.
                storageBox->SetFloorVisible(true);
                storageBox->IsOpen(true);
            }
            isSBOpen = true;
            Resources::AudioManager::Instance().PlaySound(Const::AudioConst::BTN_START, 0);
            return true;
        }
    }
    hit = Physics2D::OverlapPoint(data.curPos, Physics2D::LayerMask(LayerConst::STORAGE_BOX));
    if (hit) data.inSBArea = true;
    return false;
}

void Scene::TouchDownItemCheck(const Engine::Touch& t, TouchEventData& data) {
    hits = Physics2D::OverlapPointAll(data.curPos, Physics2D::LayerMask(LayerConst::ITEM));
    BaseItem* chosen = nullptr;
    for (const Engine::Hit2D& h : hits) {
        BaseItem* candidate = ItemOfCollider(h);
        if (!candidate || !candidate->itemData()) continue;
        if (!CanDrag(candidate) && !IsTouchableType(candidate->ScriptType())) continue;
        if (!InDrawer(candidate) || IsCharacter(candidate)) {
            chosen = candidate;
            break;
        }
    }
    // A tap where nothing touchable lies still reaches the first item found there.
    if (!chosen && !hits.empty()) chosen = ItemOfCollider(hits.front());
    // The fallback takes the first hit unfiltered, so the drawer rule of the loop is applied again
    // here.
    if (chosen && InDrawer(chosen) && !IsCharacter(chosen)) chosen = nullptr;
    // The drawer covers the place: an item of the place that lies behind it must not react to a
    // touch on the drawer.
    if (chosen && data.inSBArea && !InDrawer(chosen)) chosen = nullptr;
    if (chosen) {
        // The item handles its TouchDown before the record names it as selected.
        chosen->TouchDown(data);
        data.selectItem = chosen;
    }
    // Comes after the selection because the camera check reads selectItem.
    if (!data.inSBArea) {
        CheckTouchClrCamera(data);
    } else if (clrStorageBoxTouchId < 0) {
        // The first finger on the drawer scrolls it; later ones leave the claim alone until it is
        // released.
        clrStorageBoxTouchId = t.fingerId;
        // Starting from the present scroll position keeps the contents from jumping when the
        // finger lands.
        targetSBY = storageBox ? storageBox->GetBoxY() : 0.0f;
    }
}

bool Scene::CheckTouchCanClrCamera(const TouchEventData& data) const {
    if (data.inSBArea || data.isClickSBBtn) return false;
    const BaseItem* item = data.selectItem.Get();
    if (!item) return true;
    if (CanDrag(item) || IsGestureType(item->ScriptType())) return false;
    // An item that is neither draggable nor a gesture type shares the finger with the camera: it
    // gets the touch, and the place can still be scrolled from it.
    return true;
}

void Scene::CheckTouchClrCamera(TouchEventData& data) {
    if (!CheckTouchCanClrCamera(data)) {
        data.canClrCameraMove = false;
        return;
    }
    if (clrCameraTouchId >= 0) return;  // another finger scrolls the camera
    data.canClrCameraMove = true;
    clrCameraTouchId = data.fingerId;
    // With the target at the present position the next LateUpdate finds no distance, sets the
    // speed to zero and goes Static, so putting a finger down also halts a coasting camera.
    targetCameraX = CameraManager::Instance().GetPosition().x;
    cameraMoveType = CameraMoveType::Follow;
}

// ---------------------------------------------------------------- touch move

void Scene::TouchMove(const Engine::Touch& t) {
    if (t.fingerId < 0 || t.fingerId > MAX_FINGER_ID) return;
    TouchEventData& data = touchEvtDatas[size_t(t.fingerId)];
    data.curPos = WorldPoint(t.position);
    if (data.isClickUI) return;
    TouchMoveStorageBoxCheck(t, data);
    TouchMoveItemCheck(t, data);
}

void Scene::TouchMoveStorageBoxCheck(const Engine::Touch& t, TouchEventData& data) {
    // Only the finger that claimed the drawer in TouchDownItemCheck scrolls it.
    if (clrStorageBoxTouchId != t.fingerId) return;
    // Pixels to world units: 50 pixels upwards at 0.01 units per pixel raise the target by 0.5.
    const float moved = (t.position.y - data.lastTouchPos.y) * CameraManager::Instance().pixelWSize;
    targetSBY = storageBox ? storageBox->CalBoxMoveY(targetSBY + moved) : targetSBY + moved;
    sbMoveType = StorageBoxMoveType::Follow;
    // The next move counts only from here; otherwise the same distance would be added again.
    data.lastTouchPos = t.position;
}

void Scene::TouchMoveItemCheck(const Engine::Touch& t, TouchEventData& data) {
    auto& camera = CameraManager::Instance();
    if (BaseItem* item = data.selectItem.Get()) {
        if (data.inSBArea) {
            // Looks up what is under the finger now, since inSBArea only tells where the touch has
            // been so far. No hit and a hit on the node "Floor" both count as having left.
            hit = Physics2D::OverlapPoint(data.curPos, Physics2D::LayerMask(LayerConst::STORAGE_BOX));
            Engine::Node* area = hit.node.Get();
            if (!area || area->Name() == "Floor") {
                // The finger left the drawer with the item: it joins the place under the finger.
                data.inSBArea = false;
                AttachItemToLayer(item, GameConst::LAYER_SCENE);
                if (storageBox) storageBox->RemoveItem(item, true);
                // The finger carries an item from now on, so it gives up scrolling and the
                // contents settle.
                ReleaseClrStorageBoxTouch(t.fingerId);
            }
        } else {
            item->TouchMove(data);
            // Edge scrolling takes the camera only when it is free or already held by this finger,
            // so it does not wrest it from another finger.
            if (CanDrag(item) && (clrCameraTouchId == -1 || clrCameraTouchId == t.fingerId)) {
                const float x = t.position.x;
                if (x <= cameraMoveMinArea) {
                    // Negative, so the camera goes left, faster the deeper the finger is: with the
                    // edge at 384, x = 284 gives -100 / 25 = -4 units per second.
                    cameraMoveV = (x - cameraMoveMinArea) / EDGE_SPEED_DIVISOR;
                    clrCameraTouchId = t.fingerId;
                    cameraMoveType = CameraMoveType::Uniform;
                } else if (!isSBOpen && x >= cameraMoveMaxArea) {
                    // The mirror image: at width 1920, x = 1636 is 284 from the right side, giving
                    // (384 - 284) / 25 = 4. An open drawer turns this zone off.
                    cameraMoveV = (cameraMoveMinArea - (ScreenWidth() - x)) / EDGE_SPEED_DIVISOR;
                    clrCameraTouchId = t.fingerId;
                    cameraMoveType = CameraMoveType::Uniform;
                } else if (clrCameraTouchId == t.fingerId) {
                    // Back between the zones: the camera stops and is free for other fingers.
                    cameraMoveType = CameraMoveType::Static;
                    clrCameraTouchId = -1;
                }
            }
        }
    }
    if (data.canClrCameraMove) {
        // The target moves against the finger so that the place appears to stick to it: 100 pixels
        // to the right at 0.01 units per pixel shift the target 1 unit to the left.
        targetCameraX =
            camera.CalculateX(targetCameraX - (t.position.x - data.lastTouchPos.x) * camera.pixelWSize);
        cameraMoveType = CameraMoveType::Follow;
        data.lastTouchPos = t.position;
    }
}

// ---------------------------------------------------------------- touch up

void Scene::TouchUp(const Engine::Touch& t) {
    if (t.fingerId < 0 || t.fingerId > MAX_FINGER_ID) return;
    TouchEventData& data = touchEvtDatas[size_t(t.fingerId)];
    data.curPos = WorldPoint(t.position);
    if (data.isClickUI) return;
    ReleaseClrStorageBoxTouch(t.fingerId);
    TouchUpItemCheck(t, data);
}

void Scene::ReleaseClrStorageBoxTouch(int fingerId) {
    // The second test keeps an id of -1 from matching the -1 that means no finger.
    if (clrStorageBoxTouchId != fingerId || fingerId < 0) return;
    clrStorageBoxTouchId = -1;
    // The resting position is derived from the last target, and Elastic then eases the contents
    // there in LateUpdate.
    if (storageBox) targetSBY = storageBox->CalBoxStaticY(targetSBY);
    sbMoveType = StorageBoxMoveType::Elastic;
}

void Scene::TouchUpItemCheck(const Engine::Touch& t, TouchEventData& data) {
    auto& camera = CameraManager::Instance();
    if (clrCameraTouchId == t.fingerId) {
        clrCameraTouchId = -1;
        if (data.canClrCameraMove) {
            // cameraMoveV is the speed of the last Follow step, the gap divided by FOLLOW_TIME, so
            // a flick means the camera trailed its target by more than 15 * 0.03 = 0.45 units. A
            // finger that rests before lifting brings the gap and the speed to zero and does not
            // coast.
            if (std::fabs(cameraMoveV) > FLICK_SPEED) {
                cameraMoveType = CameraMoveType::Interia;
            } else {
                // A slow release adds the finger's last step and lets Follow finish the distance.
                targetCameraX = camera.CalculateX(targetCameraX -
                                                  (t.position.x - data.lastTouchPos.x) * camera.pixelWSize);
                cameraMoveType = CameraMoveType::Follow;
            }
        } else {
            // The finger held the camera through edge scrolling, which ends with the drag.
            cameraMoveType = CameraMoveType::Static;
        }
    }
    BaseItem* item = data.selectItem.Get();
    if (!item) {
        data.selectItem.Reset();
        return;
    }
    // Only items that cannot be dragged get this event, and only if the finger lifts over the same
    // item; sliding off before lifting cancels it.
    if (!CanDrag(item)) {
        hit = Physics2D::OverlapPoint(data.curPos, Physics2D::LayerMask(LayerConst::ITEM));
        if (hit && ItemOfCollider(hit) == item) item->TriggerTouchUpEvent();
    }
    // The item may destroy itself or change layer here; the handle tells.
    Engine::Handle<BaseItem> held(data.selectItem);
    // Works on a copy of the handle, so a handler that clears the record's selection does not
    // matter to the checks that follow.
    if (BaseItem* still = held.Get()) still->TouchUp(data);
    // Asked again because TouchUp may have destroyed the item, and its layer is read only now
    // since the drop may have changed it.
    if (BaseItem* still = held.Get())
        if (!InDrawer(still) && storageBox) storageBox->RemoveItem(still, true);
    data.selectItem.Reset();
}

// Ends each listed finger whatever its phase. The list is copied first because the items' handlers
// run inside the loop.
void Scene::ReleaseAllTouch() {
    const std::vector<Engine::Touch> list = Engine::Input::Touches();
    for (const Engine::Touch& t : list) {
        touch = t;
        TouchUp(touch);
    }
}

// ---------------------------------------------------------------- late frame update

void Scene::LateUpdate() {
    if (!isGameStart) return;
    const float dt = Engine::Time::deltaTime;
    auto& camera = CameraManager::Instance();
    if (storageBox) {
        storageBox->LatedUpdate();
        float boxY = storageBox->GetBoxY();
        switch (sbMoveType) {
            case StorageBoxMoveType::Elastic:
                if (std::fabs(boxY - targetSBY) > DRAWER_SETTLE) {
                    // The cap at 1 keeps a long frame from overshooting: from 0.2 s upwards the
                    // box lands on the target.
                    storageBox->SetBoxY(boxY + (targetSBY - boxY) * std::min(1.0f, dt * DRAWER_ELASTIC_RATE));
                } else {
                    storageBox->SetBoxY(targetSBY);
                    sbMoveType = StorageBoxMoveType::Static;
                }
                break;
            case StorageBoxMoveType::Follow: {
                // The speed is proportional to the gap: 0.3 units give 10 units per second, and a
                // frame of 0.016 s covers 0.16 of them.
                float v = std::fabs(boxY - targetSBY) / FOLLOW_TIME;
                if (boxY > targetSBY) v = -v;
                sbMoveV = v;
                boxY += v * dt;
                // A frame longer than FOLLOW_TIME would carry the box past the target, so it is
                // stopped there.
                if ((v > 0 && boxY > targetSBY) || (v < 0 && boxY < targetSBY)) {
                    boxY = targetSBY;
                    sbMoveType = StorageBoxMoveType::Static;
                }
                storageBox->SetBoxY(boxY);
                // Also catches a gap of zero, which the overshoot test misses because v is then
                // neither positive nor negative.
                if (v == 0 || boxY == targetSBY) sbMoveType = StorageBoxMoveType::Static;
                break;
            }
            case StorageBoxMoveType::Static:
                break;
        }
        if (sbCameraMoveType != StorageBoxCameraMoveType::Static) {
            if (sbCameraMoveType == StorageBoxCameraMoveType::MoveRight) {
                // From fully open to closed is 2 units at 4 per second, half a second. A slide
                // reversed halfway goes on from the current offset.
                storageBox->difValX -= dt * sbMoveSpeed;
                if (storageBox->difValX <= sbCloseX) {
                    storageBox->difValX = sbCloseX;
                    sbCameraMoveType = StorageBoxCameraMoveType::Static;
                    storageBox->SetFloorVisible(false);
                }
            } else {
                storageBox->difValX += dt * sbMoveSpeed;
                if (storageBox->difValX >= sbOpenX) {
                    storageBox->difValX = sbOpenX;
                    sbCameraMoveType = StorageBoxCameraMoveType::Static;
                    storageBox->SetFloorColliderEnabled(true);
                }
            }
            storageBox->SetPositionX(camera.GetPosition().x);
        }
    }
    const float x = camera.GetPosition().x;
    switch (cameraMoveType) {
        case CameraMoveType::Interia: {
            // A reference, so the braking is stored in cameraMoveV and carries over to the next
            // frame.
            float& v = cameraMoveV;
            v = v + v * dt * INERTIA_DECAY;
            if (std::fabs(v) < INERTIA_SLOW) {
                if (std::fabs(v) < INERTIA_STOP) {
                    cameraMoveType = CameraMoveType::Static;
                    v = 0;
                    break;
                }
                // Taken off per frame, without dt: 13 becomes 12.58 by the braking at 0.016 s and
                // then 11.58.
                v = v > 0 ? v - 1 : v + 1;
            }
            camera.SetPositionX(x + v * dt);
            break;
        }
        case CameraMoveType::Uniform:
            // Runs on until a touch event changes the mode, so a finger resting at the edge keeps
            // scrolling.
            camera.SetPositionX(x + cameraMoveV * dt);
            break;
        case CameraMoveType::Follow: {
            float v = std::fabs(x - targetCameraX) / FOLLOW_TIME;
            if (targetCameraX < x) v = -v;
            // Stored for TouchUpItemCheck, which compares it with FLICK_SPEED when the finger
            // lifts.
            cameraMoveV = v;
            float nx = x + v * dt;
            // Same overshoot stop as for the drawer. Going Static here does not end the finger's
            // control: its next move sets Follow again.
            if ((v > 0 && nx > targetCameraX) || (v < 0 && nx < targetCameraX)) {
                nx = targetCameraX;
                cameraMoveType = CameraMoveType::Static;
            }
            camera.SetPositionX(nx);
            if (v == 0 || nx == targetCameraX) cameraMoveType = CameraMoveType::Static;
            break;
        }
        case CameraMoveType::Static:
            break;
    }
}

}  // namespace Game::Scene
