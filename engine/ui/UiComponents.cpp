/*
 * Builds UI components from JSON templates. RegisterUiComponents binds type names to factories; a
 * factory passes its known field names to CheckFields, builds a component with its own defaults
 * and lets the UiJson readers overwrite the fields that are present and well formed. A value of
 * the wrong type costs a warning through the context and leaves the default standing, and a
 * template that is not an object gives the plain default component. Node paths are stored as text
 * and not resolved here.
 */
#include "engine/ui/UiComponents.h"

#include <cstdlib>
#include <string>

#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectClip.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"

namespace Engine {

namespace UiJson {

namespace {
// want finishes the sentence, as in "Text: field 'fontSize' must be a number", so callers pass a
// noun phrase.
void Bad(const char* type, const char* field, const char* want, const TemplateContext& ctx) {
    ctx.Warn(std::string(type) + ": field '" + field + "' must be " + want);
}
}  // namespace

// The contract shared by the readers here: true means out was written. A missing field is silent,
// a wrong one warns, and both return false with out untouched, so callers preload out with the
// default and may ignore the result.
bool ReadVec2(const nlohmann::json& v, const char* field, Vec2& out, const char* type,
              const TemplateContext& ctx) {
    auto it = v.find(field);
    // find also returns end() on a JSON value that is not an object, so such a value reads as a
    // missing field.
    if (it == v.end()) return false;
    if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number()) {
        Bad(type, field, "an array of two numbers", ctx);
        return false;
    }
    out = {(*it)[0].get<float>(), (*it)[1].get<float>()};
    return true;
}

bool ReadFloat(const nlohmann::json& v, const char* field, float& out, const char* type,
               const TemplateContext& ctx) {
    auto it = v.find(field);
    if (it == v.end()) return false;
    // Integers pass too, so 14 and 14.5 are both accepted.
    if (!it->is_number()) {
        Bad(type, field, "a number", ctx);
        return false;
    }
    out = it->get<float>();
    return true;
}

bool ReadInt(const nlohmann::json& v, const char* field, int& out, const char* type,
             const TemplateContext& ctx) {
    auto it = v.find(field);
    if (it == v.end()) return false;
    // Stricter than ReadFloat: 3 is taken, while 3.0 is parsed as floating point and refused.
    if (!it->is_number_integer()) {
        Bad(type, field, "an integer", ctx);
        return false;
    }
    out = it->get<int>();
    return true;
}

bool ReadBool(const nlohmann::json& v, const char* field, bool& out, const char* type,
              const TemplateContext& ctx) {
    auto it = v.find(field);
    if (it == v.end()) return false;
    // Nothing is converted: the number 1 and the string "true" are both refused.
    if (!it->is_boolean()) {
        Bad(type, field, "true or false", ctx);
        return false;
    }
    out = it->get<bool>();
    return true;
}

bool ReadString(const nlohmann::json& v, const char* field, std::string& out, const char* type,
                const TemplateContext& ctx) {
    auto it = v.find(field);
    if (it == v.end()) return false;
    if (!it->is_string()) {
        Bad(type, field, "a string", ctx);
        return false;
    }
    out = it->get<std::string>();
    return true;
}

// Accepts two spellings: [255, 128, 0] and "#FF8000" both give about (1, 0.502, 0) with alpha 1,
// since a missing fourth part means opaque. Array entries are on the byte scale, so [1, 1, 1] is
// nearly black, not white.
bool ReadColor(const nlohmann::json& v, const char* field, Color& out, const char* type,
               const TemplateContext& ctx) {
    auto it = v.find(field);
    if (it == v.end()) return false;
    // Clamps before dividing: 300 gives 1 and -5 gives 0.
    auto byte = [](double x) { return float(x < 0 ? 0 : (x > 255 ? 255 : x)) / 255.0f; };
    if (it->is_array() && (it->size() == 3 || it->size() == 4)) {
        // The elements are all checked before out is written, so a bad one cannot leave a
        // half-changed colour.
        for (const auto& e : *it)
            if (!e.is_number()) {
                Bad(type, field, "[r, g, b(, a)] with bytes 0..255 or \"#RRGGBB[AA]\"", ctx);
                return false;
            }
        out = {byte((*it)[0].get<double>()), byte((*it)[1].get<double>()), byte((*it)[2].get<double>()),
               it->size() == 4 ? byte((*it)[3].get<double>()) : 1.0f};
        return true;
    }
    if (it->is_string()) {
        std::string s = it->get<std::string>();
        // The digit check starts at index 1, past the '#'. Once it holds, the two-character parts
        // are valid hex and strtol needs no error handling: "80" is 128, about 0.502.
        bool hex = (s.size() == 7 || s.size() == 9) && s[0] == '#' &&
                   s.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string::npos;
        if (hex) {
            auto part = [&](size_t at) {
                return float(std::strtol(s.substr(at, 2).c_str(), nullptr, 16)) / 255.0f;
            };
            out = {part(1), part(3), part(5), s.size() == 9 ? part(7) : 1.0f};
            return true;
        }
    }
    // Reached by an array of the wrong length, a malformed string or another JSON type.
    Bad(type, field, "[r, g, b(, a)] with bytes 0..255 or \"#RRGGBB[AA]\"", ctx);
    return false;
}

}  // namespace UiJson

namespace {
using namespace UiJson;

// Meant for a freshly built component, whose current values act as the defaults: a Text keeps its
// raycastTarget of false when the field is absent.
void ReadGraphic(const nlohmann::json& v, Graphic& g, const char* type, const TemplateContext& ctx) {
    ReadColor(v, "color", g.color, type, ctx);
    ReadBool(v, "raycastTarget", g.raycastTarget, type, ctx);
    ReadBool(v, "enabled", g.enabled, type, ctx);
}

std::unique_ptr<Component> MakeRectTransform(const nlohmann::json& v, const TemplateContext& ctx) {
    const char* T = "RectTransform";
    ComponentRegistry::CheckFields(v, {"anchorMin", "anchorMax", "pivot", "anchoredPosition", "sizeDelta"}, T,
                                   ctx);
    auto c = std::make_unique<RectTransform>();
    if (!v.is_object()) return c;
    // The locals start from the component's own values, so giving only "anchorMax" keeps the
    // default minimum when SetAnchors takes the pair. pos is the exception and starts as a default
    // Vec2.
    Vec2 amin = c->AnchorMin(), amax = c->AnchorMax(), pivot = c->Pivot(), pos, size = c->SizeDelta();
    ReadVec2(v, "anchorMin", amin, T, ctx);
    ReadVec2(v, "anchorMax", amax, T, ctx);
    ReadVec2(v, "pivot", pivot, T, ctx);
    ReadVec2(v, "anchoredPosition", pos, T, ctx);
    ReadVec2(v, "sizeDelta", size, T, ctx);
    // No node yet: the setters only store the values.
    c->SetAnchors(amin, amax);
    c->SetPivot(pivot);
    c->SetAnchoredPosition(pos);
    c->SetSizeDelta(size);
    return c;
}

std::unique_ptr<Component> MakeCanvas(const nlohmann::json& v, const TemplateContext& ctx) {
    const char* T = "Canvas";
    ComponentRegistry::CheckFields(
        v, {"referenceResolution", "matchWidthOrHeight", "overrideSorting", "sortingOrder"}, T, ctx);
    auto c = std::make_unique<Canvas>();
    if (!v.is_object()) return c;
    ReadVec2(v, "referenceResolution", c->referenceResolution, T, ctx);
    ReadFloat(v, "matchWidthOrHeight", c->matchWidthOrHeight, T, ctx);
    ReadBool(v, "overrideSorting", c->overrideSorting, T, ctx);
    ReadInt(v, "sortingOrder", c->sortingOrder, T, ctx);
    return c;
}

std::unique_ptr<Component> MakeImage(const nlohmann::json& v, const TemplateContext& ctx) {
    // T must stay equal to the registered name, since comparing with it is what tells a component
    // name from an image kind in "type".
    const char* T = "Image";
    ComponentRegistry::CheckFields(v,
                                   {"color", "raycastTarget", "enabled", "sprite", "type", "imageType",
                                    "fillMethod", "fillAmount", "fillOrigin", "fillClockwise"},
                                   T, ctx);
    auto c = std::make_unique<Image>();
    if (!v.is_object()) return c;
    ReadGraphic(v, *c, T, ctx);
    std::string s;
    if (ReadString(v, "sprite", s, T, ctx)) {
        // A name that finds nothing leaves sprite null and warns; the other fields are still read.
        c->sprite = ctx.FindSprite(s);
        if (!c->sprite) ctx.Warn(std::string(T) + ": sprite '" + s + "' not found");
    }
    // "type" also carries the component's own type name ("Image") in a stored template, so the
    // image's kind is read from "imageType" there; a "type" naming a kind still works elsewhere.
    const bool typeIsKind = v.contains("type") && v["type"].is_string() && v["type"].get<std::string>() != T;
    // imageType wins when it holds a string; "type" is tried only if imageType is absent or not a
    // string. {"type": "Image"} skips this block, {"type": "filled"} selects Filled. An unknown
    // kind warns and keeps the default.
    if ((v.contains("imageType") && ReadString(v, "imageType", s, T, ctx)) ||
        (typeIsKind && ReadString(v, "type", s, T, ctx))) {
        if (s == "simple")
            c->type = Image::Type::Simple;
        else if (s == "filled")
            c->type = Image::Type::Filled;
        else
            ctx.Warn(std::string(T) + ": unknown type '" + s + "'");
    }
    if (ReadString(v, "fillMethod", s, T, ctx)) {
        if (s == "radial360")
            c->fillMethod = Image::FillMethod::Radial360;
        else if (s == "horizontal")
            c->fillMethod = Image::FillMethod::Horizontal;
        else if (s == "vertical")
            c->fillMethod = Image::FillMethod::Vertical;
        else
            ctx.Warn(std::string(T) + ": unknown fillMethod '" + s + "'");
    }
    // Only a value that was read is clamped: 1.5 becomes 1.
    if (ReadFloat(v, "fillAmount", c->fillAmount, T, ctx)) c->fillAmount = Clamp01(c->fillAmount);
    ReadInt(v, "fillOrigin", c->fillOrigin, T, ctx);
    ReadBool(v, "fillClockwise", c->fillClockwise, T, ctx);
    return c;
}

// No field names a font, so font stays null and the text uses the default one until code sets
// another.
std::unique_ptr<Component> MakeText(const nlohmann::json& v, const TemplateContext& ctx) {
    const char* T = "Text";
    ComponentRegistry::CheckFields(
        v, {"color", "raycastTarget", "enabled", "text", "fontSize", "alignment", "wrap", "lineSpacing"}, T,
        ctx);
    auto c = std::make_unique<Text>();
    if (!v.is_object()) return c;
    ReadGraphic(v, *c, T, ctx);
    ReadString(v, "text", c->text, T, ctx);
    ReadFloat(v, "fontSize", c->fontSize, T, ctx);
    ReadBool(v, "wrap", c->wrap, T, ctx);
    ReadFloat(v, "lineSpacing", c->lineSpacing, T, ctx);
    std::string s;
    if (ReadString(v, "alignment", s, T, ctx)) {
        // The order must match TextAnchor, since the index is cast to it: "middleRight" is 5,
        // TextAnchor::MiddleRight. Text::Layout derives row and column from the same numbers.
        static const char* names[] = {"upperLeft",  "upperCenter",  "upperRight",
                                      "middleLeft", "middleCenter", "middleRight",
                                      "lowerLeft",  "lowerCenter",  "lowerRight"};
        bool found = false;
        for (int i = 0; i < 9; ++i)
            if (s == names[i]) {
                c->alignment = TextAnchor(i);
                found = true;
            }
        if (!found) ctx.Warn(std::string(T) + ": unknown alignment '" + s + "'");
    }
    return c;
}

std::unique_ptr<Component> MakeCanvasGroup(const nlohmann::json& v, const TemplateContext& ctx) {
    const char* T = "CanvasGroup";
    ComponentRegistry::CheckFields(v, {"alpha", "blocksRaycasts"}, T, ctx);
    auto c = std::make_unique<CanvasGroup>();
    if (!v.is_object()) return c;
    // Stored as read, without clamping to 0..1 here.
    ReadFloat(v, "alpha", c->alpha, T, ctx);
    ReadBool(v, "blocksRaycasts", c->blocksRaycasts, T, ctx);
    return c;
}

std::unique_ptr<Component> MakeRectClip(const nlohmann::json& v, const TemplateContext& ctx) {
    const char* T = "RectClip";
    ComponentRegistry::CheckFields(v, {"enabled"}, T, ctx);
    auto c = std::make_unique<RectClip>();
    if (!v.is_object()) return c;
    ReadBool(v, "enabled", c->enabled, T, ctx);
    return c;
}

std::unique_ptr<Component> MakeScrollView(const nlohmann::json& v, const TemplateContext& ctx) {
    const char* T = "ScrollView";
    ComponentRegistry::CheckFields(v,
                                   {"content", "viewport", "horizontal", "vertical", "movementType",
                                    "elasticity", "inertia", "decelerationRate", "clipViewport"},
                                   T, ctx);
    auto c = std::make_unique<ScrollView>();
    if (!v.is_object()) return c;
    // The paths are only copied; one that names no node passes here without a warning.
    ReadString(v, "content", c->contentPath, T, ctx);
    ReadString(v, "viewport", c->viewportPath, T, ctx);
    ReadBool(v, "horizontal", c->horizontal, T, ctx);
    ReadBool(v, "vertical", c->vertical, T, ctx);
    std::string s;
    // An unknown name warns and leaves Elastic, the field's initial value.
    if (ReadString(v, "movementType", s, T, ctx)) {
        if (s == "elastic")
            c->movementType = ScrollView::MovementType::Elastic;
        else if (s == "clamped")
            c->movementType = ScrollView::MovementType::Clamped;
        else if (s == "unrestricted")
            c->movementType = ScrollView::MovementType::Unrestricted;
        else
            ctx.Warn(std::string(T) + ": unknown movementType '" + s + "'");
    }
    ReadFloat(v, "elasticity", c->elasticity, T, ctx);
    ReadBool(v, "inertia", c->inertia, T, ctx);
    ReadFloat(v, "decelerationRate", c->decelerationRate, T, ctx);
    ReadBool(v, "clipViewport", c->clipViewport, T, ctx);
    return c;
}

std::unique_ptr<Component> MakeEventSystem(const nlohmann::json& v, const TemplateContext& ctx) {
    const char* T = "EventSystem";
    ComponentRegistry::CheckFields(v, {"dragThreshold"}, T, ctx);
    auto c = std::make_unique<EventSystem>();
    if (!v.is_object()) return c;
    ReadFloat(v, "dragThreshold", c->dragThreshold, T, ctx);
    return c;
}
}  // namespace

// Call this before building templates that use these names: registration happens here, not during
// static initialisation. The factories have internal linkage, so other source files reach them
// through the registry. The names equal the T inside each factory, which keeps warnings in line
// with the templates.
void RegisterUiComponents() {
    ComponentRegistry::Register("RectTransform", MakeRectTransform);
    ComponentRegistry::Register("Canvas", MakeCanvas);
    ComponentRegistry::Register("Image", MakeImage);
    ComponentRegistry::Register("Text", MakeText);
    ComponentRegistry::Register("CanvasGroup", MakeCanvasGroup);
    ComponentRegistry::Register("RectClip", MakeRectClip);
    ComponentRegistry::Register("ScrollView", MakeScrollView);
    ComponentRegistry::Register("EventSystem", MakeEventSystem);
}

}  // namespace Engine
