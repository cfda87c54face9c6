// A roller curtain with several designs. The art node shows the current design; the node "Curtain"
// (drawn just in front) carries the next one, rolls it down over the old one in four seconds when
// the pull rope is tugged, hands its picture to the art node and goes back up. Each child of
// "Curtain" holds one design's sprite.
#pragma once

#include "engine/core/Object.h"
#include "game/items/BaseItem.h"

namespace Engine {
class Sprite;
}

namespace Game::Behaviours {

class CurtainItem : public Items::BaseItem {
public:
    enum class Anim { Static = 0, Down = 1 };

    /// Local y of "Curtain" rolled up and rolled down.
    const float UP_POSITION;
    const float DOWN_POSITION = 0;
    /// Seconds of one roll.
    static constexpr float ROLL_TIME = 4.0f;
    /// Local z of "Curtain": just in front of the art node's picture.
    static constexpr float CURTAIN_Z = -0.00001f;

    Anim anim = Anim::Static;
    float animTimer = 0;
    Engine::Handle<Engine::Node> curtain;  ///< "Curtain" under the art node
    int curIndex = 0;                      ///< the design shown
    int curtainAmount = 0;                 ///< designs: the children of "Curtain"

    CurtainItem() : UP_POSITION(8.7f) {}

    void Init(std::shared_ptr<Data::ItemArchiveData> data) override;
    /// Only the roll: the curtain never moves by itself.
    void LateUpdate() override;
    /// The base keys, and "33" when the design is not the first.
    void PackData(nlohmann::ordered_json& obj) override;

    /// Rolls the next design down (after the last, the first); nothing while rolling.
    void ChangeNextCurtain();
    /// Shows design index on the art node (the first when out of range); nothing when it is shown.
    void SetCurtain(int index);
    bool IsRolling() const { return anim != Anim::Static; }

private:
    /// The sprite of design index, or none.
    std::shared_ptr<Engine::Sprite> DesignSprite(int index) const;
    void ShowOnArt(const std::shared_ptr<Engine::Sprite>& sprite);
    void SetCurtainY(float y);
};

}  // namespace Game::Behaviours
