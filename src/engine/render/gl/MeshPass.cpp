// A camera's view: its clear, the renderers it can see, the opaque meshes drawn instanced (one draw
// a run of the same material and mesh, the nearest runs first), then the sky, blob shadows, transparent
// meshes far to near, particles and debug lines. epoxy must come before anything else that could pull in GL
// declarations.
#include <epoxy/gl.h>

#include "engine/render/gl/RendererImpl.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>

namespace ks {

using gl::Instance;

namespace {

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

gl::Uniforms& Renderer::Impl::MeshProgram(int variant) {
    auto it = meshPrograms.find(variant);
    if (it != meshPrograms.end()) return it->second;
    gl::Uniforms& u = meshPrograms[variant];
    u.program = gl::Program(gl::MeshShader(gl::MeshVariant::FromKey(variant)));
    return u;
}

void Renderer::Impl::SetFrameUniforms(Camera& cam, gl::Uniforms& u) {
    const RenderSettings& rs = RenderSettings::Active();
    glUniformMatrix4fv(u["uViewProj"], 1, GL_FALSE, glm::value_ptr(cam.viewProjectionMatrix()));
    glUniform3fv(u["uCamPos"], 1, glm::value_ptr(cam.transform().position()));
    glUniform3fv(u["uFogColor"], 1, glm::value_ptr(rs.fogColor));
    glUniform3f(u["uFogParams"], rs.fogDensity, rs.fogStartDistance, rs.fogEndDistance);
}

void Renderer::Impl::DrawCamera(Camera& cam, int fbW, int fbH, float scale) {
    const Rect r = cam.pixelRect();
    const GLint x = GLint(std::lround(r.x * scale)), y = GLint(std::lround(r.y * scale));
    const GLsizei w = std::max(1, int(std::lround(r.width * scale))),
                  h = std::max(1, int(std::lround(r.height * scale)));
    glViewport(x, y, std::min(w, fbW), std::min(h, fbH));
    glEnable(GL_SCISSOR_TEST);
    glScissor(x, y, w, h);
    Count("clear");
    const RenderSettings& rs = RenderSettings::Active();
    switch (cam.clearFlags) {
        case Camera::ClearFlags::Skybox:
        case Camera::ClearFlags::SolidColor: {
            const glm::vec4 bg = cam.backgroundColor;
            glClearColor(bg.r, bg.g, bg.b, bg.a);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            break;
        }
        case Camera::ClearFlags::Depth:
            glClear(GL_DEPTH_BUFFER_BIT);
            break;
        case Camera::ClearFlags::Nothing:
            break;
    }
    glDisable(GL_SCISSOR_TEST);

    // Visible renderers: in front of the near plane, inside the frustum, within the draw distance.
    const QualityLevel& q = QualitySettings::current();
    const glm::mat4 vp = cam.viewProjectionMatrix();
    const auto planes = FrustumPlanes(vp);
    const glm::vec3 eye = cam.transform().position();
    const float reach = std::min(cam.farClipPlane, q.drawDistance);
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
    const int fog = int(rs.fogMode);

    struct Item {
        MeshRenderer* r;
        gl::GpuMesh* g;
        Material* m;
        int variant;
        float dist;
    };
    struct Run {
        float nearest;
        std::size_t begin, end;
    };
    std::vector<Item> opaque, transparent, sorted;
    std::vector<Run> runs;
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
        gl::GpuMesh* g = cache.Upload(mr->mesh);
        if (!g) continue;
        const gl::MeshVariant v{mat->lit, mat->mainTexture != nullptr, mat->lit && !points.empty(),
                                g->coloured, mat->fog ? fog : 0};
        auto& list = mat->transparent ? transparent : opaque;
        list.push_back({mr, g, mat.get(), v.key(), glm::length(c - eye)});
    }
    // Same material and mesh side by side: each run is one instanced draw. Keys that do not depend
    // on where things sit in memory keep the order, and so the pixels where surfaces meet, the same
    // from one run to the next.
    std::sort(opaque.begin(), opaque.end(), [](const Item& a, const Item& b) {
        return a.m != b.m ? a.m->id() < b.m->id() : a.g->serial < b.g->serial;
    });
    // Then the runs near to far, so what is hidden behind a bike or the road fails the depth test
    // before it is shaded: a software rasteriser pays for every fragment it shades.
    for (std::size_t i = 0; i < opaque.size();) {
        std::size_t j = i + 1;
        float nearest = opaque[i].dist;
        while (j < opaque.size() && opaque[j].m == opaque[i].m && opaque[j].g == opaque[i].g)
            nearest = std::min(nearest, opaque[j++].dist);
        runs.push_back({nearest, i, j});
        i = j;
    }
    std::stable_sort(runs.begin(), runs.end(),
                     [](const Run& a, const Run& b) { return a.nearest < b.nearest; });
    for (const Run& run : runs)
        sorted.insert(sorted.end(), opaque.begin() + long(run.begin), opaque.begin() + long(run.end));
    opaque.swap(sorted);
    std::stable_sort(transparent.begin(), transparent.end(),
                     [](const Item& a, const Item& b) { return a.dist > b.dist; });

    // The frame's uniforms go into each program the first time this view uses it.
    const glm::vec3 sunDir = sun ? -sun->transform().forward() : glm::vec3(0, 1, 0);
    const glm::vec3 sunColor = sun ? sun->color * sun->intensity : glm::vec3(0.0f);
    // Linear fog as one multiply and subtract a pixel: end / (end - start) - distance / (end - start).
    const float fogSpan = 1.0f / std::max(1e-3f, rs.fogEndDistance - rs.fogStartDistance);
    glm::vec4 pointPos[4]{};
    glm::vec3 pointColor[4]{};
    for (std::size_t i = 0; i < points.size(); ++i) {
        pointPos[i] = glm::vec4(points[i]->transform().position(), std::max(0.01f, points[i]->range));
        pointColor[i] = points[i]->color * points[i]->intensity;
    }
    ++viewSerial;
    int bound = -1;
    auto useProgram = [&](int variant) -> gl::Uniforms& {
        gl::Uniforms& u = MeshProgram(variant);
        if (variant == bound) return u;
        bound = variant;
        glUseProgram(u.program);
        if (meshProgramView[variant] == viewSerial) return u;
        meshProgramView[variant] = viewSerial;
        SetFrameUniforms(cam, u);
        glUniform3fv(u["uAmbient"], 1, glm::value_ptr(rs.ambientLight));
        glUniform1i(u["uTex"], 0);
        glUniform3fv(u["uSunDir"], 1, glm::value_ptr(sunDir));
        glUniform3fv(u["uSunColor"], 1, glm::value_ptr(sunColor));
        glUniform2f(u["uFogLine"], rs.fogEndDistance * fogSpan, fogSpan);
        glUniform1i(u["uPointCount"], int(points.size()));
        glUniform4fv(u["uPointPos"], 4, glm::value_ptr(pointPos[0]));
        glUniform3fv(u["uPointColor"], 4, glm::value_ptr(pointColor[0]));
        return u;
    };

    // Every instance of the frame goes up in one buffer; batches point into it.
    instances.clear();
    for (const auto* list : {&opaque, &transparent})
        for (const Item& it : *list) {
            const glm::mat4 m = it.r->transform().localToWorldMatrix();
            instances.push_back({m, glm::transpose(glm::inverse(glm::mat3(m)))});
        }
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(instances.size() * sizeof(Instance)), instances.data(),
                 GL_STREAM_DRAW);

    auto drawRun = [&](const Item& first, std::size_t instanceIndex, GLsizei count) {
        Material& mat = *first.m;
        gl::Uniforms& u = useProgram(first.variant);
        glUniform4fv(u["uColor"], 1, glm::value_ptr(mat.color));
        glUniform2fv(u["uTexScale"], 1, glm::value_ptr(mat.textureScale));
        glUniform1f(u["uSpecular"], mat.specular);
        if (mat.mainTexture) {
            glActiveTexture(GL_TEXTURE0);
            glBindTexture(GL_TEXTURE_2D, cache.Bind(mat.mainTexture));
        }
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
    // A software rasteriser bins on this thread and shades on others only once it is flushed:
    // handing it the opaque runs a few at a time lets it shade the first while the rest are sent.
    // (A GPU's driver submits on its own, and on two cores the threads would only take turns.)
    // (Nor into a multisampled target: there each flush measured slower.) Every 24 runs measured
    // faster than every 8, each flush being a scene of bins for the rasteriser to set up and hold.
    constexpr int kRunsPerFlush = 24;
    const bool flushRuns = flushEarly && targetSamples == 0;
    int runsSinceFlush = 0;
    for (std::size_t i = 0; i < opaque.size();) {
        std::size_t j = i + 1;
        while (j < opaque.size() && opaque[j].m == opaque[i].m && opaque[j].g == opaque[i].g) ++j;
        if (counting) Count(opaque[i].r->gameObject().root()->name());
        drawRun(opaque[i], i, GLsizei(j - i));
        if (flushRuns && ++runsSinceFlush == kRunsPerFlush) {
            glFlush();
            runsSinceFlush = 0;
        }
        i = j;
    }
    if (flushEarly) glFlush();

    Count("sky");
    if (cam.clearFlags == Camera::ClearFlags::Skybox) DrawSky(cam);
    Count("blob shadows");
    if (q.shadowDistance > 0.0f) DrawSprites(cam, true);
    Count("transparent meshes");

    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    bound = -1;  // the sky and the sprites used programs of their own
    glDepthMask(GL_FALSE);
    for (std::size_t i = 0; i < transparent.size(); ++i) drawRun(transparent[i], opaque.size() + i, 1);
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);

    Count("particles");
    DrawSprites(cam, false);
    Count("debug lines");
    DrawDebugLines(cam);
    glBindVertexArray(0);
}

}  // namespace ks
