/*
 * Builds the GLSL text for the sprite programs from one vertex shader and one shared fragment
 * body. FragmentShaderSource puts the defines of a kind in front of the body, and the preprocessor
 * then drops the uniforms and steps that the kind does not use.
 */
#include "engine/platform/gles2/ShaderSources.h"

namespace Engine::Gles {

// The version directive follows the opening bracket directly, because GLSL allows nothing but
// blanks and comments before it. The attribute names must match those bound when the programs are
// linked.
const char* const SPRITE_VERTEX_SHADER = R"(#version 100
attribute vec2 a_position;
attribute vec2 a_uv;
attribute float a_worldY;
attribute vec4 a_color;
uniform vec4 u_proj;
varying vec2 v_uv;
varying vec4 v_color;
varying float v_worldY;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    v_worldY = a_worldY;
    gl_Position = vec4(a_position * u_proj.xy + u_proj.zw, 0.0, 1.0);
}
)";

namespace {
// One source for every sprite program; LIT, FILL and WATER switch its parts on.
const char* const SPRITE_FRAGMENT_BODY = R"(
#ifdef GL_FRAGMENT_PRECISION_HIGH
precision highp float;
#else
precision mediump float;
#endif
uniform sampler2D u_tex;
varying vec2 v_uv;
varying vec4 v_color;
varying float v_worldY;
#ifdef LIT
uniform vec3 u_lightColor;
uniform float u_intensity;
uniform float u_ambient;
#endif
#ifdef FILL
// x: _Fill, y: _StartY, z: _TotalY (fractions of the texture height).
uniform vec3 u_fill;
#endif
#ifdef WATER
uniform float u_waterHeight;
// rgb: colour factor under water, a: alpha factor under water.
uniform vec4 u_waterTint;
#endif
void main() {
    vec4 c = texture2D(u_tex, v_uv) * v_color;
#ifdef FILL
    // Keep the part of the sprite from its lowest row up to _Fill of its height.
    float t = u_fill.z > 0.0 ? (v_uv.y - u_fill.y) / u_fill.z : 0.0;
    if (t > u_fill.x) discard;
#endif
#ifdef LIT
    c.rgb *= min(vec3(1.0), vec3(u_ambient) + u_intensity * u_lightColor);
#endif
#ifdef WATER
    if (v_worldY < u_waterHeight) {
        c.rgb *= u_waterTint.rgb;
        c.a *= u_waterTint.a;
    }
#endif
    gl_FragColor = c;
}
)";
}  // namespace

// The version comes first, then the switches, then the body that tests them.
std::string FragmentShaderSource(ShaderKind kind) {
    std::string s = "#version 100\n";
    switch (kind) {
        case ShaderKind::Default:
            break;
        case ShaderKind::Diffuse:
            s += "#define LIT 1\n";
            break;
        case ShaderKind::DiffuseFill:
            // With u_fill of (0.5, 0.25, 0.5), v = 0.4 gives t = 0.3 and is kept, while v = 0.6
            // gives t = 0.7 and is discarded.
            s += "#define LIT 1\n#define FILL 1\n";
            break;
        case ShaderKind::DiffuseWater:
            s += "#define LIT 1\n#define WATER 1\n";
            break;
        case ShaderKind::DiffuseWaterFill:
            s += "#define LIT 1\n#define FILL 1\n#define WATER 1\n";
            break;
    }
    return s + SPRITE_FRAGMENT_BODY;
}

}  // namespace Engine::Gles
