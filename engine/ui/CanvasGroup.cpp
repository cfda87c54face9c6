/*
 * Clones a group by copying its opacity and raycast setting into a new component.
 */
#include "engine/ui/CanvasGroup.h"

namespace Engine {

std::unique_ptr<Component> CanvasGroup::Clone() const {
    auto c = std::make_unique<CanvasGroup>();
    c->alpha = alpha;
    c->blocksRaycasts = blocksRaycasts;
    return c;
}

}  // namespace Engine
