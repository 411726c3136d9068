// The 2D overlay over the whole window: the UI's quads in their order, one draw a run that needs
// no other texture.
// epoxy must come before anything else that could pull in GL declarations.
#include <epoxy/gl.h>

#include "engine/render/gl/RendererImpl.h"

#include "engine/platform/Screen.h"
#include "engine/render/DrawList2D.h"

#include <algorithm>
#include <span>

namespace ks {

using gl::UiVertex;

void Renderer::Impl::DrawOverlay() {
    const auto& quads = DrawList2D::Overlay().quads();
    if (quads.empty()) return;
    // Quads keep their order; a run ends where a different program or texture is needed. Once the
    // lighter programs are made, each quad is drawn by the lightest that shows it: plain plates
    // sample no texture, only clock-like (radial) fills pay for their angle, a plate that is not
    // clipped or filled works out only its rounded edge, a square one not even that, and an
    // outline's eight copies are one quad. A software rasteriser runs both sides of every branch,
    // and most of the overlay's pixels are plain plates and outlines.
    const bool lighter = uiPlain.program != 0 && uiText.program != 0 && uiOutline.program != 0 &&
                         uiSpread.program != 0 && uiPlate.program != 0 && uiSolid.program != 0;
    // A quad may join an earlier run of its program and texture when no quad drawn in between
    // covers any of its pixels: blending keeps every overlapping pair in its order, so the picture
    // is the one the list's order gives, in a few draws instead of one a text (a plate, its text's
    // outline, its fill, the next plate...). Only the last few runs are looked back through.
    constexpr std::size_t kLookBack = 8;
    // Last frame's runs are written over, so their lists keep what they had allocated.
    std::size_t runs = 0;
    uiQuadVerts.clear();
    auto fits = [&](const UiRun& run, gl::Uniforms* program, const std::shared_ptr<Texture>& texture) {
        const Texture* runTexture = run.texture ? run.texture->get() : nullptr;
        return run.program == program && (lighter ? texture.get() == runTexture
                                                  : !texture || !runTexture || texture.get() == runTexture);
    };
    auto covers = [](const UiRun& run, glm::vec2 lo, glm::vec2 hi) {
        auto meets = [&](glm::vec2 a, glm::vec2 b) {
            return a.x < hi.x && lo.x < b.x && a.y < hi.y && lo.y < b.y;
        };
        if (!meets(run.lo, run.hi)) return false;
        return std::any_of(run.rects.begin(), run.rects.end(),
                           [&](const auto& r) { return meets(r.first, r.second); });
    };
    // The run a quad over [lo, hi] joins: the latest that fits, unless a later one covers it.
    auto runFor = [&](gl::Uniforms* program, const std::shared_ptr<Texture>& texture, glm::vec2 lo,
                      glm::vec2 hi) -> UiRun& {
        const std::size_t stop = runs > kLookBack ? runs - kLookBack : 0;
        UiRun* run = nullptr;
        for (std::size_t i = runs; i-- > stop;) {
            if (fits(uiRuns[i], program, texture)) {
                run = &uiRuns[i];
                break;
            }
            if (covers(uiRuns[i], lo, hi)) break;
            if (!lighter) break;  // until the lighter programs are made, runs simply follow on
        }
        if (!run) {
            run = runs == uiRuns.size() ? &uiRuns.emplace_back() : &uiRuns[runs];
            ++runs;
            run->program = program;
            run->texture = nullptr;
            run->first.clear();
            run->rects.clear();
            run->lo = lo;
            run->hi = hi;
        }
        if (texture && !run->texture) run->texture = &texture;
        run->lo = glm::min(run->lo, lo);
        run->hi = glm::max(run->hi, hi);
        run->rects.emplace_back(lo, hi);
        return *run;
    };
    auto add = [&](gl::Uniforms* program, const std::shared_ptr<Texture>& texture, glm::vec2 min,
                   glm::vec2 max, glm::vec2 uvMin, glm::vec2 uvMax, glm::vec4 colour, glm::vec2 centre,
                   glm::vec2 half, glm::vec4 params, glm::vec4 clip) {
        UiRun& run = runFor(program, texture, glm::min(min, max), glm::max(min, max));
        const glm::vec2 corner[4] = {min, {max.x, min.y}, max, {min.x, max.y}};
        const glm::vec2 uvs[4] = {uvMin, {uvMax.x, uvMin.y}, uvMax, {uvMin.x, uvMax.y}};
        run.first.push_back(uiQuadVerts.size());
        for (int k : {0, 1, 2, 0, 2, 3})
            uiQuadVerts.push_back({corner[k], uvs[k], colour, corner[k] - centre, half, params, clip});
    };
    const glm::vec4 noClip(-1e9f, -1e9f, 1e9f, 1e9f);
    for (const Quad2D& q : quads) {
        const glm::vec2 half = glm::abs(q.max - q.min) * 0.5f;
        const glm::vec2 centre = (q.min + q.max) * 0.5f;
        const glm::vec4 clip = q.clip ? glm::vec4(q.clipMin, q.clipMax) : noClip;

        if (q.outline > 0.0f && q.texture && half.x > 0.0f && half.y > 0.0f) {
            const float d = q.outline;
            const glm::vec2 uvPerPixel = (q.uvMax - q.uvMin) / (q.max - q.min);
            // A spread atlas has no copies to draw one by one: its own program draws it from the
            // start, made when first needed if the lighter ones are not all made yet.
            if (lighter || q.spread) {
                // One quad grown by d all round, sampling the texture where each copy would.
                const glm::vec2 grow = glm::sign(q.max - q.min) * d, uvGrow = uvPerPixel * grow;
                add(q.spread ? &Ready(uiSpread, gl::UiSpreadShader) : &uiOutline, q.texture, q.min - grow,
                    q.max + grow, q.uvMin - uvGrow, q.uvMax + uvGrow, q.colour, centre, half,
                    glm::vec4(uvPerPixel * d, d, 1.0f), clip);
            } else {
                const glm::vec4 params(0.0f, 0.0f, 1.0f, 1.0f);
                for (glm::vec2 o :
                     {glm::vec2{-d, 0}, {d, 0}, {0, -d}, {0, d}, {-d, -d}, {d, -d}, {-d, d}, {d, d}})
                    add(&ui, q.texture, q.min + o, q.max + o, q.uvMin, q.uvMax, q.colour, centre + o, half,
                        params, clip);
            }
            continue;
        }

        const glm::vec2 lo = glm::min(q.min, q.max), hi = glm::max(q.min, q.max);
        const bool clipped =
            q.clip && (q.clipMin.x > lo.x || q.clipMin.y > lo.y || q.clipMax.x < hi.x || q.clipMax.y < hi.y);
        gl::Uniforms* program = !lighter || q.fill == Quad2D::Fill::Radial                  ? &ui
                                : q.texture                                                 ? &uiText
                                : clipped || q.fill != Quad2D::Fill::None                   ? &uiPlain
                                : std::min(q.cornerRadius, std::min(half.x, half.y)) > 0.0f ? &uiPlate
                                                                                            : &uiSolid;
        const float fill = q.fill == Quad2D::Fill::None         ? 0.0f
                           : q.fill == Quad2D::Fill::Horizontal ? 1.0f
                                                                : 2.0f;
        const glm::vec4 params(q.cornerRadius, fill, std::clamp(q.fillAmount, 0.0f, 1.0f),
                               q.texture ? 1.0f : 0.0f);
        add(program, q.texture, q.min, q.max, q.uvMin, q.uvMax, q.colour, centre, half, params, clip);
    }
    // The runs' quads one after another, a draw a run.
    uiVerts.clear();
    uiDraws.clear();
    for (const UiRun& run : std::span(uiRuns).first(runs)) {
        uiDraws.push_back(
            UiDraw{GLint(uiVerts.size()), GLsizei(run.first.size() * 6), run.texture, run.program});
        for (std::size_t first : run.first)
            uiVerts.insert(uiVerts.end(), uiQuadVerts.begin() + long(first),
                           uiQuadVerts.begin() + long(first + 6));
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
        if (d.program != &uiPlain && d.program != &uiPlate && d.program != &uiSolid)
            glBindTexture(GL_TEXTURE_2D, d.texture ? cache.Bind(*d.texture) : cache.whiteTexture());
        glDrawArrays(GL_TRIANGLES, d.first, d.count);
        ++stats.drawCalls;
    }
    glBindVertexArray(0);
}

}  // namespace ks
