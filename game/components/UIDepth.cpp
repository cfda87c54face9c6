/*
 * Start copies one order value to the renderers found under the node and then destroys the
 * component, so renderers added later keep their own order.
 */
#include "game/components/UIDepth.h"

#include <vector>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteRenderer.h"

namespace Game::Components {

void UIDepth::Start() {
    Engine::Node* n = GetNode();
    std::vector<Engine::SpriteRenderer*> sprites;
    n->GetComponentsInChildren(sprites, true);
    for (auto* s : sprites) s->SetSortingOrder(order);
    std::vector<Engine::ParticleSystem*> particles;
    n->GetComponentsInChildren(particles, true);
    for (auto* p : particles) p->sortingOrder = order;
    n->GetWorld().Destroy(this);
}

std::unique_ptr<Engine::Component> UIDepth::Clone() const {
    auto c = std::make_unique<UIDepth>();
    // A copy made before Start has run needs the value to stamp its own subtree.
    c->order = order;
    return c;
}

}  // namespace Game::Components
