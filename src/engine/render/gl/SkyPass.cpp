// The gradient sky and its sun, drawn after the opaque meshes on the far plane so they only shade
// the pixels the meshes left empty. A software rasteriser pays for every sky pixel's maths, so
// the screen-covering triangle works out only the gradient and the glow; the sun's disc, the one
// sharp thing in the sky, is worked out per pixel but only over the small rectangle that holds it.
// epoxy must come before anything else that could pull in GL declarations.
#include <epoxy/gl.h>

#include "engine/render/gl/RendererImpl.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>

namespace ks {

namespace {

// The clip-space rectangle (x0, y0, x1, y1) of the screen that holds every pixel within `radius`
// radians of `dir`, or none (x0 > x1) when no such pixel is in view.
glm::vec4 DiscRect(const glm::mat4& viewProj, const glm::vec3& dir, float radius) {
    const glm::vec4 everywhere(-1, -1, 1, 1), nowhere(1, 1, -1, -1);
    if (radius > 1.0f) return everywhere;  // a disc that large: draw it all per pixel
    // The square around the disc where it meets the plane a unit along `dir`: the rays through
    // that square hold the disc's, and so do the screen's bounds of its corners.
    const glm::vec3 side =
        glm::normalize(glm::cross(dir, std::abs(dir.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0)));
    const glm::vec3 up = glm::cross(side, dir);
    const float half = std::tan(radius);
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (const glm::vec2 c : {glm::vec2(-1, -1), glm::vec2(1, -1), glm::vec2(-1, 1), glm::vec2(1, 1)}) {
        // A direction projects as a point at infinity (w 0): where that view ray meets the screen.
        const glm::vec4 clip = viewProj * glm::vec4(dir + (side * c.x + up * c.y) * half, 0.0f);
        // A corner beside or behind the camera: the disc is then far off to the side, out of view
        // at any field of view a camera has.
        if (clip.w <= 1e-4f) return nowhere;
        lo = glm::min(lo, glm::vec2(clip) / clip.w);
        hi = glm::max(hi, glm::vec2(clip) / clip.w);
    }
    return {glm::max(lo, glm::vec2(-1)), glm::min(hi, glm::vec2(1))};
}

// The angle from the sun past which its glow, 0.35 of its colour times the cosine's 48th power,
// stays under a twentieth of a colour level.
float GlowReach(const glm::vec3& sunColor) {
    const float peak = 0.35f * std::max({sunColor.r, sunColor.g, sunColor.b});
    const float faint = 0.05f / 255.0f;
    return peak <= faint ? 0.0f : std::acos(std::pow(faint / peak, 1.0f / 48.0f));
}

}  // namespace

void Renderer::Impl::DrawSky(Camera& cam) {
    const RenderSettings& rs = RenderSettings::Active();
    if (!rs.skybox) return;
    const SkyMaterial& s = *rs.skybox;
    const glm::mat4 viewProj = cam.viewProjectionMatrix();
    const glm::mat4 invViewProj = glm::inverse(viewProj);
    const glm::vec3 camPos = cam.transform().position();
    const float exponent = std::max(0.01f, s.exponent);
    const glm::vec3 sunDir =
        glm::length(s.sunDirection) > 0 ? glm::normalize(s.sunDirection) : glm::vec3(0, 1, 0);

    glEnable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_BLEND);
    glDisable(GL_CULL_FACE);  // the sky winds the other way from our meshes
    glBindVertexArray(emptyVao);
    // What the sky's program and the sun's share: the view ray's ends, the gradient, the sun's way.
    auto useGradient = [&](gl::Uniforms& u) {
        glUseProgram(u.program);
        glUniformMatrix4fv(u["uInvViewProj"], 1, GL_FALSE, glm::value_ptr(invViewProj));
        glUniform3fv(u["uCamPos"], 1, glm::value_ptr(camPos));
        glUniform3fv(u["uTop"], 1, glm::value_ptr(s.topColor));
        glUniform3fv(u["uHorizon"], 1, glm::value_ptr(s.horizonColor));
        glUniform3fv(u["uBottom"], 1, glm::value_ptr(s.bottomColor));
        glUniform1f(u["uExponent"], exponent);
        glUniform3fv(u["uSunDir"], 1, glm::value_ptr(sunDir));
    };

    // The glow adds less than a twentieth of a colour level past GlowReach: out there, and when
    // that much of the sky around the sun is out of view, a pixel need not work it out.
    const glm::vec4 glowRect =
        s.sun ? DiscRect(viewProj, sunDir, GlowReach(s.sunColor)) : glm::vec4(1, 1, -1, -1);
    const bool glow = glowRect.x < glowRect.z && glowRect.y < glowRect.w;
    const int halves = gl::SkyExponentHalves(exponent);
    gl::Uniforms& sky = skyPrograms[halves * 2 + (glow ? 1 : 0)];
    if (!sky.program) sky.program = gl::Program(gl::SkyShader(halves, glow));
    useGradient(sky);
    glUniform3fv(sky["uGlow"], 1, glm::value_ptr(s.sunColor * 0.35f));
    glDrawArrays(GL_TRIANGLES, 0, 3);
    ++stats.drawCalls;

    // The disc: its edge fades out at sunSize, so a little past that nothing of it shows.
    const glm::vec4 rect = s.sun && s.sunSize > 0 ? DiscRect(viewProj, sunDir, s.sunSize * 1.05f + 1e-3f)
                                                  : glm::vec4(1, 1, -1, -1);
    if (rect.x < rect.z && rect.y < rect.w) {
        useGradient(Ready(sun, gl::SunShader));
        glUniform4fv(sun["uRect"], 1, glm::value_ptr(rect));
        glUniform3fv(sun["uSunColor"], 1, glm::value_ptr(s.sunColor));
        glUniform1f(sun["uSunSize"], s.sunSize);
        glDrawArrays(GL_TRIANGLES, 0, 6);
        ++stats.drawCalls;
    }
    glDepthMask(GL_TRUE);
    glEnable(GL_CULL_FACE);
}

}  // namespace ks
