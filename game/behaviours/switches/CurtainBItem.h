// A blind pulled up and down by finger: the art node follows the finger's vertical movement between
// the local heights of the item's children "MinY" and "MaxY". It is never dragged as a whole.
#pragma once

#include "game/items/BaseItem.h"

namespace Game::Behaviours {

class CurtainBItem : public Items::BaseItem {
public:
    /// Local z of "Mask": in front of the blind.
    static constexpr float MASK_Z = -0.00001f;

    float lastTouchY = 0;   ///< the finger's world y at the last touch event
    float minY = 0;         ///< local y of "MinY"
    float maxY = 0;         ///< local y of "MaxY"
    bool hasRange = false;  ///< both "MinY" and "MaxY" exist; without them the blind stays put
    float curY = 0;         ///< the art node's local y as last pulled or restored

    void Init(std::shared_ptr<Data::ItemArchiveData> data) override;
    /// Remembers the finger; the base is not called, so the item is not lifted.
    void TouchDown(TouchEventData& data) override;
    void TouchMove(TouchEventData& data) override;
    /// The base keys and "39", the height as text with three decimals.
    void PackData(nlohmann::ordered_json& obj) override;

private:
    void PlaceArt(float y);
};

}  // namespace Game::Behaviours
