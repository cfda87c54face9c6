// Opacity of a subtree: every graphic below (and on) the node is drawn with its alpha multiplied by
// the group's; nested groups multiply. A group with blocksRaycasts false lets pointers through every
// graphic below it.
//
// Template fields: "alpha": f (0..1) [1], "blocksRaycasts": bool [true].
#pragma once

#include <memory>

#include "engine/core/Component.h"

namespace Engine {

class CanvasGroup final : public Component {
public:
    float alpha = 1;             ///< 0 transparent .. 1 opaque (clamped when drawn)
    bool blocksRaycasts = true;  ///< false: graphics below are not hit by pointers

    float Alpha() const { return alpha; }
    void SetAlpha(float a) { alpha = a; }

    std::unique_ptr<Component> Clone() const override;
};

}  // namespace Engine
