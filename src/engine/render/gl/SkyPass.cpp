// The gradient sky and its sun: one screen-covering triangle on the far plane, drawn after the
// opaque meshes so it only shades the pixels they left empty.
// epoxy must come before anything else that could pull in GL declarations.
#include <epoxy/gl.h>

#include "engine/render/gl/RendererImpl.h"

#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>

namespace ks {

void Renderer::Impl::DrawSky(Camera& cam) {
    const RenderSettings& rs = RenderSettings::Active();
    if (!rs.skybox) return;
    const SkyMaterial& s = *rs.skybox;
    glUseProgram(Ready(sky, gl::SkyShader).program);
    glUniformMatrix4fv(sky["uInvViewProj"], 1, GL_FALSE,
                       glm::value_ptr(glm::inverse(cam.viewProjectionMatrix())));
    glUniform3fv(sky["uCamPos"], 1, glm::value_ptr(cam.transform().position()));
    glUniform3fv(sky["uTop"], 1, glm::value_ptr(s.topColor));
    glUniform3fv(sky["uHorizon"], 1, glm::value_ptr(s.horizonColor));
    glUniform3fv(sky["uBottom"], 1, glm::value_ptr(s.bottomColor));
    glUniform1f(sky["uExponent"], std::max(0.01f, s.exponent));
    glUniform1i(sky["uSun"], s.sun ? 1 : 0);
    const glm::vec3 sunDir =
        glm::length(s.sunDirection) > 0 ? glm::normalize(s.sunDirection) : glm::vec3(0, 1, 0);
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

}  // namespace ks
