// A renderer's own material: a shader and named float properties. Each renderer owns its instance
// (copied with the renderer), so setting a float changes that renderer only; switching the shader
// keeps the floats.
//
// Properties read by the built-in shaders (absent ones take the default in brackets):
//   "_Fill" [1]         fill shaders: fraction of the sprite's height drawn, from its bottom
//   "_StartY" [0]       fill shaders: the sprite's lowest texture row ÷ texture height
//   "_TotalY" [1]       fill shaders: (highest − lowest row) ÷ texture height
//   "_WaterHeight" [-1000]  water shaders: world y of the water surface
//   "_WaterTintR", "_WaterTintG", "_WaterTintB" [0.55, 0.8, 1.0]  water shaders: rgb factor below it
//   "_WaterAlpha" [0.85]    water shaders: alpha factor below the surface
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/render/Shader.h"

namespace Engine {

class Material {
public:
    Material() : shader_(Shader::Default()) {}
    explicit Material(const Shader* shader) : shader_(shader ? shader : Shader::Default()) {}
    explicit Material(std::string_view shaderName) : shader_(Shader::Find(shaderName)) {}

    /// Never nullptr.
    const Shader* GetShader() const { return shader_; }
    /// Switches the shader; the floats stay. nullptr means the default shader.
    void SetShader(const Shader* shader) { shader_ = shader ? shader : Shader::Default(); }
    void SetShader(std::string_view name) { shader_ = Shader::Find(name); }

    void SetFloat(std::string_view name, float value);
    /// The float of that name, or fallback when it was never set.
    float GetFloat(std::string_view name, float fallback = 0.0f) const;
    bool HasFloat(std::string_view name) const;
    /// Every set float, sorted by name.
    const std::vector<std::pair<std::string, float>>& Floats() const { return floats_; }

    /// Same shader and the same floats: such materials draw in one batch.
    bool SameAs(const Material& o) const { return shader_ == o.shader_ && floats_ == o.floats_; }

private:
    const Shader* shader_;
    std::vector<std::pair<std::string, float>> floats_;
};

}  // namespace Engine
