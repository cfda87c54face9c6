/*
 * Copies a clip component along with its on/off state.
 */
#include "engine/ui/RectClip.h"

namespace Engine {

std::unique_ptr<Component> RectClip::Clone() const {
    auto c = std::make_unique<RectClip>();
    c->enabled = enabled;
    return c;
}

}  // namespace Engine
