// The toilet: a bin with a lid. A tap flips the lid ("Closestool" under the art node); only with the lid
// up does it swallow what is dropped into it from its destroy point up. The open lid borrows the
// sprite, the collider shape and the offset of the "Open" node; closing gives back the closed look,
// remembered the first time it opened. Its squash presses the art node rather than the whole item.
#pragma once

#include <memory>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "game/behaviours/containers/TrashcanItem.h"

namespace Engine {
class Sprite;
}

namespace Game::Behaviours {

class ClosestoolItem : public TrashcanItem {
public:
    enum class State { Close = 0, Open = 1 };

    State state = State::Close;
    float closeX = 0, closeY = 0;                 ///< the lid's local position when closed
    std::shared_ptr<Engine::Sprite> closeSprite;  ///< the lid's closed sprite
    Engine::Vec2 closeCollOffset, closeCollSize;  ///< the art node's collider with the lid closed

    void Init(std::shared_ptr<Data::ItemArchiveData> data) override;
    void QuicklyTouch(TouchEventData& data) override;
    bool CanDestroyItem(BaseItem* item) override;
    void PackData(nlohmann::ordered_json& obj) override;

    /// Shows the lid open or closed (the art node's collider follows).
    void ApplyLid(bool open);

protected:
    void ApplySquash(float x, float y) override;

private:
    bool closedLookKept_ = false;
    Engine::Vec3 modelRestScale_{1, 1, 1};
};

}  // namespace Game::Behaviours
