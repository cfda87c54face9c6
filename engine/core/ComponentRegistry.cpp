/*
 * Keeps one process-wide table from type name to factory, filled by Register and read by Find, and
 * offers factories a check for misspelt fields.
 */
#include "engine/core/ComponentRegistry.h"

#include <map>

namespace Engine {
namespace {
// Built on first call, so registration works however early it runs; std::less<> lets Find search
// by string_view without making a string.
std::map<std::string, ComponentFactory, std::less<>>& Table() {
    static std::map<std::string, ComponentFactory, std::less<>> t;
    return t;
}
}  // namespace

void ComponentRegistry::Register(const std::string& typeName, ComponentFactory factory) {
    // Registering a name again replaces its factory.
    Table()[typeName] = std::move(factory);
}

const ComponentFactory* ComponentRegistry::Find(std::string_view typeName) {
    auto it = Table().find(typeName);
    return it == Table().end() ? nullptr : &it->second;
}

std::vector<std::string> ComponentRegistry::Names() {
    std::vector<std::string> names;
    for (auto& [k, v] : Table()) names.push_back(k);
    return names;
}

void ComponentRegistry::CheckFields(const nlohmann::json& values,
                                    std::initializer_list<std::string_view> known, std::string_view typeName,
                                    const TemplateContext& context) {
    if (!values.is_object()) {
        context.Warn(std::string(typeName) + ": values must be an object");
        return;
    }
    for (auto it = values.begin(); it != values.end(); ++it) {
        // "type" is accepted for every component without being listed in known; other unlisted
        // keys each give a warning.
        bool ok = it.key() == "type";
        for (std::string_view k : known) ok = ok || it.key() == k;
        if (!ok) context.Warn(std::string(typeName) + ": unknown field '" + it.key() + "'");
    }
}

}  // namespace Engine
