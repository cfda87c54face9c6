// The scene light that the lit sprite shaders use: rgb = texture × tint × min(1, ambient + intensity ×
// colour). The game sets the intensity (lamps, basic light, the sun); the ambient floor keeps places
// without light from going black. The renderer uses the first enabled Light on an effectively active
// node; with none, lit sprites draw as if fully lit.
//
// Template fields: "intensity" [1], "color": [r, g, b] bytes [white], "ambient" [0.6].
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine {

class Light : public Component {
public:
    Light();
    ~Light() override;

    /// The light in use: the first live, enabled Light on an effectively active node; nullptr if none.
    static Light* Scene();
    /// The factor the lit shaders multiply with, per channel: min(1, ambient + intensity × colour).
    Color Factor() const;

    void OnEnable() override;
    void OnDisable() override;
    std::unique_ptr<Component> Clone() const override;

    // ---- fields ----
    float intensity = 1.0f;   ///< brightness set by the game; 0 leaves only the ambient floor
    Color color{1, 1, 1, 1};  ///< light colour (rgb used)
    float ambient = 0.6f;     ///< floor added to every lit sprite, 0..1
    bool enabled = true;      ///< false: ignored
};

}  // namespace Engine
