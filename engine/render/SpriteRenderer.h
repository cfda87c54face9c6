// Draws a sprite at its node: the node's world transform places the sprite's pivot, its world z
// orders it among the other renderers (see Renderer.h), a negative x scale mirrors it.
//
// Template fields (JSON object, every field optional):
//   "sprite": "name"            sprite from the template's bundle or its dependencies
//   "color": [r, g, b, a]       tint, bytes 0..255 (a may be left out: 255); or "#RRGGBB[AA]"
//   "sortingOrder": int         draw-order group, lower first [0]
//   "flipX": bool, "flipY": bool  mirror the sprite in its own space [false]
//   "shader": "Sprites/Diffuse"   shader by name ["Sprites/Default"]
//   "floats": {"_Fill": 0.5}    material float properties
//   "enabled": bool             whether it draws [true]
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Material.h"
#include "engine/render/Sprite.h"

namespace Engine {

class SpriteRenderer : public Component {
public:
    SpriteRenderer() = default;

    const std::shared_ptr<Sprite>& GetSprite() const { return sprite; }
    void SetSprite(std::shared_ptr<Sprite> s) { sprite = std::move(s); }
    Color32 GetColor() const { return color; }
    void SetColor(Color32 c) { color = c; }
    int GetSortingOrder() const { return sortingOrder; }
    void SetSortingOrder(int order) { sortingOrder = order; }
    /// This renderer's own material.
    Material& GetMaterial() { return material; }
    const Material& GetMaterial() const { return material; }

    /// The sprite's own bounds in world units around its pivot (no node transform); empty without
    /// a sprite.
    Rect LocalBounds() const;
    /// Axis-aligned box of the drawn sprite in world x/y (node transform applied); empty without one.
    Rect WorldBounds() const;

    std::unique_ptr<Component> Clone() const override;

    // ---- fields ----
    std::shared_ptr<Sprite> sprite;  ///< what is drawn; nothing without one
    Color32 color;                   ///< tint multiplied with the texture (white: unchanged)
    int sortingOrder = 0;            ///< draw-order group: lower groups draw first
    bool flipX = false;              ///< mirror horizontally around the pivot
    bool flipY = false;              ///< mirror vertically around the pivot
    bool enabled = true;             ///< false: not drawn
    Material material;               ///< per-renderer shader and floats
};

}  // namespace Engine
