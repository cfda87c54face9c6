/*
 * Finds which of a machine's buttons lies under a point and switches button looks. A button must
 * first be moved to the check-area layer, because HitButton probes that layer alone.
 */
#include "game/behaviours/common/MachineButtons.h"

#include "engine/physics/Physics2D.h"
#include "game/core/Constants.h"
#include "game/items/BaseItem.h"

namespace Game::Behaviours {

void MachineButtons::MoveToCheckArea(Engine::Node* button) {
    if (button) button->SetLayer(Const::LayerConst::ITEM_CHECK_AREA);
}

bool MachineButtons::ReachesAt(const Engine::Node* node, const Engine::Node* ancestor, int depth) {
    if (!node || !ancestor || depth < 1) return false;
    // With depth 2, the node's grandparent must be the ancestor; a direct child fails because the
    // walk goes one step past it. A chain that ends early leaves node null, which cannot equal the
    // non-null ancestor.
    for (int i = 0; i < depth && node; ++i) node = node->Parent();
    return node == ancestor;
}

Engine::Node* MachineButtons::HitButton(const Items::BaseItem& item, Engine::Vec2 worldPoint, int depth) {
    const Engine::Node* model = item.model.Get();
    if (!model) return nullptr;
    Engine::Hit2D hit = Engine::Physics2D::Raycast(
        worldPoint, {0, 0}, PROBE_DISTANCE, Engine::Physics2D::LayerMask(Const::LayerConst::ITEM_CHECK_AREA));
    Engine::Node* node = hit.node.Get();
    // A probe that hit nothing gives a null node, which ReachesAt turns down.
    return ReachesAt(node, model, depth) ? node : nullptr;
}

void MachineButtons::ShowPressed(Engine::Node* button, bool pressed) {
    if (!button) return;
    if (Engine::Node* down = button->FindChild(DOWN)) down->SetActive(pressed);
    if (Engine::Node* up = button->FindChild(UP)) up->SetActive(!pressed);
}

void MachineButtons::ReleaseAll(const std::vector<Engine::Handle<Engine::Node>>& buttons) {
    for (const auto& b : buttons) ShowPressed(b.Get(), false);
}

}  // namespace Game::Behaviours
