// One finger's touch record, kept by the play scene for finger ids 0 to 11 and handed to the item the
// finger acts on.
#pragma once

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace Game::Items {

class BaseItem;

class TouchEventData {
public:
    Engine::Handle<BaseItem> selectItem;  ///< the item this finger acts on, or none
    int fingerId = 0;                     ///< fixed finger id, 0..11
    bool isClickUI = false;               ///< began over the interface; ignored until it ends
    bool inSBArea = false;                ///< began inside the drawer's area
    bool isClickSBBtn = false;            ///< began on the drawer's open or close button
    bool canClrCameraMove = false;        ///< this finger scrolls the camera
    Engine::Vec2 curPos;                  ///< touch position, world units, at every down, move and up
    Engine::Vec2 lastTouchPos;            ///< screen pixels when last consumed by a scroll

    TouchEventData() = default;
    explicit TouchEventData(int finger) : fingerId(finger) {}

    void Init(bool clickUI) {
        isClickUI = clickUI;
        selectItem.Reset();
        inSBArea = false;
        isClickSBBtn = false;
        canClrCameraMove = false;
    }
};

}  // namespace Game::Items

// The play scene keeps one record per finger and names the type as its own.
namespace Game::Scene {
using Items::TouchEventData;
}  // namespace Game::Scene
