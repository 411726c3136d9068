// epoxy must come before anything else that could pull in GL declarations.
#include <epoxy/gl.h>

#include "engine/render/Renderer.h"

#include "engine/render/DebugLines.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <unordered_map>

namespace ks {
namespace {

// ------------------------------------------------------------------ shaders

const char* kMeshVS = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUV;
layout(location = 3) in vec4 aColor;
layout(location = 4) in mat4 aModel;
layout(location = 8) in mat3 aNormalMatrix;
uniform mat4 uViewProj;
uniform vec2 uTexScale;
out vec3 vWorld;
out vec3 vNormal;
out vec2 vUV;
out vec4 vColor;
void main() {
    vec4 w = aModel * vec4(aPos, 1.0);
    vWorld = w.xyz;
    vNormal = aNormalMatrix * aNormal;
    vUV = aUV * uTexScale;
    vColor = aColor;
    gl_Position = uViewProj * w;
}
)";

const char* kFogGLSL = R"(
uniform int uFogMode;  // 0 off, 1 linear, 2 exponential
uniform vec3 uFogColor;
uniform vec3 uFogParams;  // density, start, end
vec3 ApplyFog(vec3 c, float dist) {
    float f = 1.0;
    if (uFogMode == 1) f = clamp((uFogParams.z - dist) / max(1e-3, uFogParams.z - uFogParams.y), 0.0, 1.0);
    else if (uFogMode == 2) f = exp(-uFogParams.x * dist);
    return mix(uFogColor, c, f);
}
)";

const char* kMeshFS = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec2 vUV;
in vec4 vColor;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform int uLit;
uniform int uFogOn;
uniform float uSpecular;
uniform vec3 uCamPos;
uniform vec3 uAmbient;
uniform vec3 uSunDir;  // towards the light
uniform vec3 uSunColor;
uniform int uPointCount;
uniform vec4 uPointPos[4];  // xyz, range
uniform vec3 uPointColor[4];
out vec4 fragColor;
void main() {
    vec4 base = uColor * vColor * texture(uTex, vUV);
    vec3 c = base.rgb;
    vec3 toEye = uCamPos - vWorld;
    float dist = length(toEye);
    if (uLit != 0) {
        vec3 n = normalize(vNormal);
        vec3 v = toEye / max(dist, 1e-4);
        vec3 light = uAmbient;
        vec3 spec = vec3(0.0);
        float d = max(dot(n, uSunDir), 0.0);
        light += uSunColor * d;
        if (d > 0.0) spec += uSunColor * pow(max(dot(n, normalize(uSunDir + v)), 0.0), 32.0);
        for (int i = 0; i < uPointCount; ++i) {
            vec3 l = uPointPos[i].xyz - vWorld;
            float len = length(l);
            float fall = clamp(1.0 - len / uPointPos[i].w, 0.0, 1.0);
            fall *= fall;
            l /= max(len, 1e-4);
            float pd = max(dot(n, l), 0.0);
            light += uPointColor[i] * pd * fall;
            if (pd > 0.0) spec += uPointColor[i] * fall * pow(max(dot(n, normalize(l + v)), 0.0), 32.0);
        }
        c = c * light + spec * uSpecular;
    }
    if (uFogOn != 0) c = ApplyFog(c, dist);
    fragColor = vec4(c, base.a);
}
)";

const char* kSkyVS = R"(#version 330 core
out vec2 vNdc;
void main() {
    // One triangle that covers the screen.
    vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
    vNdc = p;
    // On the far plane: drawn after the opaque meshes, it only shades pixels they left empty.
    gl_Position = vec4(p, 0.99999, 1.0);  // just inside the far plane, or it is clipped away
}
)";

const char* kSkyFS = R"(#version 330 core
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uCamPos;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uBottom;
uniform float uExponent;
uniform int uSun;
uniform vec3 uSunDir;
uniform vec3 uSunColor;
uniform float uSunSize;
out vec4 fragColor;
void main() {
    vec4 far = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uCamPos);
    float h = dir.y;
    vec3 c = h >= 0.0 ? mix(uHorizon, uTop, 1.0 - pow(1.0 - h, uExponent))
                      : mix(uHorizon, uBottom, 1.0 - pow(1.0 + h, uExponent));
    if (uSun != 0) {
        float cosA = dot(dir, uSunDir);
        float a = acos(clamp(cosA, -1.0, 1.0));
        c += uSunColor * 0.35 * pow(max(cosA, 0.0), 48.0);
        c = mix(c, uSunColor, smoothstep(uSunSize, uSunSize * 0.85, a));
    }
    fragColor = vec4(c, 1.0);
}
)";

// World-space quads with a colour and a (-1..1) corner coordinate: particles and blob shadows.
const char* kSpriteVS = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aCorner;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProj;
uniform vec3 uCamPos;
out vec2 vCorner;
out vec4 vColor;
out float vDist;
void main() {
    vCorner = aCorner;
    vColor = aColor;
    vDist = length(aPos - uCamPos);
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

const char* kSpriteFS = R"(
in vec2 vCorner;
in vec4 vColor;
in float vDist;
uniform float uInner;  // where the soft edge starts, 0..1 of the radius
uniform int uFogOn;
out vec4 fragColor;
void main() {
    float r = length(vCorner);
    float a = vColor.a * (1.0 - smoothstep(uInner, 1.0, r));
    if (a <= 0.002) discard;
    vec3 c = vColor.rgb;
    if (uFogOn != 0) c = ApplyFog(c, vDist);
    fragColor = vec4(c, a);
}
)";

const char* kUiVS = R"(#version 330 core
layout(location = 0) in vec2 aPos;      // pixels, top-left origin
layout(location = 1) in vec2 aUV;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;    // pixels from the quad's centre, y down
layout(location = 4) in vec2 aHalf;     // half the quad's size
layout(location = 5) in vec4 aParams;   // corner radius, fill kind, fill amount, textured
layout(location = 6) in vec4 aClip;     // min x, min y, max x, max y (pixels, top-left)
uniform vec2 uScreen;
out vec2 vUV;
out vec4 vColor;
out vec2 vLocal;
flat out vec2 vHalf;
flat out vec4 vParams;
flat out vec4 vClip;
void main() {
    vUV = aUV;
    vColor = aColor;
    vLocal = aLocal;
    vHalf = aHalf;
    vParams = aParams;
    vClip = aClip;
    gl_Position = vec4(aPos.x / uScreen.x * 2.0 - 1.0, 1.0 - aPos.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

const char* kUiFS = R"(#version 330 core
in vec2 vUV;
in vec4 vColor;
in vec2 vLocal;
flat in vec2 vHalf;
flat in vec4 vParams;
flat in vec4 vClip;
uniform sampler2D uTex;
uniform vec2 uScreen;
out vec4 fragColor;
void main() {
    vec2 px = vec2(gl_FragCoord.x, uScreen.y - gl_FragCoord.y);
    if (px.x < vClip.x || px.y < vClip.y || px.x > vClip.z || px.y > vClip.w) discard;
    float a = 1.0;
    float r = min(vParams.x, min(vHalf.x, vHalf.y));
    if (r > 0.0) {
        vec2 q = abs(vLocal) - vHalf + r;
        float d = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - r;
        a *= clamp(0.5 - d, 0.0, 1.0);
    }
    if (vParams.y > 0.5 && vParams.y < 1.5) {
        if ((vLocal.x + vHalf.x) / max(2.0 * vHalf.x, 1e-4) > vParams.z) discard;
    } else if (vParams.y > 1.5) {
        // Clockwise from twelve o'clock; y grows downwards in these pixels.
        float ang = atan(vLocal.x, -vLocal.y);
        if (ang < 0.0) ang += 6.28318530718;
        if (ang / 6.28318530718 > vParams.z) discard;
    }
    vec4 c = vColor;
    if (vParams.w > 0.5) c *= texture(uTex, vUV);
    c.a *= a;
    if (c.a <= 0.002) discard;
    fragColor = c;
}
)";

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

GLuint Program(const std::string& vs, const std::string& fs) {
    GLuint p = glCreateProgram();
    GLuint v = Compile(GL_VERTEX_SHADER, vs), f = Compile(GL_FRAGMENT_SHADER, fs);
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

struct Uniforms {
    GLuint program = 0;
    std::unordered_map<std::string, GLint> cache;
    GLint operator[](const char* name) {
        auto it = cache.find(name);
        if (it != cache.end()) return it->second;
        return cache[name] = glGetUniformLocation(program, name);
    }
};

// ------------------------------------------------------------------ GPU copies

struct GpuMesh {
    std::weak_ptr<Mesh> owner;
    GLuint vao = 0, vbo = 0, ebo = 0;
    std::uint64_t version = 0;
    GLsizei indexCount = 0;
};

struct GpuTexture {
    std::weak_ptr<Texture> owner;
    GLuint id = 0;
    std::uint64_t version = 0;
};

struct Instance {
    glm::mat4 model;
    glm::mat3 normal;
};
static_assert(sizeof(Instance) == 25 * sizeof(float));

struct SpriteVertex {
    glm::vec3 pos;
    glm::vec2 corner;
    glm::vec4 color;
};

struct UiVertex {
    glm::vec2 pos, uv;
    glm::vec4 color;
    glm::vec2 local, half;
    glm::vec4 params, clip;
};

struct Plane {
    glm::vec3 n;
    float d;
};

std::array<Plane, 6> FrustumPlanes(const glm::mat4& m) {
    // Rows of the view-projection matrix combined (Gribb & Hartmann).
    std::array<Plane, 6> out{};
    const glm::vec4 r0(m[0][0], m[1][0], m[2][0], m[3][0]), r1(m[0][1], m[1][1], m[2][1], m[3][1]),
        r2(m[0][2], m[1][2], m[2][2], m[3][2]), r3(m[0][3], m[1][3], m[2][3], m[3][3]);
    const glm::vec4 p[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (int i = 0; i < 6; ++i) {
        const float len = glm::length(glm::vec3(p[i]));
        out[i] = {glm::vec3(p[i]) / len, p[i].w / len};
    }
    return out;
}

}  // namespace

// ------------------------------------------------------------------ the renderer

struct Renderer::Impl {
    Uniforms mesh, sky, sprite, ui;
    GLuint emptyVao = 0;
    GLuint instanceVbo = 0;
    GLuint spriteVao = 0, spriteVbo = 0;
    GLuint uiVao = 0, uiVbo = 0;
    GLuint whiteTex = 0;
    std::unordered_map<const Mesh*, GpuMesh> meshes;
    std::unordered_map<const Texture*, GpuTexture> textures;
    Stats stats;
    std::string device;
    int maxSamples = 0;

    // The 3D scene's own target when anti-aliased or scaled; 0 = straight to the window.
    GLuint sceneFbo = 0, sceneColor = 0, sceneDepth = 0;
    GLuint resolveFbo = 0, resolveColor = 0;
    int targetW = 0, targetH = 0, targetSamples = 0;
    float targetScale = 1.0f;
    unsigned targetsVersion = ~0u;
    int appliedSamples = 0;
    float appliedScale = 1.0f;

    std::vector<Instance> instances;
    std::vector<SpriteVertex> sprites;
    std::vector<UiVertex> uiVerts;

    void Init();
    void Destroy();
    GpuMesh* Upload(const std::shared_ptr<Mesh>& m);
    GLuint Bind(const std::shared_ptr<Texture>& t);
    void UpdateTargets();
    void DrawCamera(Camera& cam, int fbW, int fbH, float scale);
    void DrawSky(Camera& cam);
    void SetFrameUniforms(Camera& cam, Uniforms& u);
    void DrawSprites(Camera& cam, bool shadowPass);
    void DrawDebugLines(Camera& cam);
    void DrawOverlay();
    void RenderFrame();
    void SweepDead();
};

void Renderer::Impl::Init() {
    const std::string fogPrefix = std::string("#version 330 core\n") + kFogGLSL;
    mesh.program = Program(kMeshVS, fogPrefix + kMeshFS);
    sky.program = Program(kSkyVS, kSkyFS);
    sprite.program = Program(kSpriteVS, fogPrefix + kSpriteFS);
    ui.program = Program(kUiVS, kUiFS);
    glGenVertexArrays(1, &emptyVao);
    glGenBuffers(1, &instanceVbo);

    glGenVertexArrays(1, &spriteVao);
    glGenBuffers(1, &spriteVbo);
    glBindVertexArray(spriteVao);
    glBindBuffer(GL_ARRAY_BUFFER, spriteVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), (void*)offsetof(SpriteVertex, pos));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), (void*)offsetof(SpriteVertex, corner));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), (void*)offsetof(SpriteVertex, color));

    glGenVertexArrays(1, &uiVao);
    glGenBuffers(1, &uiVbo);
    glBindVertexArray(uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
    const std::pair<int, std::size_t> uiAttribs[] = {
        {2, offsetof(UiVertex, pos)},   {2, offsetof(UiVertex, uv)},     {4, offsetof(UiVertex, color)},
        {2, offsetof(UiVertex, local)}, {2, offsetof(UiVertex, half)},   {4, offsetof(UiVertex, params)},
        {4, offsetof(UiVertex, clip)}};
    for (GLuint i = 0; i < 7; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, uiAttribs[i].first, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                              (void*)uiAttribs[i].second);
    }
    glBindVertexArray(0);

    glGenTextures(1, &whiteTex);
    glBindTexture(GL_TEXTURE_2D, whiteTex);
    const std::uint8_t white[4] = {255, 255, 255, 255};
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    device = name ? name : "unknown";
    Log::Info("Renderer: {} (OpenGL {})", device, version ? version : "?");
}

void Renderer::Impl::Destroy() {
    for (auto& [_, g] : meshes) {
        glDeleteVertexArrays(1, &g.vao);
        glDeleteBuffers(1, &g.vbo);
        glDeleteBuffers(1, &g.ebo);
    }
    for (auto& [_, t] : textures) glDeleteTextures(1, &t.id);
    meshes.clear();
    textures.clear();
    for (GLuint p : {mesh.program, sky.program, sprite.program, ui.program}) glDeleteProgram(p);
    for (GLuint* v : {&emptyVao, &spriteVao, &uiVao}) glDeleteVertexArrays(1, v);
    for (GLuint* b : {&instanceVbo, &spriteVbo, &uiVbo}) glDeleteBuffers(1, b);
    glDeleteTextures(1, &whiteTex);
    glDeleteFramebuffers(1, &sceneFbo);
    glDeleteFramebuffers(1, &resolveFbo);
    glDeleteRenderbuffers(1, &sceneColor);
    glDeleteRenderbuffers(1, &sceneDepth);
    glDeleteRenderbuffers(1, &resolveColor);
}

GpuMesh* Renderer::Impl::Upload(const std::shared_ptr<Mesh>& m) {
    if (!m || m->indices.empty()) return nullptr;
    GpuMesh& g = meshes[m.get()];
    // A dead mesh whose address was reused must not lend its buffers to the new one.
    if (g.vao && g.owner.lock() != m) g.version = 0;
    g.owner = m;
    if (g.vao && g.version == m->version()) return &g;
    if (!m->IsValid()) return nullptr;
    if (!g.vao) {
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glGenBuffers(1, &g.ebo);
    }
    const std::size_t n = m->vertices.size();
    std::vector<float> data;
    data.reserve(n * 12);
    for (std::size_t i = 0; i < n; ++i) {
        const glm::vec3 p = m->vertices[i];
        const glm::vec3 nn = i < m->normals.size() ? m->normals[i] : glm::vec3(0, 1, 0);
        const glm::vec2 t = i < m->uv.size() ? m->uv[i] : glm::vec2(0.0f);
        const glm::vec4 c = i < m->colors.size() ? m->colors[i] : glm::vec4(1.0f);
        data.insert(data.end(), {p.x, p.y, p.z, nn.x, nn.y, nn.z, t.x, t.y, c.r, c.g, c.b, c.a});
    }
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(data.size() * sizeof(float)), data.data(), GL_STATIC_DRAW);
    const GLsizei stride = 12 * sizeof(float);
    const std::pair<int, int> attribs[] = {{3, 0}, {3, 3}, {2, 6}, {4, 8}};
    for (GLuint i = 0; i < 4; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, attribs[i].first, GL_FLOAT, GL_FALSE, stride,
                              (void*)(std::size_t(attribs[i].second) * sizeof(float)));
    }
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ebo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(m->indices.size() * sizeof(std::uint32_t)),
                 m->indices.data(), GL_STATIC_DRAW);
    // The per-instance matrices come from the shared instance buffer, pointed at per batch.
    for (GLuint i = 4; i < 11; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribDivisor(i, 1);
    }
    glBindVertexArray(0);
    g.indexCount = GLsizei(m->indices.size());
    g.version = m->version();
    return &g;
}

GLuint Renderer::Impl::Bind(const std::shared_ptr<Texture>& t) {
    if (!t) return whiteTex;
    GpuTexture& g = textures[t.get()];
    if (g.id && g.owner.lock() != t) g.version = 0;
    g.owner = t;
    if (!g.id) glGenTextures(1, &g.id);
    glBindTexture(GL_TEXTURE_2D, g.id);
    if (g.version != t->version()) {
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width(), t->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                     t->pixels().data());
        const bool linear = t->filter == Texture::Filter::Linear;
        if (t->mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                        t->mipmaps ? (linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST)
                                   : (linear ? GL_LINEAR : GL_NEAREST));
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, linear ? GL_LINEAR : GL_NEAREST);
        const GLint wrap = t->wrap == Texture::Wrap::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
        g.version = t->version();
    }
    return g.id;
}

void Renderer::Impl::SweepDead() {
    for (auto it = meshes.begin(); it != meshes.end();) {
        if (it->second.owner.expired()) {
            glDeleteVertexArrays(1, &it->second.vao);
            glDeleteBuffers(1, &it->second.vbo);
            glDeleteBuffers(1, &it->second.ebo);
            it = meshes.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = textures.begin(); it != textures.end();) {
        if (it->second.owner.expired()) {
            glDeleteTextures(1, &it->second.id);
            it = textures.erase(it);
        } else {
            ++it;
        }
    }
}

void Renderer::Impl::UpdateTargets() {
    const QualityLevel& q = QualitySettings::current();
    if (targetsVersion != QualitySettings::targetsVersion()) {
        targetsVersion = QualitySettings::targetsVersion();
        appliedSamples = std::clamp(q.msaaSamples, 0, maxSamples);
        appliedScale = std::clamp(q.renderScale, 0.25f, 2.0f);
    }
    const int w = std::max(1, int(std::lround(Screen::width * appliedScale)));
    const int h = std::max(1, int(std::lround(Screen::height * appliedScale)));
    const bool direct = appliedSamples == 0 && appliedScale == 1.0f;
    if (direct) {
        if (sceneFbo) {
            glDeleteFramebuffers(1, &sceneFbo);
            glDeleteRenderbuffers(1, &sceneColor);
            glDeleteRenderbuffers(1, &sceneDepth);
            sceneFbo = sceneColor = sceneDepth = 0;
        }
        targetW = Screen::width;
        targetH = Screen::height;
        targetScale = 1.0f;
        return;
    }
    if (sceneFbo && w == targetW && h == targetH && appliedSamples == targetSamples) return;
    glDeleteFramebuffers(1, &sceneFbo);
    glDeleteRenderbuffers(1, &sceneColor);
    glDeleteRenderbuffers(1, &sceneDepth);
    glDeleteFramebuffers(1, &resolveFbo);
    glDeleteRenderbuffers(1, &resolveColor);
    resolveFbo = resolveColor = 0;
    glGenFramebuffers(1, &sceneFbo);
    glGenRenderbuffers(1, &sceneColor);
    glGenRenderbuffers(1, &sceneDepth);
    glBindRenderbuffer(GL_RENDERBUFFER, sceneColor);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, appliedSamples, GL_RGBA8, w, h);
    glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, appliedSamples, GL_DEPTH24_STENCIL8, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, sceneDepth);
    // A multisampled image can only be resolved at its own size; scaling needs a second step.
    if (appliedSamples > 0 && appliedScale != 1.0f) {
        glGenFramebuffers(1, &resolveFbo);
        glGenRenderbuffers(1, &resolveColor);
        glBindRenderbuffer(GL_RENDERBUFFER, resolveColor);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
        glBindFramebuffer(GL_FRAMEBUFFER, resolveFbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolveColor);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    targetW = w;
    targetH = h;
    targetSamples = appliedSamples;
    targetScale = appliedScale;
    Log::Info("Render target {}x{}, {} samples.", w, h, appliedSamples);
}

void Renderer::Impl::SetFrameUniforms(Camera& cam, Uniforms& u) {
    const RenderSettings& rs = RenderSettings::Active();
    glUniformMatrix4fv(u["uViewProj"], 1, GL_FALSE, glm::value_ptr(cam.viewProjectionMatrix()));
    glUniform3fv(u["uCamPos"], 1, glm::value_ptr(cam.transform().position()));
    glUniform1i(u["uFogMode"], int(rs.fogMode));
    glUniform3fv(u["uFogColor"], 1, glm::value_ptr(rs.fogColor));
    glUniform3f(u["uFogParams"], rs.fogDensity, rs.fogStartDistance, rs.fogEndDistance);
}

void Renderer::Impl::DrawSky(Camera& cam) {
    const RenderSettings& rs = RenderSettings::Active();
    if (!rs.skybox) return;
    const SkyMaterial& s = *rs.skybox;
    glUseProgram(sky.program);
    glUniformMatrix4fv(sky["uInvViewProj"], 1, GL_FALSE, glm::value_ptr(glm::inverse(cam.viewProjectionMatrix())));
    glUniform3fv(sky["uCamPos"], 1, glm::value_ptr(cam.transform().position()));
    glUniform3fv(sky["uTop"], 1, glm::value_ptr(s.topColor));
    glUniform3fv(sky["uHorizon"], 1, glm::value_ptr(s.horizonColor));
    glUniform3fv(sky["uBottom"], 1, glm::value_ptr(s.bottomColor));
    glUniform1f(sky["uExponent"], std::max(0.01f, s.exponent));
    glUniform1i(sky["uSun"], s.sun ? 1 : 0);
    const glm::vec3 sunDir = glm::length(s.sunDirection) > 0 ? glm::normalize(s.sunDirection) : glm::vec3(0, 1, 0);
    glUniform3fv(sky["uSunDir"], 1, glm::value_ptr(sunDir));
    glUniform3fv(sky["uSunColor"], 1, glm::value_ptr(s.sunColor));
    glUniform1f(sky["uSunSize"], s.sunSize);
    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);  // its one triangle winds the other way from our meshes
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
}

void Renderer::Impl::DrawCamera(Camera& cam, int fbW, int fbH, float scale) {
    const Rect r = cam.pixelRect();
    const GLint x = GLint(std::lround(r.x * scale)), y = GLint(std::lround(r.y * scale));
    const GLsizei w = std::max(1, int(std::lround(r.width * scale))), h = std::max(1, int(std::lround(r.height * scale)));
    glViewport(x, y, std::min(w, fbW), std::min(h, fbH));
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, w, h);
    const RenderSettings& rs = RenderSettings::Active();
    switch (cam.clearFlags) {
    case Camera::ClearFlags::Skybox:
    case Camera::ClearFlags::SolidColor: {
        const glm::vec4 bg = cam.backgroundColor;
        glClearColor(bg.r, bg.g, bg.b, bg.a);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        break;
    }
    case Camera::ClearFlags::Depth: glClear(GL_DEPTH_BUFFER_BIT); break;
    case Camera::ClearFlags::Nothing: break;
    }
    glDisable(GL_SCISSOR_TEST);

    // Visible renderers: in front of the near plane, inside the frustum, within the draw distance.
    const QualityLevel& q = QualitySettings::current();
    const glm::mat4 vp = cam.viewProjectionMatrix();
    const auto planes = FrustumPlanes(vp);
    const glm::vec3 eye = cam.transform().position();
    const float reach = std::min(cam.farClipPlane, q.drawDistance);
    struct Item {
        MeshRenderer* r;
        GpuMesh* g;
        Material* m;
        float dist;
    };
    std::vector<Item> opaque, transparent;
    for (MeshRenderer* mr : MeshRenderer::All()) {
        auto mat = mr->material();
        if (!mr->mesh || !mat) continue;
        const Bounds b = mr->worldBounds();
        const glm::vec3 c = b.center();
        const float radius = glm::length(b.extents());
        bool inside = glm::length(c - eye) - radius <= reach;
        for (const Plane& p : planes)
            if (inside && glm::dot(p.n, c) + p.d < -radius) inside = false;
        if (!inside) {
            ++stats.culled;
            continue;
        }
        GpuMesh* g = Upload(mr->mesh);
        if (!g) continue;
        (mat->transparent ? transparent : opaque).push_back({mr, g, mat.get(), glm::length(c - eye)});
    }
    // Same material and mesh side by side: each run is one instanced draw.
    std::sort(opaque.begin(), opaque.end(), [](const Item& a, const Item& b) {
        return a.m != b.m ? a.m < b.m : a.g < b.g;
    });
    std::sort(transparent.begin(), transparent.end(), [](const Item& a, const Item& b) { return a.dist > b.dist; });

    glUseProgram(mesh.program);
    SetFrameUniforms(cam, mesh);
    glUniform3fv(mesh["uAmbient"], 1, glm::value_ptr(rs.ambientLight));
    glUniform1i(mesh["uTex"], 0);
    // The brightest directional light and the point lights nearest the camera.
    Light* sun = nullptr;
    std::vector<Light*> points;
    for (Light* l : Light::All()) {
        if (l->type == Light::Type::Directional) {
            if (!sun || l->intensity > sun->intensity) sun = l;
        } else {
            points.push_back(l);
        }
    }
    std::sort(points.begin(), points.end(), [&](Light* a, Light* b) {
        return glm::length(a->transform().position() - eye) < glm::length(b->transform().position() - eye);
    });
    if (points.size() > 4) points.resize(4);
    const glm::vec3 sunDir = sun ? -sun->transform().forward() : glm::vec3(0, 1, 0);
    const glm::vec3 sunColor = sun ? sun->color * sun->intensity : glm::vec3(0.0f);
    glUniform3fv(mesh["uSunDir"], 1, glm::value_ptr(sunDir));
    glUniform3fv(mesh["uSunColor"], 1, glm::value_ptr(sunColor));
    glm::vec4 pointPos[4]{};
    glm::vec3 pointColor[4]{};
    for (std::size_t i = 0; i < points.size(); ++i) {
        pointPos[i] = glm::vec4(points[i]->transform().position(), std::max(0.01f, points[i]->range));
        pointColor[i] = points[i]->color * points[i]->intensity;
    }
    glUniform1i(mesh["uPointCount"], int(points.size()));
    glUniform4fv(mesh["uPointPos"], 4, glm::value_ptr(pointPos[0]));
    glUniform3fv(mesh["uPointColor"], 4, glm::value_ptr(pointColor[0]));

    // Every instance of the frame goes up in one buffer; batches point into it.
    instances.clear();
    for (const auto* list : {&opaque, &transparent})
        for (const Item& it : *list) {
            const glm::mat4 m = it.r->transform().localToWorldMatrix();
            instances.push_back({m, glm::transpose(glm::inverse(glm::mat3(m)))});
        }
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instances.size() * sizeof(Instance)), instances.data(), GL_STREAM_DRAW);

    auto drawRun = [&](const Item& first, std::size_t instanceIndex, GLsizei count) {
        Material& mat = *first.m;
        glUniform4fv(mesh["uColor"], 1, glm::value_ptr(mat.color));
        glUniform2fv(mesh["uTexScale"], 1, glm::value_ptr(mat.textureScale));
        glUniform1i(mesh["uLit"], mat.lit ? 1 : 0);
        glUniform1i(mesh["uFogOn"], mat.fog && rs.fogMode != RenderSettings::FogMode::Off ? 1 : 0);
        glUniform1f(mesh["uSpecular"], mat.specular);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, Bind(mat.mainTexture));
        glBindVertexArray(first.g->vao);
        glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
        const std::size_t base = instanceIndex * sizeof(Instance);
        for (GLuint col = 0; col < 4; ++col)
            glVertexAttribPointer(4 + col, 4, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                  (void*)(base + offsetof(Instance, model) + col * sizeof(glm::vec4)));
        for (GLuint col = 0; col < 3; ++col)
            glVertexAttribPointer(8 + col, 3, GL_FLOAT, GL_FALSE, sizeof(Instance),
                                  (void*)(base + offsetof(Instance, normal) + col * sizeof(glm::vec3)));
        glDrawElementsInstanced(GL_TRIANGLES, first.g->indexCount, GL_UNSIGNED_INT, nullptr, count);
        ++stats.drawCalls;
        stats.triangles += first.g->indexCount / 3 * count;
    };

    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
    glDisable(GL_BLEND);
    for (std::size_t i = 0; i < opaque.size();) {
        std::size_t j = i + 1;
        while (j < opaque.size() && opaque[j].m == opaque[i].m && opaque[j].g == opaque[i].g) ++j;
        drawRun(opaque[i], i, GLsizei(j - i));
        i = j;
    }

    if (cam.clearFlags == Camera::ClearFlags::Skybox) DrawSky(cam);
    if (q.shadows) DrawSprites(cam, true);

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(mesh.program);
    glDepthMask(GL_FALSE);
    for (std::size_t i = 0; i < transparent.size(); ++i) drawRun(transparent[i], opaque.size() + i, 1);
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);

    DrawSprites(cam, false);
    DrawDebugLines(cam);
    glBindVertexArray(0);
}

void Renderer::Impl::DrawDebugLines(Camera& cam) {
    const auto& lines = DebugLines::Frame().lines();
    if (lines.empty()) return;
    // The sprite pipeline with every corner at the centre draws a plain line in its colour.
    sprites.clear();
    for (const auto& l : lines) {
        sprites.push_back({l.a, {0, 0}, l.colour});
        sprites.push_back({l.b, {0, 0}, l.colour});
    }
    glUseProgram(sprite.program);
    SetFrameUniforms(cam, sprite);
    glUniform1f(sprite["uInner"], 0.5f);
    glUniform1i(sprite["uFogOn"], 0);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);  // outlines show through what hides them
    glBindVertexArray(spriteVao);
    glBindBuffer(GL_ARRAY_BUFFER, spriteVbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(sprites.size() * sizeof(SpriteVertex)), sprites.data(), GL_STREAM_DRAW);
    glDrawArrays(GL_LINES, 0, GLsizei(sprites.size()));
    glEnable(GL_DEPTH_TEST);
    ++stats.drawCalls;
}

void Renderer::Impl::DrawSprites(Camera& cam, bool shadowPass) {
    const RenderSettings& rs = RenderSettings::Active();
    auto quad = [this](glm::vec3 c, glm::vec3 right, glm::vec3 up, glm::vec4 colour) {
        const SpriteVertex v[4] = {{c - right - up, {-1, -1}, colour}, {c + right - up, {1, -1}, colour},
                                   {c + right + up, {1, 1}, colour},   {c - right + up, {-1, 1}, colour}};
        for (int k : {0, 1, 2, 0, 2, 3}) sprites.push_back(v[k]);
    };
    glUseProgram(sprite.program);
    SetFrameUniforms(cam, sprite);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(spriteVao);
    glBindBuffer(GL_ARRAY_BUFFER, spriteVbo);

    if (shadowPass) {
        // A soft disc on the ground under each shadow caster, fading as it rises.
        sprites.clear();
        for (MeshRenderer* mr : MeshRenderer::All()) {
            if (!mr->castShadows || (!mr->mesh && !mr->shadowArea)) continue;
            const float ground = mr->shadowGround.value_or(rs.shadowGroundHeight) + 0.01f;
            const Bounds b = mr->shadowBounds();
            if (b.min.y < ground - 0.05f) continue;  // the ground itself, or something sunk in it
            const float radius = std::max(0.05f, std::max(b.extents().x, b.extents().z) * 1.15f);
            const float height = b.min.y - ground;
            const float alpha = rs.shadowStrength * std::clamp(1.0f - height / (radius * 4.0f), 0.0f, 1.0f);
            if (alpha <= 0.0f) continue;
            quad({b.center().x, ground, b.center().z}, {radius, 0, 0}, {0, 0, radius}, {0, 0, 0, alpha});
        }
        if (sprites.empty()) {
            glDepthMask(GL_TRUE);
            return;
        }
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glUniform1f(sprite["uInner"], 0.2f);
        glUniform1i(sprite["uFogOn"], 0);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(-1.0f, -4.0f);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(sprites.size() * sizeof(SpriteVertex)), sprites.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, GLsizei(sprites.size()));
        glDisable(GL_POLYGON_OFFSET_FILL);
        ++stats.drawCalls;
        glDepthMask(GL_TRUE);
        return;
    }

    // Particles: alpha-blended systems in one draw, glowing (additive) ones in another.
    const glm::vec3 right = cam.transform().right(), up = cam.transform().up();
    glUniform1f(sprite["uInner"], 0.35f);
    glUniform1i(sprite["uFogOn"], rs.fogMode != RenderSettings::FogMode::Off ? 1 : 0);
    for (bool additive : {false, true}) {
        sprites.clear();
        for (ParticleSystem* ps : ParticleSystem::All()) {
            if (ps->additive != additive) continue;
            const bool local = ps->simulationSpace == ParticleSystem::Space::Local;
            const glm::mat4 toWorld = local ? ps->transform().localToWorldMatrix() : glm::mat4(1.0f);
            for (const Particle& p : ps->particles()) {
                const glm::vec3 pos = local ? glm::vec3(toWorld * glm::vec4(p.position, 1.0f)) : p.position;
                const float half = ps->SizeOf(p) * 0.5f;
                quad(pos, right * half, up * half, ps->ColorOf(p));
            }
        }
        if (sprites.empty()) continue;
        stats.particles += int(sprites.size() / 6);
        glBlendFunc(GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(sprites.size() * sizeof(SpriteVertex)), sprites.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, GLsizei(sprites.size()));
        ++stats.drawCalls;
    }
    glDepthMask(GL_TRUE);
}

void Renderer::Impl::DrawOverlay() {
    const auto& quads = DrawList2D::Overlay().quads();
    if (quads.empty()) return;
    glViewport(0, 0, Screen::width, Screen::height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glUseProgram(ui.program);
    glUniform2f(ui["uScreen"], float(std::max(1, Screen::width)), float(std::max(1, Screen::height)));
    glUniform1i(ui["uTex"], 0);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo);

    // Quads keep their order; a run ends only where a different texture is needed.
    std::size_t i = 0;
    while (i < quads.size()) {
        uiVerts.clear();
        const Texture* runTexture = nullptr;
        std::shared_ptr<Texture> bound;
        for (; i < quads.size(); ++i) {
            const Quad2D& q = quads[i];
            if (q.texture && runTexture && q.texture.get() != runTexture) break;
            if (q.texture && !runTexture) {
                runTexture = q.texture.get();
                bound = q.texture;
            }
            const glm::vec2 half = glm::abs(q.max - q.min) * 0.5f;
            const glm::vec2 centre = (q.min + q.max) * 0.5f;
            const float fill = q.fill == Quad2D::Fill::None ? 0.0f : q.fill == Quad2D::Fill::Horizontal ? 1.0f : 2.0f;
            const glm::vec4 params(q.cornerRadius, fill, std::clamp(q.fillAmount, 0.0f, 1.0f), q.texture ? 1.0f : 0.0f);
            const glm::vec4 clip = q.clip ? glm::vec4(q.clipMin, q.clipMax) : glm::vec4(-1e9f, -1e9f, 1e9f, 1e9f);
            const glm::vec2 corner[4] = {q.min, {q.max.x, q.min.y}, q.max, {q.min.x, q.max.y}};
            const glm::vec2 uvs[4] = {q.uvMin, {q.uvMax.x, q.uvMin.y}, q.uvMax, {q.uvMin.x, q.uvMax.y}};
            for (int k : {0, 1, 2, 0, 2, 3})
                uiVerts.push_back({corner[k], uvs[k], q.colour, corner[k] - centre, half, params, clip});
        }
        if (uiVerts.empty()) break;
        glBindTexture(GL_TEXTURE_2D, bound ? Bind(bound) : whiteTex);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(uiVerts.size() * sizeof(UiVertex)), uiVerts.data(), GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, GLsizei(uiVerts.size()));
        ++stats.drawCalls;
    }
    glBindVertexArray(0);
}

void Renderer::Impl::RenderFrame() {
    stats = {};
    UpdateTargets();
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glDepthFunc(GL_LEQUAL);
    const GLuint target = sceneFbo ? sceneFbo : 0;
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, targetW, targetH);
    const auto cameras = Camera::allCameras();
    if (cameras.empty()) {
        // Nothing looks at the world: a clean black frame rather than last frame's leftovers.
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    for (Camera* cam : cameras) DrawCamera(*cam, targetW, targetH, targetScale);

    if (sceneFbo) {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo);
        if (resolveFbo) {
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo);
            glBlitFramebuffer(0, 0, targetW, targetH, 0, 0, targetW, targetH, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo);
        }
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, targetW, targetH, 0, 0, Screen::width, Screen::height, GL_COLOR_BUFFER_BIT,
                          targetW == Screen::width && targetH == Screen::height ? GL_NEAREST : GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    DrawOverlay();
}

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {
    impl_->Init();
    Services::takeScreenshot = [this](const std::string& path) { return TakeScreenshot(path); };
    Services::worldToScreen = [](const glm::vec3& world) -> std::optional<glm::vec2> {
        Camera* cam = Camera::main();
        if (!cam) return std::nullopt;
        const glm::vec3 s = cam->WorldToScreenPoint(world);
        if (s.z <= 0.0f) return std::nullopt;
        return glm::vec2(s.x, float(Screen::height) - s.y);
    };
}

Renderer::~Renderer() {
    Services::takeScreenshot = nullptr;
    Services::worldToScreen = nullptr;
    impl_->Destroy();
}

void Renderer::Render() { impl_->RenderFrame(); }

void Renderer::EndFrame() { impl_->SweepDead(); }

void Renderer::Finish() { glFinish(); }

const Renderer::Stats& Renderer::stats() const { return impl_->stats; }

std::string Renderer::deviceName() const { return impl_->device; }

PixelImage Renderer::Capture() {
    impl_->RenderFrame();
    PixelImage image{std::max(1, Screen::width), std::max(1, Screen::height), {}};
    image.rgba.resize(std::size_t(image.width) * image.height * 4);
    glFinish();  // software GL may still be drawing
    glBindFramebuffer(GL_READ_FRAMEBUFFER, 0);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, image.width, image.height, GL_RGBA, GL_UNSIGNED_BYTE, image.rgba.data());
    PngFile::FlipRows(image);
    // The window has no use for the alpha channel; a screenshot should not be see-through.
    for (std::size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    return image;
}

bool Renderer::TakeScreenshot(const std::filesystem::path& path) {
    const bool ok = PngFile::Write(path, Capture());
    if (ok)
        Log::Info("Screenshot saved to {}", path.string());
    else
        Log::Error("Could not write the screenshot {}", path.string());
    return ok;
}

}  // namespace ks
