/*
 * Keeps a shared list of active lights, from which Scene picks the one to use, and computes the
 * light factor. Lights join in OnEnable and leave in OnDisable or on destruction; one that is
 * enabled again goes to the end.
 */
#include "engine/render/Light.h"

#include <algorithm>
#include <vector>

namespace Engine {
namespace {
// Lights in the order they became active; the first usable one lights the scene.
std::vector<Handle<Light>>& ActiveLights() {
    static std::vector<Handle<Light>> list;
    return list;
}
}  // namespace

Light::Light() = default;

Light::~Light() {
    auto& l = ActiveLights();
    ObjectId id = Id();
    l.erase(std::remove_if(l.begin(), l.end(), [&](const Handle<Light>& h) { return h.Id() == id || !h; }),
            l.end());
}

void Light::OnEnable() {
    auto& l = ActiveLights();
    ObjectId id = Id();
    // A repeated enable must not list the light twice.
    if (std::none_of(l.begin(), l.end(), [&](const Handle<Light>& h) { return h.Id() == id; }))
        l.push_back(Handle<Light>(this));
}

void Light::OnDisable() {
    auto& l = ActiveLights();
    ObjectId id = Id();
    l.erase(std::remove_if(l.begin(), l.end(), [&](const Handle<Light>& h) { return h.Id() == id; }),
            l.end());
}

Light* Light::Scene() {
    for (const Handle<Light>& h : ActiveLights())
        if (Light* l = h.Get())
            if (l->enabled && l->IsActiveAndAlive()) return l;
    return nullptr;
}

Color Light::Factor() const {
    // With ambient 0.6, intensity 0.5 and a channel of 0.4 the result is 0.8; the defaults reach
    // 1.6 and are capped at 1.
    auto f = [&](float c) { return std::min(1.0f, ambient + intensity * c); };
    return {f(color.r), f(color.g), f(color.b), 1.0f};
}

std::unique_ptr<Component> Light::Clone() const {
    auto c = std::make_unique<Light>();
    c->intensity = intensity;
    c->color = color;
    c->ambient = ambient;
    c->enabled = enabled;
    return c;
}

}  // namespace Engine
