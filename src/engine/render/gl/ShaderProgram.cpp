// Compiling and linking the renderer's programs; a failure is logged with the driver's message.
// epoxy must come before anything else that could pull in GL declarations.
#include <epoxy/gl.h>

#include "engine/render/gl/ShaderProgram.h"

#include "engine/core/Log.h"

namespace ks::gl {
namespace {

GLuint Compile(GLenum type, const std::string& src) {
    GLuint s = glCreateShader(type);
    const char* p = src.c_str();
    glShaderSource(s, 1, &p, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetShaderInfoLog(s, sizeof log, nullptr, log);
        Log::Error("Shader did not compile: {}", log);
    }
    return s;
}

}  // namespace

GLuint Program(const ShaderSource& source) {
    GLuint p = glCreateProgram();
    GLuint v = Compile(GL_VERTEX_SHADER, source.vertex), f = Compile(GL_FRAGMENT_SHADER, source.fragment);
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[2048] = {};
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        Log::Error("Shader program did not link: {}", log);
    }
    return p;
}

}  // namespace ks::gl
