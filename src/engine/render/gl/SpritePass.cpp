// What the sprite programs draw: blob shadows on the ground, particles facing the camera (blended
// and glowing), and the debug lines.
// epoxy must come before anything else that could pull in GL declarations.
#include <epoxy/gl.h>

#include "engine/render/gl/RendererImpl.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/DebugLines.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"

#include <algorithm>
#include <cmath>

namespace ks {

using gl::SpriteKind;
using gl::SpriteVertex;

namespace {

constexpr float kFaintest = gl::kSpriteFaintest;

// How far out (0..1 of the radius) a blob shadow of strength `alpha`, above kFaintest, shows:
// the disc's alpha is alpha * (1 - smoothstep(inner, 1, r)). A little over, for the rasteriser's
// rounding; the disc's edge at most.
float VisibleRadius(float alpha, float inner) {
    const float s = std::clamp(1.0f - kFaintest / alpha, 0.0f, 1.0f);    // the smoothstep there
    const float t = 0.5f - std::sin(std::asin(1.0f - 2.0f * s) / 3.0f);  // t * t * (3 - 2 t) = s
    return std::min(1.0f, (inner + (1.0f - inner) * t) * 1.01f);
}

}  // namespace

gl::Uniforms& Renderer::Impl::SpriteProgram(SpriteKind kind, int fog) {
    fog = std::clamp(fog, 0, 2);
    gl::Uniforms& u = kind == SpriteKind::Shadow     ? shadowSprite
                      : kind == SpriteKind::Particle ? particleSprites[fog]
                                                     : lineSprite;
    if (!u.program) u.program = gl::Program(gl::SpriteShader(kind, fog));
    return u;
}

void Renderer::Impl::DrawDebugLines(Camera& cam) {
    const auto& lines = DebugLines::Frame().lines();
    if (lines.empty()) return;
    // The line sprite program draws a plain line in its colour.
    sprites.clear();
    for (const auto& l : lines) {
        sprites.push_back({l.a, {0, 0}, l.colour});
        sprites.push_back({l.b, {0, 0}, l.colour});
    }
    gl::Uniforms& program = SpriteProgram(SpriteKind::Line);
    glUseProgram(program.program);
    SetFrameUniforms(cam, program);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);  // outlines show through what hides them
    glBindVertexArray(spriteVao);
    glBindBuffer(GL_ARRAY_BUFFER, spriteVbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(sprites.size() * sizeof(SpriteVertex)), sprites.data(),
                 GL_STREAM_DRAW);
    glDrawArrays(GL_LINES, 0, GLsizei(sprites.size()));
    glEnable(GL_DEPTH_TEST);
    ++stats.drawCalls;
}

void Renderer::Impl::DrawSprites(Camera& cam, bool shadowPass) {
    const RenderSettings& rs = RenderSettings::Active();
    // A square from `c` out to `right` and `up`, its corners at (+-e, +-e) of the disc.
    auto quad = [this](glm::vec3 c, glm::vec3 right, glm::vec3 up, glm::vec4 colour, float e = 1.0f) {
        const SpriteVertex v[4] = {{c - right - up, {-e, -e}, colour},
                                   {c + right - up, {e, -e}, colour},
                                   {c + right + up, {e, e}, colour},
                                   {c - right + up, {-e, e}, colour}};
        for (int k : {0, 1, 2, 0, 2, 3}) sprites.push_back(v[k]);
    };
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    glDisable(GL_CULL_FACE);
    glBindVertexArray(spriteVao);
    glBindBuffer(GL_ARRAY_BUFFER, spriteVbo);

    if (shadowPass) {
        // A soft disc on the ground under each shadow caster, fading as it rises, out to the
        // quality level's shadow distance. Its square reaches only as far as the disc shows.
        constexpr float kInner = gl::SpriteInner(SpriteKind::Shadow);
        sprites.clear();
        const float reach = QualitySettings::current().shadowDistance;
        const glm::vec3 eye = cam.transform().position();
        for (MeshRenderer* mr : MeshRenderer::All()) {
            if (!mr->castShadows || (!mr->mesh && !mr->shadowArea)) continue;
            const float ground = mr->shadowGround.value_or(rs.shadowGroundHeight) + 0.01f;
            const Bounds b = mr->shadowBounds();
            if (b.min.y < ground - 0.05f) continue;  // the ground itself, or something sunk in it
            const float radius = std::max(0.05f, std::max(b.extents().x, b.extents().z) * 1.15f);
            const float height = b.min.y - ground;
            const float alpha = rs.shadowStrength * std::clamp(1.0f - height / (radius * 4.0f), 0.0f, 1.0f);
            if (alpha <= kFaintest || glm::length(b.center() - eye) - radius > reach) continue;
            const float shows = VisibleRadius(alpha, kInner);
            const float half = radius * shows;
            quad({b.center().x, ground, b.center().z}, {half, 0, 0}, {0, 0, half}, {0, 0, 0, alpha}, shows);
        }
        if (sprites.empty()) {
            glDepthMask(GL_TRUE);
            return;
        }
        gl::Uniforms& program = SpriteProgram(SpriteKind::Shadow);
        glUseProgram(program.program);
        SetFrameUniforms(cam, program);
        // The disc is black: it only darkens what it lies on, so the blend reads nothing of it but
        // its alpha.
        glBlendFunc(GL_ZERO, GL_ONE_MINUS_SRC_ALPHA);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(-1.0f, -4.0f);
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(sprites.size() * sizeof(SpriteVertex)), sprites.data(),
                     GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, GLsizei(sprites.size()));
        glDisable(GL_POLYGON_OFFSET_FILL);
        ++stats.drawCalls;
        glDepthMask(GL_TRUE);
        return;
    }

    // Particles: alpha-blended systems in one draw, glowing (additive) ones in another, in the
    // scene's fog.
    const glm::vec3 right = cam.transform().right(), up = cam.transform().up();
    gl::Uniforms& program = SpriteProgram(SpriteKind::Particle, int(rs.fogMode));
    glUseProgram(program.program);
    SetFrameUniforms(cam, program);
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
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(sprites.size() * sizeof(SpriteVertex)), sprites.data(),
                     GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, GLsizei(sprites.size()));
        ++stats.drawCalls;
    }
    glDepthMask(GL_TRUE);
}

}  // namespace ks
