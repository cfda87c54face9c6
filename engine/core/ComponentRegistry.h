// Builds components from template data. Each engine module and the game register their component
// types by name (explicitly, at start-up: RegisterXxxComponents()), and the template loader asks the
// registry for the type named in the data. Factories report unknown fields and bad values through the
// context: the game logs them and goes on, the content tools fail the build on them.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Component.h"

namespace Engine {

class Sprite;

/// What a template's values may refer to outside themselves.
class TemplateContext {
public:
    virtual ~TemplateContext() = default;
    /// A sprite by name from the template's bundle or its dependencies; nullptr when missing.
    virtual std::shared_ptr<Sprite> FindSprite(std::string_view name) const = 0;
    /// A problem with the data (unknown field, wrong type, missing sprite); where names the template.
    virtual void Warn(const std::string& message) const = 0;
};

using ComponentFactory =
    std::function<std::unique_ptr<Component>(const nlohmann::json& values, const TemplateContext& context)>;

class ComponentRegistry {
public:
    static void Register(const std::string& typeName, ComponentFactory factory);
    /// nullptr when no component of that name is registered.
    static const ComponentFactory* Find(std::string_view typeName);
    static std::vector<std::string> Names();

    /// Warns about every member of values whose name is not in known (helper for factories).
    static void CheckFields(const nlohmann::json& values, std::initializer_list<std::string_view> known,
                            std::string_view typeName, const TemplateContext& context);
};

}  // namespace Engine
