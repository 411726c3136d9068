// The 2D overlay over the whole window: the UI's quads in their order, one draw a run that needs
// no other texture.
// epoxy must come before anything else that could pull in GL declarations.
#include <epoxy/gl.h>

#include "engine/render/gl/RendererImpl.h"

#include "engine/platform/Screen.h"
#include "engine/render/DrawList2D.h"

#include <algorithm>

namespace ks {

using gl::UiVertex;

void Renderer::Impl::DrawOverlay() {
    const auto& quads = DrawList2D::Overlay().quads();
    if (quads.empty()) return;

    // Quads keep their order; a run ends where a different texture is needed. Once the lighter
    // programs are made, each quad is drawn by the lightest that shows it: plain plates sample no
    // texture, and only clock-like (radial) fills pay for their angle. A software rasteriser runs
    // both sides of every branch, and most of the overlay's pixels are plain plates.
    const bool lighter = uiPlain.program != 0 && uiText.program != 0;
    uiVerts.clear();
    uiDraws.clear();
    for (const Quad2D& q : quads) {
        gl::Uniforms* program = !lighter || q.fill == Quad2D::Fill::Radial ? &ui
                                : q.texture                                ? &uiText
                                                                           : &uiPlain;
        UiDraw* run = uiDraws.empty() ? nullptr : &uiDraws.back();
        const Texture* runTexture = run && run->texture ? run->texture->get() : nullptr;
        const bool fits = run && run->program == program &&
                          (lighter ? q.texture.get() == runTexture
                                   : !q.texture || !runTexture || q.texture.get() == runTexture);
        if (!fits) run = &uiDraws.emplace_back(UiDraw{GLint(uiVerts.size()), 0, nullptr, program});
        if (q.texture && !run->texture) run->texture = &q.texture;
        const glm::vec2 half = glm::abs(q.max - q.min) * 0.5f;
        const glm::vec2 centre = (q.min + q.max) * 0.5f;
        const float fill = q.fill == Quad2D::Fill::None         ? 0.0f
                           : q.fill == Quad2D::Fill::Horizontal ? 1.0f
                                                                : 2.0f;
        const glm::vec4 params(q.cornerRadius, fill, std::clamp(q.fillAmount, 0.0f, 1.0f),
                               q.texture ? 1.0f : 0.0f);
        const glm::vec4 clip = q.clip ? glm::vec4(q.clipMin, q.clipMax) : glm::vec4(-1e9f, -1e9f, 1e9f, 1e9f);
        const glm::vec2 corner[4] = {q.min, {q.max.x, q.min.y}, q.max, {q.min.x, q.max.y}};
        const glm::vec2 uvs[4] = {q.uvMin, {q.uvMax.x, q.uvMin.y}, q.uvMax, {q.uvMin.x, q.uvMax.y}};
        for (int k : {0, 1, 2, 0, 2, 3})
            uiVerts.push_back({corner[k], uvs[k], q.colour, corner[k] - centre, half, params, clip});
        run->count += 6;
    }

    glViewport(0, 0, Screen::width, Screen::height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(uiVao);
    glBindBuffer(GL_ARRAY_BUFFER, uiVbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(uiVerts.size() * sizeof(UiVertex)), uiVerts.data(),
                 GL_STREAM_DRAW);
    const glm::vec2 screen(std::max(1, Screen::width), std::max(1, Screen::height));
    GLuint current = 0;
    std::vector<GLuint>& readied = uiReadied;  // the programs whose uniforms are set this frame
    readied.clear();
    for (const UiDraw& d : uiDraws) {
        gl::Uniforms& u = *d.program;
        if (u.program != current) {
            current = u.program;
            glUseProgram(current);
            if (std::find(readied.begin(), readied.end(), current) == readied.end()) {
                readied.push_back(current);
                glUniform2f(u["uScreen"], screen.x, screen.y);
                glUniform1i(u["uTex"], 0);
            }
        }
        if (d.program != &uiPlain)
            glBindTexture(GL_TEXTURE_2D, d.texture ? cache.Bind(*d.texture) : cache.whiteTexture());
        glDrawArrays(GL_TRIANGLES, d.first, d.count);
        ++stats.drawCalls;
    }
    glBindVertexArray(0);
}

}  // namespace ks
