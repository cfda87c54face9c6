/*
 * Builds components from JSON template values, with one factory for each type, and registers the
 * factories by name. A factory passes its accepted field names to CheckFields, creates the
 * component, and hands the component's own fields to the Read helpers as destinations. A value
 * that is not an object yields a component with its constructor's values. Sprite lists go through
 * ReadSprites, which warns about a bad entry and carries on with the next.
 */
#include "game/components/MotionComponents.h"

#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/ui/UiComponents.h"
#include "game/components/BreathObject.h"
#include "game/components/ButtonObject.h"
#include "game/components/DragObject.h"
#include "game/components/FloatObject.h"
#include "game/components/FrameAnimation.h"
#include "game/components/RotateObject.h"
#include "game/components/ShakeObject.h"
#include "game/components/SpriteAssets.h"
#include "game/components/UIDepth.h"
#include "game/components/WWWImage.h"
#include "game/components/ZoomInOutObject.h"

namespace Game::Components {

namespace {
using Engine::TemplateContext;
using json = nlohmann::json;
using namespace Engine::UiJson;

// "sprites": ["name", ...] into a list; missing sprites are reported and left out.
void ReadSprites(const json& v, AtlasData& out, const char* type, const TemplateContext& ctx) {
    // A missing field is no error and leaves the list as it was.
    auto it = v.find("sprites");
    if (it == v.end()) return;
    if (!it->is_array()) {
        ctx.Warn(std::string(type) + ": field 'sprites' must be an array of sprite names");
        return;
    }
    for (const auto& e : *it) {
        // The type is tested first because get<std::string> throws on a value of another type.
        if (!e.is_string()) {
            ctx.Warn(std::string(type) + ": field 'sprites' must be an array of sprite names");
            continue;
        }
        // Entries that are left out close the gap: if the second of three names is not found, the
        // third sprite gets index 1. Indices such as curFrame therefore count the sprites found,
        // not the names written.
        auto s = ctx.FindSprite(e.get<std::string>());
        if (s)
            out.sprites.push_back(std::move(s));
        else
            ctx.Warn(std::string(type) + ": sprite '" + e.get<std::string>() + "' not found");
    }
}

std::unique_ptr<Engine::Component> MakeFrameAnimation(const json& v, const TemplateContext& ctx) {
    const char* T = "FrameAnimation";
    // CheckFields comes before the object test, so it is also given values that are not objects.
    Engine::ComponentRegistry::CheckFields(
        v, {"sprites", "interval", "isLoop", "isPlaying", "isReversed", "curFrame"}, T, ctx);
    auto c = std::make_unique<FrameAnimation>();
    if (!v.is_object()) return c;
    auto frames = std::make_shared<AtlasData>();
    ReadSprites(v, *frames, T, ctx);
    // The list is filled before it is handed over because SetAssets takes maxFrame from its size
    // at that moment.
    c->SetAssets(frames);
    ReadFloat(v, "interval", c->interval, T, ctx);
    ReadBool(v, "isLoop", c->isLoop, T, ctx);
    // Setting the flag directly starts playback without Play, which would reset curFrame to 0 and
    // isReversed to false.
    ReadBool(v, "isPlaying", c->isPlaying, T, ctx);
    ReadBool(v, "isReversed", c->isReversed, T, ctx);
    // The index is not limited to the list here; UpdateFrame shows nothing for an index outside
    // it.
    ReadInt(v, "curFrame", c->curFrame, T, ctx);
    return c;
}

std::unique_ptr<Engine::Component> MakeButtonObject(const json& v, const TemplateContext& ctx) {
    const char* T = "ButtonObject";
    Engine::ComponentRegistry::CheckFields(
        v, {"zoomInScaleX", "zoomInScaleY", "zoomOutScaleX", "zoomOutScaleY"}, T, ctx);
    auto c = std::make_unique<ButtonObject>();
    if (!v.is_object()) return c;
    // Only the two end scales come from the template. The progress starts at 0, and the released
    // scale is not written to the node until an animation runs.
    ReadFloat(v, "zoomInScaleX", c->zoomInScaleX, T, ctx);
    ReadFloat(v, "zoomInScaleY", c->zoomInScaleY, T, ctx);
    ReadFloat(v, "zoomOutScaleX", c->zoomOutScaleX, T, ctx);
    ReadFloat(v, "zoomOutScaleY", c->zoomOutScaleY, T, ctx);
    return c;
}

std::unique_ptr<Engine::Component> MakeFloatObject(const json& v, const TemplateContext& ctx) {
    const char* T = "FloatObject";
    Engine::ComponentRegistry::CheckFields(v, {"height", "speed", "delay", "isUp"}, T, ctx);
    auto c = std::make_unique<FloatObject>();
    if (!v.is_object()) return c;
    // Height and speed together set the pace: height 1 at speed 5 takes about 0.2 seconds each
    // way.
    ReadFloat(v, "height", c->height, T, ctx);
    ReadFloat(v, "speed", c->speed, T, ctx);
    ReadFloat(v, "delay", c->delay, T, ctx);
    ReadBool(v, "isUp", c->isUp, T, ctx);
    return c;
}

std::unique_ptr<Engine::Component> MakeBreathObject(const json& v, const TemplateContext& ctx) {
    const char* T = "BreathObject";
    Engine::ComponentRegistry::CheckFields(v, {"isRandom", "delayTime", "intervalTime"}, T, ctx);
    auto c = std::make_unique<BreathObject>();
    if (!v.is_object()) return c;
    // This flag decides whether the next two fields matter. It starts as true, so a template that
    // wants delayTime or intervalTime to count must set it to false.
    ReadBool(v, "isRandom", c->isRandom, T, ctx);
    ReadFloat(v, "delayTime", c->delayTime, T, ctx);
    ReadFloat(v, "intervalTime", c->intervalTime, T, ctx);
    return c;
}

std::unique_ptr<Engine::Component> MakeZoomInOutObject(const json& v, const TemplateContext& ctx) {
    const char* T = "ZoomInOutObject";
    Engine::ComponentRegistry::CheckFields(v, {"speed", "range"}, T, ctx);
    auto c = std::make_unique<ZoomInOutObject>();
    if (!v.is_object()) return c;
    ReadFloat(v, "speed", c->speed, T, ctx);
    ReadFloat(v, "range", c->range, T, ctx);
    return c;
}

std::unique_ptr<Engine::Component> MakeRotateObject(const json& v, const TemplateContext& ctx) {
    const char* T = "RotateObject";
    // The spelling curRoration is part of the template format: this list, the read below and the
    // templates must agree on it.
    Engine::ComponentRegistry::CheckFields(v, {"speed", "isLeft", "curRoration"}, T, ctx);
    auto c = std::make_unique<RotateObject>();
    if (!v.is_object()) return c;
    ReadFloat(v, "speed", c->speed, T, ctx);
    ReadBool(v, "isLeft", c->isLeft, T, ctx);
    ReadFloat(v, "curRoration", c->curRoration, T, ctx);
    return c;
}

std::unique_ptr<Engine::Component> MakeShakeObject(const json& v, const TemplateContext& ctx) {
    // The empty list means that no field is accepted, and the result is the same for any JSON
    // value.
    Engine::ComponentRegistry::CheckFields(v, {}, "ShakeObject", ctx);
    return std::make_unique<ShakeObject>();
}

std::unique_ptr<Engine::Component> MakeDragObject(const json& v, const TemplateContext& ctx) {
    const char* T = "DragObject";
    Engine::ComponentRegistry::CheckFields(v, {"target"}, T, ctx);
    auto c = std::make_unique<DragObject>();
    if (!v.is_object()) return c;
    // The path is only stored, as a factory is given no node to search from; DragObject::Awake
    // resolves it.
    ReadString(v, "target", c->targetPath, T, ctx);
    return c;
}

std::unique_ptr<Engine::Component> MakeWWWImage(const json& v, const TemplateContext& ctx) {
    const char* T = "WWWImage";
    Engine::ComponentRegistry::CheckFields(v, {"url"}, T, ctx);
    auto c = std::make_unique<WWWImage>();
    if (!v.is_object()) return c;
    // The factory just stores the text and starts no loading itself.
    ReadString(v, "url", c->url, T, ctx);
    return c;
}

std::unique_ptr<Engine::Component> MakeSpriteAssets(const json& v, const TemplateContext& ctx) {
    const char* T = "SpriteAssets";
    Engine::ComponentRegistry::CheckFields(v, {"sprites"}, T, ctx);
    auto c = std::make_unique<SpriteAssets>();
    if (!v.is_object()) return c;
    // The sprites are appended straight to the list the component already holds, so its
    // constructor must have created data.
    ReadSprites(v, *c->data, T, ctx);
    return c;
}

std::unique_ptr<Engine::Component> MakeUIDepth(const json& v, const TemplateContext& ctx) {
    const char* T = "UIDepth";
    Engine::ComponentRegistry::CheckFields(v, {"order"}, T, ctx);
    auto c = std::make_unique<UIDepth>();
    if (!v.is_object()) return c;
    ReadInt(v, "order", c->order, T, ctx);
    return c;
}
}  // namespace

// Ties each factory to the name that templates use for it. These strings stand apart from the
// labels in the factories, which appear in warnings, so a renamed type needs both changed, and
// existing templates too.
void RegisterMotionComponents() {
    using Engine::ComponentRegistry;
    ComponentRegistry::Register("FrameAnimation", MakeFrameAnimation);
    ComponentRegistry::Register("ButtonObject", MakeButtonObject);
    ComponentRegistry::Register("FloatObject", MakeFloatObject);
    ComponentRegistry::Register("BreathObject", MakeBreathObject);
    ComponentRegistry::Register("ZoomInOutObject", MakeZoomInOutObject);
    ComponentRegistry::Register("RotateObject", MakeRotateObject);
    ComponentRegistry::Register("ShakeObject", MakeShakeObject);
    ComponentRegistry::Register("DragObject", MakeDragObject);
    ComponentRegistry::Register("WWWImage", MakeWWWImage);
    ComponentRegistry::Register("SpriteAssets", MakeSpriteAssets);
    ComponentRegistry::Register("UIDepth", MakeUIDepth);
}

}  // namespace Game::Components
