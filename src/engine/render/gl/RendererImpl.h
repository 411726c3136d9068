// The renderer's GL state, shared by the files that draw with it: Renderer.cpp makes and frees it
// and runs the frame; each pass (MeshPass, SkyPass, SpritePass, OverlayPass) has its own file.
#pragma once

#include <epoxy/gl.h>

#include "engine/render/Renderer.h"
#include "engine/render/gl/GpuCache.h"
#include "engine/render/gl/ShaderProgram.h"

#include <glm/glm.hpp>

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace ks {

class Camera;

namespace gl {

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

}  // namespace gl

struct Renderer::Impl {
    // The overlay's full program is made at start, for the first frame; the sky's, the sun's, the
    // sprites' and the overlay's lighter ones (plain: no texture; text: no radial fill; outline: a
    // glyph's eight moved copies in one; spread: the same from an atlas spread for it; plate: an unclipped,
    // unfilled rounded plate; solid: a square one; until all are made, `ui` draws every quad) when first
    // drawn, or in the frames after the first (WarmUp), whichever comes first.
    gl::Uniforms sun, ui, uiPlain, uiText, uiOutline, uiSpread, uiPlate, uiSolid;
    // The sprite programs (SpriteProgram, in SpritePass.cpp): blob shadows, particles by fog mode
    // (the scene's warmed up), debug lines.
    gl::Uniforms shadowSprite, particleSprites[3], lineSprite;
    // The sky programs by gradient exponent (SkyExponentHalves) and glow (twice it, plus one with
    // the glow), compiled when a sky first needs one.
    std::unordered_map<int, gl::Uniforms> skyPrograms;
    // The mesh programs by MeshVariant::key(), compiled when a material first needs one, and the
    // view whose uniforms each holds.
    std::unordered_map<int, gl::Uniforms> meshPrograms;
    std::unordered_map<int, unsigned> meshProgramView;
    unsigned viewSerial = 0;
    GLuint emptyVao = 0;
    GLuint instanceVbo = 0;
    GLuint spriteVao = 0, spriteVbo = 0;
    GLuint uiVao = 0, uiVbo = 0;
    gl::GpuCache cache;
    Stats stats;
    std::string device;
    // A software renderer with cores to spare: flushed a few times a frame, so its threads shade
    // while this one still sends (on two cores they would only fight over them).
    bool flushEarly = false;
    int maxSamples = 0;
    std::vector<int> offeredSamples;  // the multisample counts the driver makes

    // The 3D scene's own target when anti-aliased or scaled; 0 = straight to the window.
    GLuint sceneFbo = 0, sceneColor = 0, sceneDepth = 0;
    GLuint resolveFbo = 0, resolveColor = 0;
    int targetW = 0, targetH = 0, targetSamples = 0;
    float targetScale = 1.0f;
    unsigned targetsVersion = ~0u;
    int appliedSamples = 0;
    float appliedScale = 1.0f;

    // The fragment census (SetCountingFragments): one query for each group begun this frame.
    bool counting = false;
    std::vector<Renderer::GroupCost> groupCosts;
    std::vector<GLuint> queryPool;
    std::size_t queriesUsed = 0;
    struct Counted {
        std::size_t group;
        GLuint query;
        double ms;
    };
    std::vector<Counted> counted;
    int openGroup = -1;
    double openSince = 0.0;

    std::vector<gl::Instance> instances;
    std::vector<gl::SpriteVertex> sprites;
    std::vector<gl::UiVertex> uiVerts;
    struct UiDraw {
        GLint first;
        GLsizei count;
        const std::shared_ptr<Texture>* texture;  // null: none (the white one where sampled)
        gl::Uniforms* program;
    };
    std::vector<UiDraw> uiDraws;
    // A run being gathered: its program and texture, where its quads' vertices start in
    // uiQuadVerts, and the rectangles they cover (with their bounds), which a later quad that
    // would join an earlier run must not overlap.
    struct UiRun {
        gl::Uniforms* program = nullptr;
        const std::shared_ptr<Texture>* texture = nullptr;
        std::vector<std::size_t> first;
        std::vector<std::pair<glm::vec2, glm::vec2>> rects;
        glm::vec2 lo{0.0f}, hi{0.0f};
    };
    std::vector<UiRun> uiRuns;
    std::vector<gl::UiVertex> uiQuadVerts;
    std::vector<GLuint> uiReadied;

    void Init();
    void Destroy();
    // Compiles `u` from `source` if it is not yet, and returns it.
    static gl::Uniforms& Ready(gl::Uniforms& u, gl::ShaderSource (*source)());
    bool WarmUp();  // compiles one program not made yet; false when none is left
    void UpdateTargets();
    void RenderFrame();
    // Census: the draws from here to the next Count (or to EndCount) belong to `group`.
    void Count(std::string_view group);
    void EndCount();
    void ReadCounts();  // after the frame: samples and times into groupCosts

    // The passes, in the order a camera's view is drawn; the overlay comes once, after every camera.
    void DrawCamera(Camera& cam, int fbW, int fbH, float scale);  // MeshPass.cpp
    void SetFrameUniforms(Camera& cam, gl::Uniforms& u);          // MeshPass.cpp
    gl::Uniforms& MeshProgram(int variant);                       // MeshPass.cpp
    void DrawSky(Camera& cam);                                    // SkyPass.cpp
    void DrawSprites(Camera& cam, bool shadowPass);               // SpritePass.cpp
    void DrawDebugLines(Camera& cam);                             // SpritePass.cpp
    void DrawOverlay();                                           // OverlayPass.cpp
    // The sprite program of `kind` (particles in fog mode `fog`), compiled when first asked for.
    gl::Uniforms& SpriteProgram(gl::SpriteKind kind, int fog = 0);
};

}  // namespace ks
