// The sources of the renderer's GLSL programs (OpenGL 3.3 core), ready to compile.
#pragma once

#include <string>

namespace ks::gl {

struct ShaderSource {
    std::string vertex, fragment;
};

ShaderSource MeshShader();    // lit, textured, fogged meshes, drawn instanced
ShaderSource SkyShader();     // the gradient sky and its sun, one screen-covering triangle
ShaderSource SpriteShader();  // soft world-space quads: particles, blob shadows, debug lines
ShaderSource UiShader();      // the overlay's rounded, filled, clipped and textured quads

}  // namespace ks::gl
