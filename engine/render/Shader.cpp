/*
 * Resolves shader names against a fixed table of shared objects built on first use. Lookup is the
 * quiet search behind both Exists and Find; Find adds the fallback and the warning, so Exists can
 * probe a name without logging.
 */
#include "engine/render/Shader.h"

#include <mutex>
#include <set>

#include "engine/core/Log.h"

namespace Engine {
namespace {

// The first entry must stay the default shader, because Default() takes index 0. The loop in
// Lookup counts five entries and must change with this list.
const Shader* const* BuiltIns() {
    static const Shader def("Sprites/Default", ShaderKind::Default);
    static const Shader diffuse("Sprites/Diffuse", ShaderKind::Diffuse);
    static const Shader fill("Sprites/DiffuseFill", ShaderKind::DiffuseFill);
    static const Shader water("Sprites/DiffuseWater", ShaderKind::DiffuseWater);
    static const Shader waterFill("Sprites/DiffuseWaterFill", ShaderKind::DiffuseWaterFill);
    static const Shader* const all[] = {&def, &diffuse, &fill, &water, &waterFill};
    return all;
}

const Shader* Lookup(std::string_view name) {
    const Shader* const* all = BuiltIns();
    for (int i = 0; i < 5; ++i)
        if (all[i]->Name() == name) return all[i];
    return nullptr;
}

}  // namespace

const Shader* Shader::Default() {
    return BuiltIns()[0];
}

bool Shader::Exists(std::string_view name) {
    return Lookup(name) != nullptr;
}

const Shader* Shader::Find(std::string_view name) {
    if (const Shader* s = Lookup(name)) return s;
    static std::mutex mutex;
    static std::set<std::string, std::less<>> reported;
    {
        // The lock guards the set of reported names when several threads look up shaders; insert
        // succeeds only the first time, which limits the warning to one per name.
        std::lock_guard<std::mutex> lock(mutex);
        if (reported.insert(std::string(name)).second)
            Log::Warning("unknown shader '" + std::string(name) + "', drawn with Sprites/Default");
    }
    return Default();
}

}  // namespace Engine
