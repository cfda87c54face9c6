// Shaders by name. Every name maps to one shared object for the whole run, so renderers compare the
// shader they hold with a looked-up one by identity (switching between the water variants relies on
// this). The programs themselves are GLSL ES 1.00 (engine/platform/gles2/ShaderSources.cpp).
#pragma once

#include <string>
#include <string_view>

namespace Engine {

/// What a shader does with a sprite; the drawing program is chosen from these flags.
enum class ShaderKind {
    Default,           ///< "Sprites/Default": texture × tint, unlit (interface, particles, other art)
    Diffuse,           ///< "Sprites/Diffuse": lit by the scene light with an ambient floor
    DiffuseFill,       ///< "Sprites/DiffuseFill": lit, drawn up to "_Fill" of the sprite's height
    DiffuseWater,      ///< "Sprites/DiffuseWater": lit, under-water look below world y "_WaterHeight"
    DiffuseWaterFill,  ///< "Sprites/DiffuseWaterFill": both of the above
};

class Shader {
public:
    /// The shader of that name. Unknown names give the default shader; each unknown name is logged
    /// once. Never nullptr.
    static const Shader* Find(std::string_view name);
    /// "Sprites/Default".
    static const Shader* Default();
    /// Whether the name is one of the built-in shaders.
    static bool Exists(std::string_view name);

    const std::string& Name() const { return name_; }
    ShaderKind Kind() const { return kind_; }
    bool IsLit() const { return kind_ != ShaderKind::Default; }
    bool HasFill() const { return kind_ == ShaderKind::DiffuseFill || kind_ == ShaderKind::DiffuseWaterFill; }
    bool HasWater() const {
        return kind_ == ShaderKind::DiffuseWater || kind_ == ShaderKind::DiffuseWaterFill;
    }

    Shader(std::string name, ShaderKind kind) : name_(std::move(name)), kind_(kind) {}
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

private:
    std::string name_;
    ShaderKind kind_;
};

}  // namespace Engine
