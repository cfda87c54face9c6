/*
 * Turns template JSON into colliders and bodies through one factory per component name. A collider
 * factory starts from a default component, has the field names checked, applies its own shape
 * field and then the shared ones through ReadBase. A bad value costs a warning and leaves that
 * field at its default, so a factory still hands back a component.
 */
#include "engine/physics/PhysicsComponents.h"

#include <string>

#include "engine/core/ComponentRegistry.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/EdgeCollider.h"
#include "engine/physics/PolygonCollider.h"
#include "engine/physics/Rigidbody2D.h"

namespace Engine {
namespace {

using nlohmann::json;

// Writes out only on success. Integers and floats both pass: [1, 2.5] is read, while [1], [1, 2,
// 3] and ["1", 2] are refused.
bool ReadVec2(const json& v, Vec2& out) {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) return false;
    out = {v[0].get<float>(), v[1].get<float>()};
    return true;
}

// An absent field is silent and keeps the default. The setter is a plain function pointer, so the
// lambdas passed in cannot capture and receive the collider as an argument.
void ReadVec2Field(const json& values, const char* name, const char* type, const TemplateContext& ctx,
                   void (*apply)(Collider&, Vec2), Collider& target) {
    auto it = values.find(name);
    if (it == values.end()) return;
    Vec2 v;
    if (ReadVec2(*it, v))
        apply(target, v);
    else
        ctx.Warn(std::string(type) + ": '" + name + "' must be [x, y] numbers");
}

void ReadBase(const json& values, const char* type, const TemplateContext& ctx, Collider& c) {
    ReadVec2Field(
        values, "offset", type, ctx, [](Collider& t, Vec2 v) { t.SetOffset(v); }, c);
    for (const char* name : {"isTrigger", "enabled"}) {
        auto it = values.find(name);
        if (it == values.end()) continue;
        if (!it->is_boolean()) {
            ctx.Warn(std::string(type) + ": '" + name + "' must be true or false");
            continue;
        }
        if (std::string(name) == "isTrigger")
            c.SetIsTrigger(it->get<bool>());
        else
            c.SetEnabled(it->get<bool>());
    }
}

// False means "do not call SetPoints", both for a missing field and for a malformed one. An empty
// list returns true with no points.
bool ReadPoints(const json& values, const char* type, const TemplateContext& ctx, std::vector<Vec2>& out) {
    auto it = values.find("points");
    if (it == values.end()) return false;
    if (!it->is_array()) {
        ctx.Warn(std::string(type) + ": 'points' must be a list of [x, y]");
        return false;
    }
    for (const json& p : *it) {
        Vec2 v;
        if (!ReadVec2(p, v)) {
            ctx.Warn(std::string(type) + ": 'points' must be a list of [x, y]");
            // One bad entry drops the whole list: [[0,0], [1,"x"], [2,0]] yields no points rather
            // than a shape lacking a corner.
            out.clear();
            return false;
        }
        out.push_back(v);
    }
    return true;
}

}  // namespace

void RegisterPhysicsComponents() {
    ComponentRegistry::Register("BoxCollider", [](const json& values, const TemplateContext& ctx) {
        auto c = std::make_unique<BoxCollider>();
        ComponentRegistry::CheckFields(values, {"size", "offset", "isTrigger", "enabled"}, "BoxCollider",
                                       ctx);
        // A value that is not an object still gives a default collider. The returns spell out the
        // base pointer type because a lambda without a declared return type must deduce the same
        // one from each return.
        if (!values.is_object()) return std::unique_ptr<Component>(std::move(c));
        // The downcast in the setter holds because the target passed along is the BoxCollider made
        // above.
        ReadVec2Field(
            values, "size", "BoxCollider", ctx,
            [](Collider& t, Vec2 v) { static_cast<BoxCollider&>(t).SetSize(v); }, *c);
        ReadBase(values, "BoxCollider", ctx, *c);
        return std::unique_ptr<Component>(std::move(c));
    });
    ComponentRegistry::Register("PolygonCollider", [](const json& values, const TemplateContext& ctx) {
        auto c = std::make_unique<PolygonCollider>();
        ComponentRegistry::CheckFields(values, {"points", "offset", "isTrigger", "enabled"},
                                       "PolygonCollider", ctx);
        if (!values.is_object()) return std::unique_ptr<Component>(std::move(c));
        std::vector<Vec2> points;
        if (ReadPoints(values, "PolygonCollider", ctx, points)) c->SetPoints(std::move(points));
        ReadBase(values, "PolygonCollider", ctx, *c);
        return std::unique_ptr<Component>(std::move(c));
    });
    ComponentRegistry::Register("EdgeCollider", [](const json& values, const TemplateContext& ctx) {
        auto c = std::make_unique<EdgeCollider>();
        ComponentRegistry::CheckFields(values, {"points", "offset", "isTrigger", "enabled"}, "EdgeCollider",
                                       ctx);
        if (!values.is_object()) return std::unique_ptr<Component>(std::move(c));
        std::vector<Vec2> points;
        if (ReadPoints(values, "EdgeCollider", ctx, points)) c->SetPoints(std::move(points));
        ReadBase(values, "EdgeCollider", ctx, *c);
        return std::unique_ptr<Component>(std::move(c));
    });
    ComponentRegistry::Register("Rigidbody2D", [](const json& values, const TemplateContext& ctx) {
        ComponentRegistry::CheckFields(values, {"bodyType"}, "Rigidbody2D", ctx);
        if (values.is_object()) {
            auto it = values.find("bodyType");
            // An absent type and the two spellings of Kinematic pass silently. Anything else, such
            // as "Dynamic", is warned about, and the same body is created.
            if (it != values.end() && !(it->is_string() && (*it == "Kinematic" || *it == "kinematic")))
                ctx.Warn("Rigidbody2D: only kinematic bodies exist; 'bodyType' " + it->dump() +
                         " read as Kinematic");
        }
        return std::unique_ptr<Component>(std::make_unique<Rigidbody2D>());
    });
}

}  // namespace Engine
