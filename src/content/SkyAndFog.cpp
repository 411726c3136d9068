// The shared outdoor sky and fog.
#include "content/SkyAndFog.h"

#include "engine/core/GameObject.h"

namespace ks::content {

// Builds a new settings object and a new sky material on each call, so later changes to one
// scene's sky leave the others alone.
RenderSettings& AddSkyAndFog(Scene& scene, const SkyAndFog& look) {
    auto& settings = scene.CreateObject("RenderSettings").AddComponent<RenderSettings>();
    auto sky = std::make_shared<SkyMaterial>();
    sky->topColor = look.top;
    sky->horizonColor = look.horizon;
    sky->bottomColor = look.horizon;
    settings.skybox = sky;
    settings.fogMode = RenderSettings::FogMode::Linear;
    settings.fogColor = look.horizon;
    // Linear fog starts at this distance and is full at the end one: with 50 and 250, a point 150
    // away is half fogged.
    settings.fogStartDistance = look.fogStart;
    settings.fogEndDistance = look.fogEnd;
    settings.ambientLight = look.ambient;
    return settings;
}

}  // namespace ks::content
