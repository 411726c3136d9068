// The outdoor look most scenes share: a gradient sky whose lower half is the fog's colour, so the
// ground fades into the sky at the horizon, with linear fog and an ambient light.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Scene.h"
#include "engine/render/RenderSettings.h"

namespace ks::content {

struct SkyAndFog {
    glm::vec3 top;
    glm::vec3 horizon;  // also the fog's colour and the sky below the horizon
    float fogStart;
    float fogEnd;
    glm::vec3 ambient;
};

// Adds the scene's "RenderSettings" object; its sky is `settings.skybox` for further touches.
RenderSettings& AddSkyAndFog(Scene& scene, const SkyAndFog& look);

}  // namespace ks::content
