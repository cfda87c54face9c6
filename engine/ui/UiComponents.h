// Template factories of the interface components, registered by these type names: "RectTransform",
// "Canvas", "Image", "Text", "CanvasGroup", "RectClip", "ScrollView", "EventSystem". Field names are
// documented in each component's header; unknown fields are reported through TemplateContext::Warn.
#pragma once

#include <nlohmann/json.hpp>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Math.h"

namespace Engine {

void RegisterUiComponents();

/// Readers of template values shared by the interface and the game's components. Each returns
/// whether the value was usable; on a wrong type it warns (naming type and field) and leaves out as
/// it was.
namespace UiJson {
bool ReadVec2(const nlohmann::json& v, const char* field, Vec2& out, const char* type,
              const TemplateContext& ctx);
bool ReadFloat(const nlohmann::json& v, const char* field, float& out, const char* type,
               const TemplateContext& ctx);
bool ReadInt(const nlohmann::json& v, const char* field, int& out, const char* type,
             const TemplateContext& ctx);
bool ReadBool(const nlohmann::json& v, const char* field, bool& out, const char* type,
              const TemplateContext& ctx);
bool ReadString(const nlohmann::json& v, const char* field, std::string& out, const char* type,
                const TemplateContext& ctx);
/// [r, g, b(, a)] bytes 0..255 or "#RRGGBB[AA]".
bool ReadColor(const nlohmann::json& v, const char* field, Color& out, const char* type,
               const TemplateContext& ctx);
}  // namespace UiJson

}  // namespace Engine
