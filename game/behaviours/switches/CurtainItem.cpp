/*
 * Shows one of several curtain designs and rolls the next one down over it. ChangeNextCurtain puts
 * the coming sprite on the moving curtain and starts the roll; LateUpdate lowers it, hands the
 * sprite to the art node and resets the position. SetCurtain skips the roll and is how Init
 * applies the saved design.
 */
#include "game/behaviours/switches/CurtainItem.h"

#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/render/SpriteRenderer.h"
#include "game/behaviours/common/SavedState.h"

namespace Game::Behaviours {

void CurtainItem::Init(std::shared_ptr<Data::ItemArchiveData> data) {
    BaseItem::Init(std::move(data));
    if (Engine::Node* m = model.Get()) curtain = m->FindChild("Curtain");
    if (Engine::Node* c = curtain.Get()) {
        curtainAmount = int(c->Children().size());
        const Engine::Vec3 lp = c->LocalPosition();
        c->SetLocalPosition({lp.x, UP_POSITION, CURTAIN_Z});
    }
    const int saved = archiveData ? archiveData->state : 0;
    // From no design at all, so that the saved one (or the first) is put on the art node.
    curIndex = -1;
    SetCurtain(saved);
}

std::shared_ptr<Engine::Sprite> CurtainItem::DesignSprite(int index) const {
    // The index is checked against the children present now, not against the count taken in Init.
    const Engine::Node* c = curtain.Get();
    if (!c || index < 0 || index >= int(c->Children().size())) return nullptr;
    const auto* r = c->Children()[size_t(index)]->GetComponent<Engine::SpriteRenderer>();
    return r ? r->GetSprite() : nullptr;
}

void CurtainItem::ShowOnArt(const std::shared_ptr<Engine::Sprite>& sprite) {
    Engine::Node* m = model.Get();
    auto* r = m ? m->GetComponent<Engine::SpriteRenderer>() : nullptr;
    if (r && sprite) r->SetSprite(sprite);
}

void CurtainItem::SetCurtainY(float y) {
    if (Engine::Node* c = curtain.Get()) {
        const Engine::Vec3 lp = c->LocalPosition();
        c->SetLocalPosition({lp.x, y, lp.z});
    }
}

void CurtainItem::SetCurtain(int index) {
    if (index == curIndex) return;
    curIndex = index >= 0 && index < curtainAmount ? index : 0;
    ShowOnArt(DesignSprite(curIndex));
}

void CurtainItem::ChangeNextCurtain() {
    // The check for no designs also keeps the remainder below from dividing by zero.
    if (anim != Anim::Static || curtainAmount <= 0) return;
    Engine::Node* c = curtain.Get();
    auto* r = c ? c->GetComponent<Engine::SpriteRenderer>() : nullptr;
    if (!r) return;
    // With three designs, index 2 goes to (2 + 1) % 3 = 0. The index moves on when the roll
    // starts, so a save made during it holds the coming design.
    curIndex = (curIndex + 1) % curtainAmount;
    if (auto s = DesignSprite(curIndex)) r->SetSprite(s);
    anim = Anim::Down;
    animTimer = 0;
}

void CurtainItem::LateUpdate() {
    if (anim != Anim::Down) return;
    // Runs from 0 to 1 over the roll: after two of the four seconds it is 0.5 and the curtain
    // hangs at 4.35.
    animTimer += Engine::Time::deltaTime / ROLL_TIME;
    SetCurtainY(Engine::Lerp(UP_POSITION, DOWN_POSITION, animTimer));
    if (animTimer < 1) return;
    anim = Anim::Static;
    const Engine::Node* c = curtain.Get();
    const auto* r = c ? c->GetComponent<Engine::SpriteRenderer>() : nullptr;
    // The art node must take the picture while the curtain still covers it; the curtain goes up
    // only afterwards, in the same call.
    if (r) ShowOnArt(r->GetSprite());
    SetCurtainY(UP_POSITION);
}

void CurtainItem::PackData(nlohmann::ordered_json& obj) {
    BaseItem::PackData(obj);
    SavedState::Write(obj, curIndex, true);
}

}  // namespace Game::Behaviours
