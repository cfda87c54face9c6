// A clipping rectangle (viewport mask): graphics on this node and below it are drawn only inside
// the node's rectangle (its screen bounding box when rotated) and are hit by pointers only there.
// Nested clips intersect.
//
// Template fields: "enabled": bool [true].
#pragma once

#include <memory>

#include "engine/core/Component.h"

namespace Engine {

class RectClip final : public Component {
public:
    bool enabled = true;  ///< false: clips nothing

    std::unique_ptr<Component> Clone() const override;
};

}  // namespace Engine
