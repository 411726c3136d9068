// The three environments a course runs through (grass, snow, city), each the one place that knows
// its look: how the ground rolls, the ground, verge and barrier colours, the skies with their fog,
// ambient light and sun, the weather of each sky, and the scenery that stands beside the road.
// The course builder takes all of these from here.
//
// Each is registered as the resource "Environments/env0" (grass), "env1" (snow) or "env2" (city),
// the mode number after "env": an EnvironmentPrefab whose build adds the scene's "RenderSettings"
// (lit by sky 0, a root object) and puts the "Sun" under the instance's root. The play scene's controller
// loads the one of the stored mode and places it at set-up; the scene's builder gives the controller the
// environment's skies (`Skybox(i)`) and weather objects (`AddWeather`), indexed by a level's sky,
// and the controller puts that sky in the settings and switches its weather on. Switching a
// weather object on also sets the fog, ambient light and sun of its sky, so the two steps give
// that sky's whole look. The courses of the levels are built unlit (`CourseDesc::lit` false) and
// lie under this one light. `Instantiate(scene)` does all of it at once, for developer scenes.

#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "content/track/Course.h"
#include "engine/core/Scene.h"
#include "engine/render/Material.h"
#include "engine/render/RenderSettings.h"

namespace ks {
class Light;
}

namespace ks::content {

namespace course {
class CourseGround;
}

// One sky and the light under it.
struct SkyLook {
    std::string name;  // "Day", "Dusk"
    glm::vec3 top{0.22f, 0.45f, 0.85f};
    glm::vec3 horizon{0.72f, 0.84f, 0.96f};  // also the fog's colour
    glm::vec3 bottom{0.36f, 0.50f, 0.30f};
    glm::vec3 sunColor{1.0f, 0.95f, 0.8f};  // the disc in the sky
    float sunSize = 0.03f;
    glm::vec3 sunAngles{50.0f, 30.0f, 0.0f};  // the sun object's Euler angles, degrees
    glm::vec3 light{1.0f, 0.96f, 0.88f};      // the sunlight's colour
    float lightIntensity = 1.0f;
    float fogStart = 160.0f, fogEnd = 700.0f;
    glm::vec3 ambient{0.42f, 0.45f, 0.50f};
};

// Falling or drifting particles in a box that follows the camera.
struct WeatherLook {
    std::string name;   // "Pollen", "Snowfall", "Rain"
    float rate = 0.0f;  // particles per second; 0: a clear sky with no weather
    glm::vec3 box{60.0f, 1.0f, 60.0f};
    float height = 14.0f;  // the box's height over the camera
    glm::vec3 velocity{0.0f, -2.0f, 0.0f};
    glm::vec3 spread{0.5f};
    float lifetime = 6.0f;
    float size = 0.1f;
    glm::vec4 color{1.0f};
    bool additive = false;
};

// Speckled ground of `base` colour varied by up to `variation`; paving slabs when `slabs` > 0.
struct SurfaceLook {
    glm::vec3 base{0.5f};
    glm::vec3 variation{0.05f};
    int slabs = 0;
    float specular = 0.03f;
};

// Places the setting under `root` and lists each placed thing in `props`.
using DressFunction = void (*)(const CourseDesc& desc, const kit::RacePath& path,
                               const course::CourseGround& ground, GameObject& root,
                               std::vector<CourseProp>& props);

// What Instantiate made: the scene's light, the skies and one weather object per sky.
struct EnvironmentInstance {
    GameObject* root = nullptr;
    RenderSettings* settings = nullptr;
    Light* sun = nullptr;
    std::vector<std::shared_ptr<SkyMaterial>> skyboxes;  // indexed by a level's sky
    std::vector<GameObject*> particles;                  // parallel to skyboxes, inactive until chosen

    // That sky in the settings and its weather on; an index out of range takes sky 0.
    void UseSky(int index);
};

struct EnvironmentResource {
    Environment environment = Environment::Grass;
    std::string name;  // "Grass", "Snow", "City"

    // The ground's own height away from the road: rolling hills of `rollHeight` metres either way,
    // climbing `rise` metres per metre beyond the course so its far edge hides behind hills.
    float rollHeight = 2.5f;
    float rise = 0.10f;
    SurfaceLook ground;
    SurfaceLook verge;
    float vergeWidth = 4.0f;                           // run-off each side beyond the kerb, metres
    glm::vec4 barrierBand{0.80f, 0.12f, 0.12f, 1.0f};  // every other block of a barrier
    std::vector<SkyLook> skies;                        // at least two; sky 0 lights a course built on its own
    std::vector<WeatherLook> weather;                  // parallel to skies
    DressFunction dress = nullptr;

    std::shared_ptr<Material> GroundMaterial(unsigned seed) const;
    std::shared_ptr<Material> VergeMaterial(unsigned seed) const;
    std::function<float(float, float)> GroundRoll(unsigned seed, const kit::RacePath& path) const;
    // Sky `index` (clamped) as a material for RenderSettings::skybox.
    std::shared_ptr<SkyMaterial> Skybox(int index) const;
    // The sky's fog, ambient light and sun on `settings` and `sun` (either may be null).
    void ApplySky(int index, RenderSettings* settings, Light* sun) const;

    // One root object "Environment" in `scene` at the origin: "RenderSettings" lit by sky 0, the
    // "Sun", and under "Weather" one inactive object per sky named after its weather.
    EnvironmentInstance Instantiate(Scene& scene) const;
    // One inactive weather object per sky under a new "Weather" object in `scene`. Switched on,
    // each finds the scene's "RenderSettings" and sun and gives them its sky's fog and light.
    std::vector<GameObject*> AddWeather(Scene& scene) const;
    // "RenderSettings" and "Sun" under `root`, lit by sky 0 with no weather: a course that lights
    // itself.
    void LightCourse(GameObject& root) const;
};

// The environment's look, for the course builder (always one of the three).
const EnvironmentResource& EnvironmentOf(Environment environment);
// Registers "Environments/env0", "env1" and "env2" with Resources.
void RegisterEnvironments();
// "Environments/env" + the mode number.
std::string EnvironmentPath(Environment environment);

}  // namespace ks::content
