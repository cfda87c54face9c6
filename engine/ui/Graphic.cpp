/*
 * Converts a graphic's colour between bytes and floats and finds its rectangle, for the components
 * derived from it.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/Node.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

void Graphic::SetColor32(Color32 c) {
    color = {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f};
}

Rect Graphic::GetRect() const {
    return RectTransform::RectOf(GetNode());
}

RectTransform* Graphic::GetRectTransform() const {
    return GetNode() ? GetNode()->GetComponent<RectTransform>() : nullptr;
}

bool Graphic::ContainsLocalPoint(Vec2 local, const Rect& rect) const {
    return rect.Contains(local);
}

Color32 Graphic::TintBytes(float alpha) const {
    // Clamping first keeps a channel outside 0..1 from wrapping in the byte, and adding 0.5 rounds
    // to nearest: 0.5 gives 128, not 127.
    auto b = [](float v) { return static_cast<unsigned char>(Clamp01(v) * 255.0f + 0.5f); };
    return {b(color.r), b(color.g), b(color.b), b(color.a * Clamp01(alpha))};
}

void Graphic::CopyGraphicFields(Graphic& to) const {
    to.color = color;
    to.raycastTarget = raycastTarget;
    to.enabled = enabled;
}

}  // namespace Engine
