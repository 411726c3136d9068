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
            const float fill = q.fill == Quad2D::Fill::None         ? 0.0f
                               : q.fill == Quad2D::Fill::Horizontal ? 1.0f
                                                                    : 2.0f;
            const glm::vec4 params(q.cornerRadius, fill, std::clamp(q.fillAmount, 0.0f, 1.0f),
                                   q.texture ? 1.0f : 0.0f);
            const glm::vec4 clip =
                q.clip ? glm::vec4(q.clipMin, q.clipMax) : glm::vec4(-1e9f, -1e9f, 1e9f, 1e9f);
            const glm::vec2 corner[4] = {q.min, {q.max.x, q.min.y}, q.max, {q.min.x, q.max.y}};
            const glm::vec2 uvs[4] = {q.uvMin, {q.uvMax.x, q.uvMin.y}, q.uvMax, {q.uvMin.x, q.uvMax.y}};
            for (int k : {0, 1, 2, 0, 2, 3})
                uiVerts.push_back({corner[k], uvs[k], q.colour, corner[k] - centre, half, params, clip});
        }
        if (uiVerts.empty()) break;
        glBindTexture(GL_TEXTURE_2D, bound ? cache.Bind(bound) : cache.whiteTexture());
        glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(uiVerts.size() * sizeof(UiVertex)), uiVerts.data(),
                     GL_STREAM_DRAW);
        glDrawArrays(GL_TRIANGLES, 0, GLsizei(uiVerts.size()));
        ++stats.drawCalls;
    }
    glBindVertexArray(0);
}

}  // namespace ks
