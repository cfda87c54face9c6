/*
 * Animates a pull rope and sets off the roller curtain at the bottom of the tug. A tap starts the
 * way down; LateUpdate turns it round at the lowest point, calls ChangeNextCurtain there and
 * brings the rope back up.
 */
#include "game/behaviours/switches/CurtainRopeItem.h"

#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "game/behaviours/common/BehaviourSounds.h"
#include "game/behaviours/switches/CurtainItem.h"
#include "game/core/AudioConst.h"
#include "game/data/ItemScriptTypeConst.h"
#include "game/items/IItemScene.h"

namespace Game::Behaviours {

namespace {
CurtainItem* PlaceCurtain() {
    Items::IItemScene* scene = Items::IItemScene::Current();
    // Null without a scene, without such an item, or when the item found is of another class.
    return scene ? dynamic_cast<CurtainItem*>(scene->GetItemByScriptType(Data::ItemScriptTypeConst::CURTAIN))
                 : nullptr;
}
}  // namespace

void CurtainRopeItem::Init(std::shared_ptr<Data::ItemArchiveData> data) {
    BaseItem::Init(std::move(data));
    if (Engine::Node* m = model.Get()) {
        rope = m->FindChild("Rope");
        curtain = m->FindChild("Curtain");
    }
    if (Engine::Node* c = curtain.Get()) {
        const Engine::Vec3 lp = c->LocalPosition();
        c->SetLocalPosition({lp.x, lp.y, CURTAIN_Z});
    }
}

void CurtainRopeItem::SetRopeY(float y) {
    if (Engine::Node* r = rope.Get()) {
        const Engine::Vec3 lp = r->LocalPosition();
        r->SetLocalPosition({lp.x, y, lp.z});
    }
}

void CurtainRopeItem::QuicklyTouch(TouchEventData& data) {
    BaseItem::QuicklyTouch(data);
    if (anim != Anim::Static) return;
    const CurtainItem* c = PlaceCurtain();
    // ChangeNextCurtain would ignore a call during a roll, so the tap is dropped here, before the
    // rope moves or sounds for nothing.
    if (!c || c->IsRolling()) return;
    anim = Anim::Down;
    animTimer = 0;
    BehaviourSounds::Play(Const::AudioConst::CURTAIN);
}

void CurtainRopeItem::LateUpdate() {
    if (anim == Anim::Static) return;
    animTimer += Engine::Time::deltaTime;
    if (anim == Anim::Down) {
        // Halfway, at 0.1 s of 0.2, the rope hangs at -0.15.
        SetRopeY(Engine::Lerp(UP_POSITION, DOWN_POSITION, animTimer / DOWN_TIME));
        if (animTimer < DOWN_TIME) return;
        anim = Anim::Up;
        // Each way is timed from zero, so a late frame at the bottom does not shorten the way up.
        animTimer = 0;
        // Looked up afresh, as the tug spans several frames and no pointer is kept from the tap;
        // without a curtain the rope still springs back.
        if (CurtainItem* c = PlaceCurtain()) c->ChangeNextCurtain();
    } else {
        SetRopeY(Engine::Lerp(DOWN_POSITION, UP_POSITION, animTimer / UP_TIME));
        if (animTimer >= UP_TIME) anim = Anim::Static;
    }
}

}  // namespace Game::Behaviours
