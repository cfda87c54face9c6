/*
 * Moves a blind's art node by the finger's vertical steps, kept within the range read in Init.
 * Each touch event leaves its height in lastTouchY for the next move to measure from, so TouchDown
 * has to come before the first TouchMove.
 */
#include "game/behaviours/switches/CurtainBItem.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "game/behaviours/common/SavedState.h"
#include "game/items/TouchEventData.h"

namespace Game::Behaviours {

void CurtainBItem::Init(std::shared_ptr<Data::ItemArchiveData> data) {
    BaseItem::Init(std::move(data));
    Engine::Node* root = GetNode();
    Engine::Node* lo = root ? root->FindChild("MinY") : nullptr;
    Engine::Node* hi = root ? root->FindChild("MaxY") : nullptr;
    hasRange = lo && hi;
    if (hasRange) {
        minY = lo->LocalPosition().y;
        maxY = hi->LocalPosition().y;
        // std::clamp needs its lower bound first, whichever way round the two nodes were placed.
        if (minY > maxY) std::swap(minY, maxY);
    }
    if (Engine::Node* mask = root ? root->FindChild("Mask") : nullptr) {
        const Engine::Vec3 lp = mask->LocalPosition();
        mask->SetLocalPosition({lp.x, lp.y, MASK_Z});
    }
    curY = archiveData ? archiveData->modelY : 0;
    // Zero counts as no saved height: the art then keeps the position it already has.
    if (curY != 0 && hasRange) {
        curY = std::clamp(curY, minY, maxY);
        PlaceArt(curY);
    }
}

void CurtainBItem::PlaceArt(float y) {
    if (Engine::Node* m = model.Get()) {
        const Engine::Vec3 lp = m->LocalPosition();
        m->SetLocalPosition({lp.x, y, lp.z});
    }
}

void CurtainBItem::TouchDown(TouchEventData& data) {
    lastTouchY = data.curPos.y;
}

void CurtainBItem::TouchMove(TouchEventData& data) {
    Engine::Node* m = model.Get();
    if (m && hasRange) {
        curY = std::clamp(m->LocalPosition().y + (data.curPos.y - lastTouchY), minY, maxY);
        PlaceArt(curY);
    }
    // Updated even when the blind is stopped at an end, so it follows at once when the finger
    // turns back.
    lastTouchY = data.curPos.y;
}

void CurtainBItem::PackData(nlohmann::ordered_json& obj) {
    BaseItem::PackData(obj);
    SavedState::WriteModelY(obj, curY);
}

}  // namespace Game::Behaviours
