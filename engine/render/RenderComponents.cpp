// Template factories of the drawing components: each reads a JSON object of named fields (see the
// components' headers) and reports unknown fields and bad values through the template context.
#include <cstdlib>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/ComponentRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"

namespace Engine {
namespace {

using nlohmann::json;

// Reads single fields of one JSON object into a component under construction. A missing field
// leaves the target at the default its component gave it, and a value of the wrong type does the
// same after a warning. It holds references only, so it must not outlive the factory call that
// made it.
struct Reader {
    const json& v;
    const TemplateContext& ctx;
    const char* type;

    // Prefixes the component type and field, as in "Camera: field 'nearClip' must be a number".
    void Bad(const char* key, const char* what) const {
        ctx.Warn(std::string(type) + ": field '" + key + "' " + what);
    }
    // Gives nullptr only for an absent key. An explicit JSON null is returned as a value, so Float
    // and its siblings warn about it, while SpriteField accepts it.
    const json* Get(const char* key) const {
        auto it = v.find(key);
        return it == v.end() ? nullptr : &*it;
    }
    void Float(const char* key, float& out) const {
        if (const json* j = Get(key)) {
            if (j->is_number())
                out = j->get<float>();
            else
                Bad(key, "must be a number");
        }
    }
    // Reads through double and truncates towards zero, so 3.9 gives 3 and -3.9 gives -3 without a
    // warning.
    void Int(const char* key, int& out) const {
        if (const json* j = Get(key)) {
            if (j->is_number())
                out = int(j->get<double>());
            else
                Bad(key, "must be a number");
        }
    }
    void Bool(const char* key, bool& out) const {
        if (const json* j = Get(key)) {
            if (j->is_boolean())
                out = j->get<bool>();
            else
                Bad(key, "must be true or false");
        }
    }
    // A single number sets both ends, which makes the value the same for every particle.
    void Range(const char* key, FloatRange& out) const {
        if (const json* j = Get(key)) {
            if (j->is_number())
                out = FloatRange(j->get<float>());
            else if (j->is_array() && j->size() == 2 && (*j)[0].is_number() && (*j)[1].is_number())
                out = FloatRange((*j)[0].get<float>(), (*j)[1].get<float>());
            else
                Bad(key, "must be a number or [min, max]");
        }
    }
    void Pair(const char* key, Vec2& out) const {
        if (const json* j = Get(key)) {
            if (j->is_array() && j->size() == 2 && (*j)[0].is_number() && (*j)[1].is_number())
                out = {(*j)[0].get<float>(), (*j)[1].get<float>()};
            else
                Bad(key, "must be [x, y]");
        }
    }
    /// [r, g, b] or [r, g, b, a] bytes, or "#RRGGBB" / "#RRGGBBAA".
    bool Color32Of(const json& j, Color32& out) const {
        // Three elements leave the alpha at its preset 255, so [255, 0, 0] is opaque red. The
        // output is written only after every element has passed, so a bad array changes nothing.
        if (j.is_array() && (j.size() == 3 || j.size() == 4)) {
            unsigned char c[4] = {255, 255, 255, 255};
            for (size_t i = 0; i < j.size(); ++i) {
                if (!j[i].is_number()) return false;
                double d = j[i].get<double>();
                // Limited before the cast because converting an out-of-range double to unsigned
                // char is undefined. 300 becomes 255, -5 becomes 0, and 127.9 is cut to 127.
                c[i] = static_cast<unsigned char>(d < 0 ? 0 : d > 255 ? 255 : d);
            }
            out = {c[0], c[1], c[2], c[3]};
            return true;
        }
        if (j.is_string()) {
            std::string s = j.get<std::string>();
            // The lengths count the '#': 7 for six hex digits, 9 for eight.
            if (s.size() != 7 && s.size() != 9) return false;
            if (s[0] != '#') return false;
            char* end = nullptr;
            unsigned long x = std::strtoul(s.c_str() + 1, &end, 16);
            // Parsing stops at the first character that is not a hex digit, so anything left over,
            // as in "#12345G", rejects the string.
            if (*end) return false;
            // Six digits get an opaque alpha appended: "#FF8000" is read as 0xFF8000 and becomes
            // 0xFF8000FF. Both forms then hold red in the top byte and alpha in the lowest, as the
            // split below expects.
            if (s.size() == 7) x = (x << 8) | 0xff;
            out = {uint8_t(x >> 24), uint8_t(x >> 16), uint8_t(x >> 8), uint8_t(x)};
            return true;
        }
        return false;
    }
    void Color32Field(const char* key, Color32& out) const {
        if (const json* j = Get(key))
            if (!Color32Of(*j, out)) Bad(key, "must be [r, g, b, a] bytes or \"#RRGGBBAA\"");
    }
    // Takes the same notations as Color32Field for a colour stored as floats. Since the value
    // passes through bytes, each component lands in 0..1 in steps of 1/255.
    void ColorField(const char* key, Color& out) const {
        Color32 c{ToByte(out.r), ToByte(out.g), ToByte(out.b), ToByte(out.a)};
        if (const json* j = Get(key)) {
            if (Color32Of(*j, c))
                out = ToColor(c);
            else
                Bad(key, "must be [r, g, b, a] bytes or \"#RRGGBBAA\"");
        }
    }
    // Adding 0.5 before the cast rounds to the nearest byte: 0.5 gives 127.5, then 128. Clamping
    // first keeps the result within 0..255.
    static unsigned char ToByte(float f) { return static_cast<unsigned char>(Clamp01(f) * 255.0f + 0.5f); }
    static Color ToColor(Color32 c) { return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f}; }
    // JSON null clears the sprite silently. A name that is not found also leaves it null, with a
    // warning that quotes the name, whereas a value of another type keeps the sprite already set.
    void SpriteField(const char* key, std::shared_ptr<Sprite>& out) const {
        if (const json* j = Get(key)) {
            if (j->is_null()) {
                out = nullptr;
            } else if (!j->is_string()) {
                Bad(key, "must be a sprite name");
            } else {
                out = ctx.FindSprite(j->get<std::string>());
                if (!out) ctx.Warn(std::string(type) + ": sprite '" + j->get<std::string>() + "' not found");
            }
        }
    }
    // Shared by the components that own a material. Each float is checked by itself, so one bad
    // entry is reported and skipped while the others are still set. Names are not checked here;
    // the ones RenderBackend::Flush reads, such as "_Fill", reach the draw state.
    void MaterialFields(Material& m) const {
        if (const json* j = Get("shader")) {
            if (!j->is_string())
                Bad("shader", "must be a shader name");
            else
                m.SetShader(j->get<std::string>());
        }
        if (const json* j = Get("floats")) {
            if (!j->is_object()) {
                Bad("floats", "must be an object of numbers");
            } else {
                for (auto it = j->begin(); it != j->end(); ++it) {
                    if (it->is_number())
                        m.SetFloat(it.key(), it->get<float>());
                    else
                        ctx.Warn(std::string(type) + ": float '" + it.key() + "' must be a number");
                }
            }
        }
    }
};

std::unique_ptr<Component> MakeSpriteRenderer(const json& v, const TemplateContext& ctx) {
    // This list has to match the fields read below, including "shader" and "floats", which
    // MaterialFields reads. A field missing from it would be reported as unknown even though it is
    // applied.
    ComponentRegistry::CheckFields(
        v, {"sprite", "color", "sortingOrder", "flipX", "flipY", "shader", "floats", "enabled"},
        "SpriteRenderer", ctx);
    auto c = std::make_unique<SpriteRenderer>();
    // A template value that is not an object still yields a component, with its defaults, so the
    // caller does not get null from here. The other factories do the same.
    if (!v.is_object()) return c;
    Reader r{v, ctx, "SpriteRenderer"};
    r.SpriteField("sprite", c->sprite);
    r.Color32Field("color", c->color);
    r.Int("sortingOrder", c->sortingOrder);
    r.Bool("flipX", c->flipX);
    r.Bool("flipY", c->flipY);
    r.Bool("enabled", c->enabled);
    r.MaterialFields(c->material);
    return c;
}

// Each field is applied independently, so a template giving only farClip keeps the default
// nearClip.
std::unique_ptr<Component> MakeCamera(const json& v, const TemplateContext& ctx) {
    ComponentRegistry::CheckFields(v, {"orthographicSize", "nearClip", "farClip", "clearColor"}, "Camera",
                                   ctx);
    auto c = std::make_unique<Camera>();
    if (!v.is_object()) return c;
    Reader r{v, ctx, "Camera"};
    r.Float("orthographicSize", c->orthographicSize);
    r.Float("nearClip", c->nearClip);
    r.Float("farClip", c->farClip);
    r.ColorField("clearColor", c->clearColor);
    return c;
}

// Intensity and ambient are plain numbers without a limit, while the colour passes through bytes
// and cannot exceed 1 per component. A light brighter than that has to get it from intensity.
std::unique_ptr<Component> MakeLight(const json& v, const TemplateContext& ctx) {
    ComponentRegistry::CheckFields(v, {"intensity", "color", "ambient", "enabled"}, "Light", ctx);
    auto c = std::make_unique<Light>();
    if (!v.is_object()) return c;
    Reader r{v, ctx, "Light"};
    r.Float("intensity", c->intensity);
    r.ColorField("color", c->color);
    r.Float("ambient", c->ambient);
    r.Bool("enabled", c->enabled);
    return c;
}

// Fills a fresh system that is not yet playing; nothing here emits particles. Scalar fields go
// through the Reader's helpers, while bursts, curves and the named choices are parsed in place
// because each has its own form and its own rule for bad entries.
std::unique_ptr<Component> MakeParticleSystem(const json& v, const TemplateContext& ctx) {
    ComponentRegistry::CheckFields(v,
                                   {"duration",
                                    "looping",
                                    "playOnActivation",
                                    "startLifetime",
                                    "startSpeed",
                                    "startSize",
                                    "startRotation",
                                    "angularVelocity",
                                    "startColor",
                                    "startColor2",
                                    "gravity",
                                    "rateOverTime",
                                    "bursts",
                                    "maxParticles",
                                    "shape",
                                    "boxSize",
                                    "radius",
                                    "radial",
                                    "direction",
                                    "spread",
                                    "sizeOverLife",
                                    "colorOverLife",
                                    "simulationSpace",
                                    "scaleWithHierarchy",
                                    "sprite",
                                    "sortingOrder",
                                    "shader",
                                    "floats",
                                    "seed"},
                                   "ParticleSystem", ctx);
    auto c = std::make_unique<ParticleSystem>();
    if (!v.is_object()) return c;
    Reader r{v, ctx, "ParticleSystem"};
    r.Float("duration", c->duration);
    // Set directly instead of through SetLooping, which would restart a stopped system, and a new
    // one is stopped.
    r.Bool("looping", c->looping);
    r.Bool("playOnActivation", c->playOnActivation);
    r.Range("startLifetime", c->startLifetime);
    r.Range("startSpeed", c->startSpeed);
    r.Range("startSize", c->startSize);
    r.Range("startRotation", c->startRotation);
    r.Range("angularVelocity", c->angularVelocity);
    r.ColorField("startColor", c->startColor);
    // The presence of the key selects the random mode; there is no separate mode field. With
    // startColor left out, the colours lie between the default white and this one.
    if (r.Get("startColor2")) {
        r.ColorField("startColor2", c->startColor2);
        c->startColorMode = StartColorMode::RandomBetweenTwoColors;
    }
    r.Float("gravity", c->gravity);
    r.Float("rateOverTime", c->rateOverTime);
    if (const json* b = r.Get("bursts")) {
        if (!b->is_array()) {
            r.Bad("bursts", "must be an array of {\"time\", \"count\"}");
        } else {
            // Entries are judged one by one: good ones are kept in the order written, and each bad
            // one gives its own warning. A count of 5.9 becomes 5.
            for (const json& e : *b) {
                // The contains checks must precede the lookups, since operator[] on a const json
                // object requires the key to exist.
                if (e.is_object() && e.contains("time") && e["time"].is_number() && e.contains("count") &&
                    e["count"].is_number())
                    c->bursts.push_back({e["time"].get<float>(), int(e["count"].get<double>())});
                else
                    r.Bad("bursts", "has an entry without a numeric time and count");
            }
        }
    }
    r.Int("maxParticles", c->maxParticles);
    // A value that is not a string matches none of the names and gets the same warning as an
    // unknown name. In both cases the shape stays Point.
    if (const json* s = r.Get("shape")) {
        std::string n = s->is_string() ? s->get<std::string>() : "";
        if (n == "point")
            c->shape = ParticleShape::Point;
        else if (n == "box")
            c->shape = ParticleShape::Box;
        else if (n == "circle")
            c->shape = ParticleShape::Circle;
        else
            r.Bad("shape", "must be \"point\", \"box\" or \"circle\"");
    }
    r.Pair("boxSize", c->boxSize);
    r.Float("radius", c->radius);
    r.Bool("radial", c->radial);
    r.Float("direction", c->direction);
    r.Float("spread", c->spread);
    // Well-formed keys are kept even if others are not, and the list gives at most one warning,
    // unlike bursts. [[0, 1], [0.5], [1, 0]] stores the first and last keys and warns once.
    if (const json* s = r.Get("sizeOverLife")) {
        bool ok = s->is_array();
        if (ok)
            for (const json& k : *s) {
                if (k.is_array() && k.size() == 2 && k[0].is_number() && k[1].is_number())
                    c->sizeOverLife.push_back({k[0].get<float>(), k[1].get<float>()});
                else
                    ok = false;
            }
        if (!ok) r.Bad("sizeOverLife", "must be [[t, factor], ...]");
    }
    if (const json* s = r.Get("colorOverLife")) {
        bool ok = s->is_array();
        if (ok)
            for (const json& k : *s) {
                Color32 c32;
                // The first element is the time and the rest form a colour array for Color32Of:
                // [0.5, 255, 128, 0] gives t 0.5 and the opaque colour [255, 128, 0]. The size is
                // tested first so that k[0] and begin() + 1 are valid. ToColor then turns the
                // bytes into factors, 128 into about 0.502.
                if (k.is_array() && (k.size() == 4 || k.size() == 5) && k[0].is_number() &&
                    r.Color32Of(json(std::vector<json>(k.begin() + 1, k.end())), c32))
                    c->colorOverLife.push_back({k[0].get<float>(), Reader::ToColor(c32)});
                else
                    ok = false;
            }
        if (!ok) r.Bad("colorOverLife", "must be [[t, r, g, b, a], ...]");
    }
    // Follows the same rule as the shape: an unknown name warns and leaves the default, Local.
    if (const json* s = r.Get("simulationSpace")) {
        std::string n = s->is_string() ? s->get<std::string>() : "";
        if (n == "local")
            c->simulationSpace = SimulationSpace::Local;
        else if (n == "world")
            c->simulationSpace = SimulationSpace::World;
        else
            r.Bad("simulationSpace", "must be \"local\" or \"world\"");
    }
    r.Bool("scaleWithHierarchy", c->scaleWithHierarchy);
    r.SpriteField("sprite", c->sprite);
    r.Int("sortingOrder", c->sortingOrder);
    r.MaterialFields(c->material);
    // Read as a signed int because Reader has no unsigned form, then converted modulo 2^32: -1
    // becomes 4294967295. Without the field it stays 0, which selects the global generator.
    int seed = 0;
    r.Int("seed", seed);
    c->seed = uint32_t(seed);
    return c;
}

}  // namespace

// The factories are local to this source file, so registering them is what makes them reachable.
// It has to run before a template naming one of these components is built.
void RegisterRenderComponents() {
    ComponentRegistry::Register("SpriteRenderer", MakeSpriteRenderer);
    ComponentRegistry::Register("Camera", MakeCamera);
    ComponentRegistry::Register("Light", MakeLight);
    ComponentRegistry::Register("ParticleSystem", MakeParticleSystem);
}

}  // namespace Engine
