// The renderer's frame: the render targets the quality level asks for, every camera's view, the
// overlay, and the public face (screenshots, stats). The GL objects it draws with are made in Init;
// the shaders, the GPU copies of meshes and textures, and each pass live in gl/.
// epoxy must come before anything else that could pull in GL declarations.
#include <epoxy/gl.h>

#include "engine/render/Renderer.h"

#include "engine/render/gl/RendererImpl.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <string>
#include <thread>

#ifdef __linux__
#include <sched.h>
#endif

namespace ks {

using gl::SpriteVertex;
using gl::UiVertex;

namespace {

// The cores this process may run on (a taskset narrows them).
int UsableCores() {
#ifdef __linux__
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0) return CPU_COUNT(&set);
#endif
    return int(std::max(1u, std::thread::hardware_concurrency()));
}

}  // namespace

void Renderer::Impl::Init() {
    ui.program = gl::Program(gl::UiShader());
    glGenVertexArrays(1, &emptyVao);
    glGenBuffers(1, &instanceVbo);

    glGenVertexArrays(1, &spriteVao);
    glGenBuffers(1, &spriteVbo);
    glBindVertexArray(spriteVao);
    glBindBuffer(GL_ARRAY_BUFFER, spriteVbo);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex), (void*)offsetof(SpriteVertex, pos));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex),
                          (void*)offsetof(SpriteVertex, corner));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(SpriteVertex),
                          (void*)offsetof(SpriteVertex, color));

    glGenVertexArrays(1, &uiVao);
    glGenBuffers(1, &uiVbo);
    glBindVertexArray(uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
    const std::pair<int, std::size_t> uiAttribs[] = {
        {2, offsetof(UiVertex, pos)},   {2, offsetof(UiVertex, uv)},   {4, offsetof(UiVertex, color)},
        {2, offsetof(UiVertex, local)}, {2, offsetof(UiVertex, half)}, {4, offsetof(UiVertex, params)},
        {4, offsetof(UiVertex, clip)}};
    for (GLuint i = 0; i < 7; ++i) {
        glEnableVertexAttribArray(i);
        glVertexAttribPointer(i, uiAttribs[i].first, GL_FLOAT, GL_FALSE, sizeof(UiVertex),
                              (void*)uiAttribs[i].second);
    }
    glBindVertexArray(0);

    cache.Init();

    glGetIntegerv(GL_MAX_SAMPLES, &maxSamples);
    // The counts the driver really makes; without the query, the powers of two up to its maximum.
    offeredSamples.clear();
    if (epoxy_gl_version() >= 42 || epoxy_has_gl_extension("GL_ARB_internalformat_query")) {
        GLint n = 0;
        glGetInternalformativ(GL_RENDERBUFFER, GL_RGBA8, GL_NUM_SAMPLE_COUNTS, 1, &n);
        offeredSamples.resize(std::size_t(std::max(0, n)));
        if (n > 0) glGetInternalformativ(GL_RENDERBUFFER, GL_RGBA8, GL_SAMPLES, n, offeredSamples.data());
    } else {
        for (int n = 2; n <= maxSamples; n *= 2) offeredSamples.push_back(n);
    }
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    device = name ? name : "unknown";
    const bool software = QualitySettings::IsSoftwareRenderer(device);
    const int cores = UsableCores();
    flushEarly = software && cores >= 4;
    std::string offered;
    for (int n : offeredSamples) offered += (offered.empty() ? "" : ", ") + std::to_string(n) + "x";
    if (offered.empty()) offered = "none";
    // Said once: what draws, at which level, and why that level.
    const int level = QualitySettings::DefaultLevelFor(software, cores);
    const std::string why = !QualitySettings::SetDefaultLevel(level) ? "as chosen"
                            : !software                              ? "the default for a GPU"
                            : level == QualitySettings::kFewCoresSoftwareLevel
                                ? "the default for a software renderer on " + std::to_string(cores) + " cores"
                                : std::string("the default for a software renderer, which draws on the CPU");
    Log::Info("Renderer: {} (OpenGL {}; multisampling {}); quality \"{}\", {}.", device,
              version ? version : "?", offered, QualitySettings::current().name, why);
}

gl::Uniforms& Renderer::Impl::Ready(gl::Uniforms& u, gl::ShaderSource (*source)()) {
    if (!u.program) u.program = gl::Program(source());
    return u;
}

namespace {

gl::ShaderSource PlainUiShader() {
    return gl::UiShader(false, false);
}

gl::ShaderSource TextUiShader() {
    return gl::UiShader(true, false);
}

gl::ShaderSource OutlineUiShader() {
    return gl::UiShader(true, false, true);
}

}  // namespace

bool Renderer::Impl::WarmUp() {
    const int halves = gl::SkyExponentHalves(SkyMaterial{}.exponent);  // the default sky's
    if (gl::Uniforms& sky = skyPrograms[halves * 2]; !sky.program)
        return sky.program = gl::Program(gl::SkyShader(halves, false)), true;
    if (gl::Uniforms& sky = skyPrograms[halves * 2 + 1]; !sky.program)
        return sky.program = gl::Program(gl::SkyShader(halves, true)), true;
    if (!sun.program) return Ready(sun, gl::SunShader), true;
    if (!shadowSprite.program) return SpriteProgram(gl::SpriteKind::Shadow), true;
    const int fog = std::clamp(int(RenderSettings::Active().fogMode), 0, 2);
    if (!particleSprites[fog].program) return SpriteProgram(gl::SpriteKind::Particle, fog), true;
    if (!uiPlain.program) return Ready(uiPlain, PlainUiShader), true;
    if (!uiText.program) return Ready(uiText, TextUiShader), true;
    if (!uiOutline.program) return Ready(uiOutline, OutlineUiShader), true;
    if (!uiSpread.program) return Ready(uiSpread, gl::UiSpreadShader), true;
    if (!uiSolid.program) return Ready(uiSolid, gl::UiSolidShader), true;
    if (!uiPlate.program) return Ready(uiPlate, gl::UiPlateShader), true;
    return false;
}

void Renderer::Impl::Destroy() {
    cache.Destroy();
    for (GLuint p :
         {sun.program, shadowSprite.program, particleSprites[0].program, particleSprites[1].program,
          particleSprites[2].program, lineSprite.program, ui.program, uiPlain.program, uiText.program,
          uiOutline.program, uiSpread.program, uiPlate.program, uiSolid.program})
        glDeleteProgram(p);
    for (auto& [_, u] : meshPrograms) glDeleteProgram(u.program);
    for (auto& [_, u] : skyPrograms) glDeleteProgram(u.program);
    skyPrograms.clear();
    meshPrograms.clear();
    for (GLuint* v : {&emptyVao, &spriteVao, &uiVao}) glDeleteVertexArrays(1, v);
    for (GLuint* b : {&instanceVbo, &spriteVbo, &uiVbo}) glDeleteBuffers(1, b);
    if (!queryPool.empty()) glDeleteQueries(GLsizei(queryPool.size()), queryPool.data());
    queryPool.clear();
    glDeleteFramebuffers(1, &sceneFbo);
    glDeleteFramebuffers(1, &resolveFbo);
    glDeleteRenderbuffers(1, &sceneColor);
    glDeleteRenderbuffers(1, &sceneDepth);
    glDeleteRenderbuffers(1, &resolveColor);
}

void Renderer::Impl::UpdateTargets() {
    const QualityLevel& q = QualitySettings::current();
    if (targetsVersion != QualitySettings::targetsVersion()) {
        targetsVersion = QualitySettings::targetsVersion();
        appliedSamples = QualitySettings::SamplesFor(std::min(q.msaaSamples, maxSamples), offeredSamples);
        if (appliedSamples != q.msaaSamples)
            Log::Info("\"{}\" asks for {}x multisampling; this driver offers {} at most, so {}.", q.name,
                      q.msaaSamples, offeredSamples.empty() ? 0 : maxSamples,
                      appliedSamples ? std::to_string(appliedSamples) + "x" : std::string("none"));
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
    // A driver may round a count up; more samples than asked would cost fill rate nobody chose.
    GLint made = 0;
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &made);
    if (made > appliedSamples) {
        Log::Warn("The driver made {} samples for {} asked; drawing without multisampling.", made,
                  appliedSamples);
        appliedSamples = 0;
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
    }
    glBindRenderbuffer(GL_RENDERBUFFER, sceneDepth);
    // Depth alone, as the window's: nothing draws with a stencil.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, appliedSamples, GL_DEPTH_COMPONENT24, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, sceneFbo);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, sceneColor);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, sceneDepth);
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

namespace {

double NowMs() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

}  // namespace

void Renderer::Impl::Count(std::string_view group) {
    if (!counting) return;
    std::size_t index = 0;
    while (index < groupCosts.size() && groupCosts[index].group != group) ++index;
    if (openGroup == int(index)) return;  // the same group goes on
    EndCount();
    if (index == groupCosts.size()) groupCosts.push_back({std::string(group), 0, 0.0});
    if (queriesUsed == queryPool.size()) {
        queryPool.push_back(0);
        glGenQueries(1, &queryPool.back());
    }
    const GLuint query = queryPool[queriesUsed++];
    glFinish();  // what came before is not this group's
    openGroup = int(index);
    openSince = NowMs();
    counted.push_back({index, query, 0.0});
    glBeginQuery(GL_SAMPLES_PASSED, query);
}

void Renderer::Impl::EndCount() {
    if (openGroup < 0) return;
    glEndQuery(GL_SAMPLES_PASSED);
    glFinish();
    counted.back().ms = NowMs() - openSince;
    openGroup = -1;
}

void Renderer::Impl::ReadCounts() {
    EndCount();
    for (const Counted& c : counted) {
        GLint64 samples = 0;
        glGetQueryObjecti64v(c.query, GL_QUERY_RESULT, &samples);
        groupCosts[c.group].samples += samples;
        groupCosts[c.group].ms += c.ms;
    }
    counted.clear();
    queriesUsed = 0;
}

void Renderer::Impl::RenderFrame() {
    stats = {};
    if (counting) groupCosts.clear();
    // A scene of cameras and UI only (a title card, a menu over a plain colour) has nothing to
    // anti-alias or scale: it draws straight to the window.
    const bool world = !MeshRenderer::All().empty() || !ParticleSystem::All().empty();
    if (world) {
        UpdateTargets();
    } else {
        targetW = Screen::width;
        targetH = Screen::height;
        targetScale = 1.0f;
    }
    glFrontFace(GL_CW);
    glCullFace(GL_BACK);
    glDepthFunc(GL_LEQUAL);
    const GLuint target = world && sceneFbo ? sceneFbo : 0;
    glBindFramebuffer(GL_FRAMEBUFFER, target);
    glViewport(0, 0, targetW, targetH);
    const auto cameras = Camera::allCameras();
    if (cameras.empty()) {
        // Nothing looks at the world: a clean black frame rather than last frame's leftovers.
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    for (Camera* cam : cameras) DrawCamera(*cam, targetW, targetH, targetScale);

    if (target) {
        Count("scene to window");
        glBindFramebuffer(GL_READ_FRAMEBUFFER, sceneFbo);
        if (resolveFbo) {
            glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolveFbo);
            glBlitFramebuffer(0, 0, targetW, targetH, 0, 0, targetW, targetH, GL_COLOR_BUFFER_BIT,
                              GL_NEAREST);
            glBindFramebuffer(GL_READ_FRAMEBUFFER, resolveFbo);
        }
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, targetW, targetH, 0, 0, Screen::width, Screen::height, GL_COLOR_BUFFER_BIT,
                          targetW == Screen::width && targetH == Screen::height ? GL_NEAREST : GL_LINEAR);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
    }
    // The 3D view goes to a software rasteriser before the overlay is sent.
    if (flushEarly) glFlush();
    Count("HUD overlay");
    DrawOverlay();
    if (counting) ReadCounts();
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

void Renderer::Render() {
    // A scene that has only just been switched in has not started: its first picture is the
    // next frame's, with its cameras placed and its HUD filled in. The very first frame is drawn
    // all the same, so the window never shows nothing.
    Engine* engine = Engine::Current();
    if (drawnFrame_ != 0 && engine && engine->sceneSwitchedThisFrame()) return;
    impl_->RenderFrame();
    if (drawnFrame_ == 0) firstDrawnFrame_ = Time::frameCount;
    drawnFrame_ = Time::frameCount;
}

void Renderer::EndFrame() {
    impl_->cache.SweepDead();
    // The programs the first picture did not need are made one a frame after it, so neither the
    // first frame nor a later scene's first one waits for them.
    if (warming_ && drawnFrame_ != 0 && Time::frameCount > firstDrawnFrame_) warming_ = impl_->WarmUp();
}

void Renderer::Finish() {
    glFinish();
}

bool Renderer::drewThisFrame() const {
    return drawnFrame_ != 0 && drawnFrame_ == Time::frameCount;
}

const Renderer::Stats& Renderer::stats() const {
    return impl_->stats;
}

void Renderer::SetCountingFragments(bool on) {
    impl_->counting = on;
    impl_->groupCosts.clear();
}

const std::vector<Renderer::GroupCost>& Renderer::groupCosts() const {
    return impl_->groupCosts;
}

std::string Renderer::deviceName() const {
    return impl_->device;
}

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
