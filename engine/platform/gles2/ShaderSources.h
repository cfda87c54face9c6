// GLSL ES 1.00 sources of the sprite programs (also valid WebGL 1).
#pragma once

#include <string>

#include "engine/render/Shader.h"

namespace Engine::Gles {

extern const char* const SPRITE_VERTEX_SHADER;
/// The fragment shader of a kind: the shared source with its feature switches defined.
std::string FragmentShaderSource(ShaderKind kind);

}  // namespace Engine::Gles
