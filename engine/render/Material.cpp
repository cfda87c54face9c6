#include "engine/render/Material.h"

#include <algorithm>

namespace Engine {

void Material::SetFloat(std::string_view name, float value) {
    // Kept sorted by name, so that equal sets of floats compare equal whatever order they were set in.
    auto it = std::lower_bound(
        floats_.begin(), floats_.end(), name,
        [](const std::pair<std::string, float>& e, std::string_view n) { return e.first < n; });
    if (it != floats_.end() && it->first == name)
        it->second = value;
    else
        floats_.insert(it, {std::string(name), value});
}

float Material::GetFloat(std::string_view name, float fallback) const {
    for (const auto& [k, v] : floats_)
        if (k == name) return v;
    return fallback;
}

bool Material::HasFloat(std::string_view name) const {
    for (const auto& [k, v] : floats_)
        if (k == name) return true;
    return false;
}

}  // namespace Engine
