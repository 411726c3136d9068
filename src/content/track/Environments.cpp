// The grass, snow and city looks, and how an environment lights a scene.
#include "content/track/Environments.h"

#include <algorithm>
#include <cmath>

#include "content/track/CourseDressing.h"
#include "content/track/CourseMesh.h"
#include "content/track/CourseTextures.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "play/GameManager.h"

namespace ks::content {
namespace {

// Holds the grass, snow and city looks as plain data and turns them into materials, ground
// heights, skies, lights and weather. EnvironmentOf builds the looks once and hands out references
// that last as long as the program, which the weather components and registered prefabs rely on
// when they keep pointers. Skies and weather pair up by index, and sky 0 is the one applied at
// first. Instantiate sets up lights, skyboxes and switched-off weather objects; UseSky then picks
// a skybox and switches on the matching object, whose Weather component applies that sky's fog and
// light.
EnvironmentResource Grass() {
    EnvironmentResource e;
    e.environment = Environment::Grass;
    e.name = "Grass";
    // Metres of rolling either side of zero, used by GroundRoll.
    e.rollHeight = 2.5f;
    // Slope of the land outside the course's circle: 10 m up for every 100 m out.
    e.rise = 0.10f;
    e.ground = {{0.30f, 0.50f, 0.20f}, {0.06f, 0.09f, 0.04f}, 0, 0.03f};
    // Mown short and paler than the field, so the run-off reads as part of the circuit.
    e.verge = {{0.42f, 0.58f, 0.28f}, {0.04f, 0.05f, 0.03f}, 0, 0.03f};
    e.vergeWidth = 4.0f;
    e.barrierBand = {0.80f, 0.12f, 0.12f, 1.0f};
    // Only the name is set, so this sky keeps SkyLook's own defaults. It is pushed first and so is
    // the look a scene starts with.
    SkyLook day;
    day.name = "Day";
    e.skies.push_back(day);
    SkyLook dusk;
    dusk.name = "Dusk";
    dusk.top = {0.16f, 0.22f, 0.48f};
    dusk.horizon = {0.96f, 0.66f, 0.42f};
    dusk.bottom = {0.30f, 0.34f, 0.24f};
    dusk.sunColor = {1.0f, 0.70f, 0.40f};
    dusk.sunSize = 0.045f;
    dusk.sunAngles = {12.0f, 110.0f, 0.0f};
    dusk.light = {1.0f, 0.74f, 0.50f};
    dusk.lightIntensity = 0.9f;
    dusk.fogStart = 120.0f;
    dusk.fogEnd = 600.0f;
    dusk.ambient = {0.46f, 0.40f, 0.44f};
    // Second sky, so it goes with the second weather below, the fireflies. Reordering either list
    // alone would mix the pairs up.
    e.skies.push_back(dusk);
    WeatherLook pollen;  // seeds drifting on a summer breeze
    pollen.name = "Pollen";
    pollen.rate = 40.0f;
    pollen.box = {70.0f, 10.0f, 70.0f};
    pollen.height = 4.0f;
    pollen.velocity = {0.6f, -0.15f, 0.3f};
    pollen.spread = {0.4f, 0.2f, 0.4f};
    pollen.lifetime = 8.0f;
    pollen.size = 0.09f;
    pollen.color = {1.0f, 0.98f, 0.85f, 0.8f};
    e.weather.push_back(pollen);
    WeatherLook midges;  // glowing specks over the fields at dusk
    midges.name = "Fireflies";
    midges.rate = 50.0f;
    midges.box = {70.0f, 6.0f, 70.0f};
    midges.height = 2.5f;
    midges.velocity = {0.0f, 0.1f, 0.0f};
    midges.spread = {0.6f, 0.3f, 0.6f};
    midges.lifetime = 5.0f;
    midges.size = 0.14f;
    midges.color = {1.0f, 0.85f, 0.35f, 0.9f};
    midges.additive = true;
    e.weather.push_back(midges);
    e.dress = &course::DressGrass;
    return e;
}

EnvironmentResource Snow() {
    EnvironmentResource e;
    e.environment = Environment::Snow;
    e.name = "Snow";
    e.rollHeight = 3.5f;
    // More than twice the slope of the grass look, so the hills beyond the course stand higher.
    e.rise = 0.22f;
    e.ground = {{0.90f, 0.93f, 0.97f}, {0.04f, 0.04f, 0.03f}, 0, 0.15f};
    e.verge = {{0.78f, 0.82f, 0.88f}, {0.05f, 0.05f, 0.05f}, 0, 0.1f};
    e.vergeWidth = 4.0f;
    e.barrierBand = {0.80f, 0.12f, 0.12f, 1.0f};
    SkyLook day;  // a low winter sun
    day.name = "Day";
    day.top = {0.50f, 0.64f, 0.84f};
    day.horizon = {0.86f, 0.90f, 0.96f};
    day.bottom = {0.90f, 0.93f, 0.97f};
    day.sunColor = {1.0f, 0.96f, 0.90f};
    day.sunAngles = {20.0f, 140.0f, 0.0f};
    day.light = {0.86f, 0.92f, 1.0f};
    day.lightIntensity = 0.9f;
    day.fogStart = 60.0f;
    day.fogEnd = 420.0f;
    day.ambient = {0.55f, 0.60f, 0.70f};
    e.skies.push_back(day);
    SkyLook storm;  // heavy cloud, snow closing in
    storm.name = "Blizzard";
    storm.top = {0.52f, 0.56f, 0.64f};
    storm.horizon = {0.78f, 0.80f, 0.85f};
    storm.bottom = {0.84f, 0.86f, 0.90f};
    storm.sunColor = {0.90f, 0.90f, 0.92f};
    storm.sunSize = 0.0f;
    storm.sunAngles = {35.0f, 160.0f, 0.0f};
    storm.light = {0.80f, 0.84f, 0.92f};
    storm.lightIntensity = 0.65f;
    // Fog begins at half the day's distance and ends at 260 instead of 420, which hides far more
    // of the course.
    storm.fogStart = 30.0f;
    storm.fogEnd = 260.0f;
    storm.ambient = {0.62f, 0.65f, 0.72f};
    e.skies.push_back(storm);
    WeatherLook flurries;
    flurries.name = "Snowfall";
    flurries.rate = 120.0f;
    flurries.box = {60.0f, 1.0f, 60.0f};
    flurries.height = 14.0f;
    flurries.velocity = {0.4f, -1.6f, 0.0f};
    flurries.spread = {0.5f, 0.3f, 0.5f};
    // Matched to the height: at 1.6 m/s a flake falls 14.4 m in 9 s, just past the 14 m it starts
    // above the camera.
    flurries.lifetime = 9.0f;
    flurries.size = 0.16f;
    flurries.color = {1.0f, 1.0f, 1.0f, 0.9f};
    e.weather.push_back(flurries);
    // Copies the snowfall, so box, height and colour stay in step with it. Falling faster, it
    // needs less time: 2.6 m/s for 5.5 s is 14.3 m.
    WeatherLook blizzard = flurries;
    blizzard.name = "Blizzard";
    blizzard.rate = 420.0f;
    blizzard.velocity = {3.5f, -2.6f, 0.8f};
    blizzard.spread = {1.2f, 0.6f, 1.0f};
    blizzard.lifetime = 5.5f;
    blizzard.size = 0.2f;
    e.weather.push_back(blizzard);
    e.dress = &course::DressSnow;
    return e;
}

EnvironmentResource City() {
    EnvironmentResource e;
    e.environment = Environment::City;
    e.name = "City";
    // With no roll and no rise GroundRoll returns 0 everywhere, so the city's ground is flat.
    e.rollHeight = 0.0f;
    e.rise = 0.0f;
    e.ground = {{0.42f, 0.42f, 0.43f}, {0.05f, 0.05f, 0.05f}, 0, 0.05f};
    // The 4 makes Surface choose paving slabs instead of speckled ground.
    e.verge = {{0.66f, 0.65f, 0.62f}, {0.03f, 0.03f, 0.03f}, 4, 0.05f};  // the pavement
    e.vergeWidth = 3.0f;
    e.barrierBand = {0.72f, 0.72f, 0.70f, 1.0f};
    SkyLook sunset;  // sunset down the streets
    sunset.name = "Sunset";
    sunset.top = {0.20f, 0.22f, 0.45f};
    sunset.horizon = {0.98f, 0.58f, 0.32f};
    sunset.bottom = {0.35f, 0.30f, 0.32f};
    sunset.sunColor = {1.0f, 0.72f, 0.42f};
    sunset.sunSize = 0.05f;
    sunset.sunAngles = {14.0f, -60.0f, 0.0f};
    sunset.light = {1.0f, 0.76f, 0.52f};
    sunset.lightIntensity = 0.95f;
    sunset.fogStart = 120.0f;
    sunset.fogEnd = 620.0f;
    sunset.ambient = {0.48f, 0.42f, 0.48f};
    e.skies.push_back(sunset);
    SkyLook night;  // a wet evening under the street lights
    night.name = "Night";
    night.top = {0.05f, 0.07f, 0.16f};
    night.horizon = {0.26f, 0.28f, 0.38f};
    night.bottom = {0.12f, 0.12f, 0.14f};
    night.sunColor = {0.85f, 0.88f, 1.0f};
    night.sunSize = 0.02f;
    night.sunAngles = {40.0f, 20.0f, 0.0f};
    night.light = {0.62f, 0.68f, 0.90f};
    night.lightIntensity = 0.55f;
    night.fogStart = 60.0f;
    night.fogEnd = 420.0f;
    night.ambient = {0.34f, 0.34f, 0.42f};
    e.skies.push_back(night);
    WeatherLook dust;  // a clear evening: a little dust catching the low sun
    dust.name = "Dust";
    dust.rate = 25.0f;
    dust.box = {60.0f, 8.0f, 60.0f};
    dust.height = 3.0f;
    dust.velocity = {0.8f, 0.05f, 0.2f};
    dust.spread = {0.3f, 0.1f, 0.3f};
    dust.lifetime = 7.0f;
    dust.size = 0.05f;
    dust.color = {1.0f, 0.86f, 0.66f, 0.6f};
    e.weather.push_back(dust);
    WeatherLook rain;
    rain.name = "Rain";
    rain.rate = 600.0f;
    rain.box = {50.0f, 1.0f, 50.0f};
    rain.height = 12.0f;
    rain.velocity = {0.5f, -14.0f, 0.2f};
    rain.spread = {0.2f, 1.5f, 0.2f};
    // One second at 14 m/s carries a drop 14 m down from 12 m above the camera, so it passes the
    // view before it ends.
    rain.lifetime = 1.0f;
    rain.size = 0.08f;
    rain.color = {0.75f, 0.80f, 0.95f, 0.7f};
    e.weather.push_back(rain);
    e.dress = &course::DressCity;
    return e;
}

// Where a light at these Euler angles shines.
glm::vec3 Shining(glm::vec3 degrees) {
    // A light shines along its own forward axis, +z, turned by the angles.
    return Transform::FromEuler(degrees) * glm::vec3(0, 0, 1);
}

std::shared_ptr<Material> Surface(const SurfaceLook& look, unsigned seed) {
    // Paving takes no variation, since PaintPaving gives each slab a shade of its own.
    auto texture = look.slabs > 0 ? course::PavingTexture(look.base, look.slabs, seed)
                                  : course::GroundTexture(look.base, look.variation, seed);
    // White, because the colour is already in the texture and a tint would multiply it again.
    auto m = Material::Create(glm::vec4(1.0f), std::move(texture));
    m->specular = look.specular;
    return m;
}

// Keeps its weather box over the camera, and gives the scene its sky's fog and light when it is
// switched on.
class Weather : public Component {
  public:
    // Borrowed: the look has to outlive this component.
    const EnvironmentResource* environment = nullptr;
    int sky = 0;
    float height = 0.0f;
    // Instantiate fills in this and the sun; left empty, they are looked up on enabling.
    Ref<RenderSettings> settings;
    Ref<Light> sun;

    // Searches the scene only for what was not given: the settings by name, the sun as the first
    // directional light. Either may still be missing, and ApplySky then skips that half.
    void OnEnable() override {
        if (!settings)
            if (GameObject* found = gameObject().scene().Find("RenderSettings"))
                settings = Ref<RenderSettings>(found->GetComponent<RenderSettings>());
        if (!sun)
            for (Light* light : Light::All())
                if (light->type == Light::Type::Directional) {
                    sun = Ref<Light>(light);
                    break;
                }
        if (environment) environment->ApplySky(sky, settings.get(), sun.get());
        // Puts the box over the camera at once instead of leaving it at its old place until the
        // next LateUpdate.
        Follow();
    }
    void LateUpdate() override { Follow(); }

  private:
    // Copies the camera's position but not its rotation, so the box stays level when the camera
    // tilts. Without a main camera it stays where it is.
    void Follow() {
        if (const Camera* camera = Camera::main())
            transform().SetPosition(camera->transform().position() + glm::vec3(0.0f, height, 0.0f));
    }
};

}  // namespace

// An index out of range falls back to sky 0. The skybox is set here because ApplySky does not
// touch it; fog and light follow from switching on the weather object, through Weather::OnEnable.
void EnvironmentInstance::UseSky(int index) {
    if (index < 0 || index >= static_cast<int>(skyboxes.size())) index = 0;
    // Checked against the size again because index 0 is out of range too when there are no
    // skyboxes.
    if (settings && index < static_cast<int>(skyboxes.size()))
        settings->skybox = skyboxes[std::size_t(index)];
    if (index < static_cast<int>(particles.size()) && particles[std::size_t(index)])
        particles[std::size_t(index)]->SetActive(true);
}

std::shared_ptr<Material> EnvironmentResource::GroundMaterial(unsigned seed) const {
    return Surface(ground, seed);
}

std::shared_ptr<Material> EnvironmentResource::VergeMaterial(unsigned seed) const {
    // The offset gives the verge a different speckle from the ground beside it.
    return Surface(verge, seed + 5u);
}

// Returns ground height at x, z: rolling hills everywhere, plus a steady climb outside a circle
// round the course. The path needs at least one sample to give the circle its place and size.
std::function<float(float, float)> EnvironmentResource::GroundRoll(unsigned seed,
                                                                   const kit::RacePath& path) const {
    // Starts inside out, so the first sample sets both corners of the bounds.
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (const auto& s : path.samples()) {
        lo = glm::min(lo, glm::vec2(s.point.x, s.point.z));
        hi = glm::max(hi, glm::vec2(s.point.x, s.point.z));
    }
    const glm::vec2 centre = (lo + hi) * 0.5f;
    // Half the diagonal of the bounds plus 30 m: a course 200 by 150 m gives 125 + 30 = 155 m.
    const float radius = glm::length(hi - lo) * 0.5f + 30.0f;
    // The multiplication wraps, and being by an odd number it keeps different seeds apart; Random
    // replaces a result of 0.
    course::Random rng(seed * 2654435761u + 17u);
    const float p1 = rng.Range(0, 6.28f), p2 = rng.Range(0, 6.28f), p3 = rng.Range(0, 6.28f);
    // Copied to locals so the lambda captures values and not this object, and the returned
    // function can outlive it.
    const float amplitude = rollHeight, climb = rise;
    return [=](float x, float z) {
        // The weights add up to 1, so the sum stays within -1 and 1 and rollHeight is the true
        // limit of the rolling.
        const float rolling = 0.6f * std::sin(x * 0.045f + p1) * std::cos(z * 0.038f + p2) +
                              0.4f * std::sin((x * 0.7f + z * 0.7f) * 0.021f + p3);
        // The land climbs beyond the course, so the ground's far edge hides behind hills.
        const float out = std::max(0.0f, glm::length(glm::vec2(x, z) - centre) - radius);
        // On snow, a point 100 m outside the circle is raised by 22 m on top of the rolling.
        return amplitude * rolling + climb * out;
    };
}

// Makes a new material on each call. A look without skies gives a default one, and an index out of
// range is clamped to the nearest sky.
std::shared_ptr<SkyMaterial> EnvironmentResource::Skybox(int index) const {
    auto sky = std::make_shared<SkyMaterial>();
    if (skies.empty()) return sky;
    const SkyLook& look = skies[std::size_t(std::clamp(index, 0, int(skies.size()) - 1))];
    sky->topColor = look.top;
    sky->horizonColor = look.horizon;
    sky->bottomColor = look.bottom;
    sky->sunColor = look.sunColor;
    sky->sunSize = look.sunSize;
    // Negated because the sky wants the way to the sun, not the way its light travels.
    sky->sunDirection = -Shining(look.sunAngles);
    return sky;
}

// Sets fog, ambient light and sun from one sky. Either pointer may be null and its half is
// skipped; the skybox is left to the caller.
void EnvironmentResource::ApplySky(int index, RenderSettings* settings, Light* sun) const {
    if (skies.empty()) return;
    const SkyLook& look = skies[std::size_t(std::clamp(index, 0, int(skies.size()) - 1))];
    if (settings) {
        settings->fogMode = RenderSettings::FogMode::Linear;
        // Fog takes the horizon's colour, so distant ground fades into the sky behind it.
        settings->fogColor = look.horizon;
        settings->fogStartDistance = look.fogStart;
        settings->fogEndDistance = look.fogEnd;
        settings->ambientLight = look.ambient;
        settings->shadowStrength = 0.5f;
    }
    if (sun) {
        // The skybox reads the same angles as world angles, so the sun's parent must be unrotated
        // for the light to match the disc.
        sun->transform().SetLocalEulerAngles(look.sunAngles);
        sun->color = look.light;
        sun->intensity = look.lightIntensity;
    }
}

// Instantiate finds both children again by these names, so change them together.
void EnvironmentResource::LightCourse(GameObject& root) const {
    auto& settings = root.AddChild("RenderSettings").AddComponent<RenderSettings>();
    auto& sun = root.AddChild("Sun").AddComponent<Light>();
    ApplySky(0, &settings, &sun);
    settings.skybox = Skybox(0);
}

// Makes one object per sky, even for a sky without weather, because the Weather component on it
// also brings in the fog and light. The returned order follows the skies, which UseSky depends on.
std::vector<GameObject*> EnvironmentResource::AddWeather(Scene& scene) const {
    std::vector<GameObject*> out;
    GameObject& parent = scene.CreateObject("Weather");
    for (std::size_t i = 0; i < skies.size(); ++i) {
        const WeatherLook look = i < weather.size() ? weather[i] : WeatherLook{};
        GameObject& object = parent.AddChild(look.name.empty() ? skies[i].name : look.name);
        // Switched off before the component is added, so OnEnable cannot run until its fields are
        // filled in.
        object.SetActive(false);
        auto& follow = object.AddComponent<Weather>();
        follow.environment = this;
        follow.sky = int(i);
        follow.height = look.height;
        if (look.rate > 0.0f) {
            auto& particles = object.AddComponent<ParticleSystem>();
            particles.emissionRate = look.rate;
            particles.emitBox = look.box;
            particles.startVelocity = look.velocity;
            particles.velocitySpread = look.spread;
            // No gravity, so particles keep their starting velocity and the lifetimes chosen above
            // fit the heights.
            particles.gravity = glm::vec3(0.0f);
            particles.lifetime = look.lifetime;
            particles.lifetimeSpread = look.lifetime * 0.2f;
            particles.startSize = particles.endSize = look.size;
            particles.startColor = look.color;
            // Same colour with no alpha, so particles fade out instead of vanishing.
            particles.endColor = glm::vec4(glm::vec3(look.color), 0.0f);
            // Room for rate times lifetime with 30% and 16 to spare: rain, at 600 a second for 1
            // s, gets 796.
            particles.maxParticles = int(look.rate * look.lifetime * 1.3f) + 16;
            particles.additive = look.additive;
            // Fixed per sky and environment, so a look starts from the same seed on each run.
            particles.seed = 101u + unsigned(i) * 17u + unsigned(environment) * 5u;
        }
        out.push_back(&object);
    }
    return out;
}

EnvironmentInstance EnvironmentResource::Instantiate(Scene& scene) const {
    EnvironmentInstance out;
    GameObject& root = scene.CreateObject("Environment");
    out.root = &root;
    LightCourse(root);
    // Not checked for null, as LightCourse has just created both children.
    out.settings = root.FindChild("RenderSettings")->GetComponent<RenderSettings>();
    out.sun = root.FindChild("Sun")->GetComponent<Light>();
    for (std::size_t i = 0; i < skies.size(); ++i) out.skyboxes.push_back(Skybox(int(i)));
    out.particles = AddWeather(scene);
    // AddWeather returns only the children, so their parent is found by name and moved under the
    // root to belong to this instance.
    if (GameObject* weather = scene.Find("Weather")) weather->SetParent(&root);
    for (GameObject* w : out.particles)
        if (auto* follow = w->GetComponent<Weather>()) {
            // Ties the weather to this instance's own settings and sun, so OnEnable does not pick
            // the first directional light it meets.
            follow->settings = Ref<RenderSettings>(out.settings);
            follow->sun = Ref<Light>(out.sun);
        }
    return out;
}

const EnvironmentResource& EnvironmentOf(Environment environment) {
    // Built on the first call and never moved, so pointers to these stay valid.
    static const EnvironmentResource grass = Grass(), snow = Snow(), city = City();
    switch (environment) {
        case Environment::Snow:
            return snow;
        case Environment::City:
            return city;
        // Leaves the switch for the return below, which also catches a value outside the three.
        case Environment::Grass:
            break;
    }
    return grass;
}

// The path carries the enumerator's number, so renumbering Environment changes which look a stored
// path leads to.
std::string EnvironmentPath(Environment environment) {
    return "Environments/env" + std::to_string(static_cast<int>(environment));
}

void RegisterEnvironments() {
    for (Environment e : {Environment::Grass, Environment::Snow, Environment::City}) {
        // The lambda keeps this pointer and may run much later, which works because the looks are
        // static.
        const EnvironmentResource* look = &EnvironmentOf(e);
        EnvironmentPrefab prefab;
        // The settings are the scene's own, a root object the controller finds by name.
        prefab.build = [look](GameObject& root) {
            auto& settings = root.scene().CreateObject("RenderSettings").AddComponent<RenderSettings>();
            auto& sun = root.AddChild("Sun").AddComponent<Light>();
            look->ApplySky(0, &settings, &sun);
            // Set separately, since ApplySky covers only fog, ambient light and sun.
            settings.skybox = look->Skybox(0);
        };
        Resources::RegisterData<EnvironmentPrefab>(EnvironmentPath(e), std::move(prefab));
    }
}

}  // namespace ks::content
