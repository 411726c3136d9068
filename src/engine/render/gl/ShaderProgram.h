// A linked GLSL program and the locations of its uniforms, looked up once by name. Needs a current
// GL context.
#pragma once

#include <epoxy/gl.h>

#include "engine/render/gl/Shaders.h"

#include <string>
#include <unordered_map>

namespace ks::gl {

// Compiles and links `source`; a shader that does not compile or link is logged, and the program
// then draws nothing.
GLuint Program(const ShaderSource& source);

struct Uniforms {
    GLuint program = 0;
    std::unordered_map<std::string, GLint> cache;
    GLint operator[](const char* name) {
        auto it = cache.find(name);
        if (it != cache.end()) return it->second;
        return cache[name] = glGetUniformLocation(program, name);
    }
};

}  // namespace ks::gl
