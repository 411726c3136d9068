/*
 * Builds a small scene in which rain or snow falls over a parked bike, with sliders to tune each.
 * Rain and Snow create the particle systems, both through Fall, and the slider helpers then bind
 * them to the controls, so the systems must exist before the bar is filled. Each Tuner applies its
 * starting value at once, which makes the sliders' values, not the ones set in Rain and Snow, the
 * ones the scene opens with. The two buttons pass 0 for rain or 1 for snow to the UIController,
 * which holds the objects and slider groups of both.
 */
#include "content/WeatherDemoScene.h"

#include <functional>
#include <string>
#include <vector>

#include "content/SkyAndFog.h"
#include "content/models/Bikes.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Noise.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Texture.h"
#include "engine/ui/Widgets.h"
#include "profile/UIController.h"

namespace ks::content {
namespace {

constexpr float kMargin = Theme::safeMargin;
constexpr float kBarHeight = 176.0f;
// Three columns at a pitch of 240 + 32 = 272 end at kMargin + 784, inside the 980 wide slider
// groups.
constexpr float kSliderWidth = 240.0f;

// Wet paving: value noise in two octaves over a grey, so the ground reads as stone under either weather.
std::shared_ptr<Texture> Paving() {
    constexpr int kSize = 128;
    auto t = std::make_shared<Texture>(kSize, kSize);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            // The coarse octave has 8 cells across the texture and the fine one 32. The weights
            // add up to 1, so n keeps the range of the noise itself.
            const float n = 0.65f * Noise::Value(x / 16.0f, y / 16.0f, kSize / 16, 71) +
                            0.35f * Noise::Value(x / 4.0f, y / 4.0f, kSize / 4, 72);
            // One dark texel at 0, 32, 64 and 96 on each axis cuts the texture into 4 by 4 slabs.
            // The line at 0 also closes the last slab when the texture repeats.
            const bool joint = x % 32 < 1 || y % 32 < 1;
            const float v = (joint ? 0.22f : 0.36f) + 0.14f * n;
            t->SetPixel(x, y, {v * 0.95f, v, v * 1.08f, 1.0f});
        }
    t->Apply();
    return t;
}

constexpr glm::vec3 kCloud{0.0f, 9.0f, 8.0f};  // where the weather falls from, over the bike

// What rain and snow share: a wide, shallow box to fall from and no gravity. Without gravity a
// particle keeps its starting speed, so the distance it falls is simply speed times lifetime,
// which the lifetimes of both effects count on.
ParticleSystem& Fall(GameObject& g) {
    auto& p = g.AddComponent<ParticleSystem>();
    p.gravity = glm::vec3(0.0f);
    p.emitBox = {34.0f, 0.5f, 20.0f};
    return p;
}

// Particles are drawn as dots, so a raindrop is a short column of them: identical systems (same
// seed, so the same drops at the same moments) stacked a few centimetres apart.
constexpr int kDropDots = 6;
// Less than the dot size of 0.035, so neighbouring dots overlap and the six read as one streak
// about 0.185 long (5 * 0.03 + 0.035).
constexpr float kDotSpacing = 0.03f;

std::vector<Ref<ParticleSystem>> Rain(GameObject& parent) {
    GameObject& rain = parent.AddChild("rainObject");
    rain.transform().SetLocalPosition(kCloud);
    std::vector<Ref<ParticleSystem>> dots;
    // Dot 0 is the lowest and brightest, at alpha 0.75; dot 5 sits 0.15 above it at 0.25, so the
    // streak fades upwards, behind the fall.
    for (int i = 0; i < kDropDots; ++i) {
        GameObject& g = rain.AddChild("Drops" + std::to_string(i));
        g.transform().SetLocalPosition({0.0f, i * kDotSpacing, 0.0f});
        auto& p = Fall(g);
        p.emissionRate = 700.0f;
        p.startVelocity = {0.0f, -15.0f, 0.0f};
        p.velocitySpread = {0.2f, 1.5f, 0.2f};
        p.lifetime = 0.8f;
        p.startSize = p.endSize = 0.035f;
        const float alpha = 0.75f - 0.1f * i;  // the tail fades
        p.startColor = {0.78f, 0.84f, 0.97f, alpha};
        p.endColor = {0.78f, 0.84f, 0.97f, alpha * 0.4f};
        // Room for the sliders' heaviest case: 1500 drops a second at speed 6 live 11 / 6 = 1.83
        // s, about 2750 at once.
        p.maxParticles = 4000;
        // Must be the same for all the dots; with different seeds they would scatter instead of
        // lining up into drops.
        p.seed = 11;
        dots.emplace_back(&p);
    }
    return dots;
}

ParticleSystem& Snow(GameObject& parent) {
    GameObject& g = parent.AddChild("snowObject");
    g.transform().SetLocalPosition(kCloud);
    auto& p = Fall(g);
    p.emissionRate = 260.0f;
    p.startVelocity = {0.0f, -1.6f, 0.0f};
    p.velocitySpread = {0.6f, 0.4f, 0.6f};
    // At 1.6 a second a flake falls 9.6 in this time, just more than the 9 from the cloud down to
    // the ground.
    p.lifetime = 6.0f;
    p.lifetimeSpread = 1.0f;
    p.startSize = 0.12f;
    p.endSize = 0.09f;
    p.startColor = {1.0f, 1.0f, 1.0f, 0.95f};
    p.endColor = {0.92f, 0.96f, 1.0f, 0.0f};
    p.maxParticles = 4000;
    p.seed = 12;
    return p;
}

// A labelled slider over [lo, hi] starting at `value`, calling `apply` with each new value.
void Tuner(GameObject& group, const std::string& name, const std::string& label, int column, float lo,
           float hi, float value, std::function<void(float)> apply) {
    const float x = kMargin + column * (kSliderWidth + 32.0f);
    MakeLabel(group, name + "Label", label, {{0.0f, 1.0f}, {kSliderWidth, 30.0f}, {x, 0.0f}}, Theme::bodySize,
              true, TextAnchor::MiddleLeft, Theme::secondary);
    Slider& slider = MakeSlider(group, name, {{0.0f, 1.0f}, {kSliderWidth, 48.0f}, {x, -34.0f}});
    slider.minValue = lo;
    slider.maxValue = hi;
    slider.SetValueWithoutNotify(value);
    // Brings the effect in line with the slider, whose value was set without notifying anyone. It
    // has to come before the next statement, which moves `apply` away and leaves nothing to call
    // here.
    apply(value);
    slider.onValueChanged.AddPersistentListener(std::move(apply));
}

// The effects' tuning: how much falls, how hard the wind blows it sideways, and the drop or flake.
void RainSliders(GameObject& group, const std::vector<Ref<ParticleSystem>>& rain) {
    // Every dot of a drop takes the same settings, or the columns would come apart.
    auto each = [rain](std::function<void(ParticleSystem&)> set) {
        // The returned function ignores its argument, since `set` already carries the value; the
        // (v) at the end of the calls below only runs it. The list of refs is copied because the
        // sliders call this long after the builder's own vector is gone.
        return [rain, set](float) {
            for (const Ref<ParticleSystem>& p : rain)
                if (p) set(*p);
        };
    };
    Tuner(group, "rainAmount", "AMOUNT", 0, 100.0f, 1500.0f, 700.0f,
          [each](float v) { each([v](ParticleSystem& p) { p.emissionRate = v; })(v); });
    Tuner(group, "rainWind", "WIND", 1, -8.0f, 8.0f, 1.5f,
          [each](float v) { each([v](ParticleSystem& p) { p.startVelocity.x = v; })(v); });
    Tuner(group, "rainSpeed", "DROP SPEED", 2, 6.0f, 24.0f, 15.0f, [each](float v) {
        each([v](ParticleSystem& p) {
            p.startVelocity.y = -v;
            // The 11 is the 9 from the cloud to the ground and 2 to spare, so slower drops still
            // land: 1.83 s at speed 6, 0.73 s at 15. A fixed lifetime would end slow drops in
            // mid-air.
            p.lifetime = 11.0f / v;  // from the cloud to the ground, whatever the speed
        })(v);
    });
}

// The listeners hold a Ref, checked on each call, instead of the reference passed in, because they
// outlive this function.
void SnowSliders(GameObject& group, ParticleSystem& snow) {
    Ref<ParticleSystem> p = &snow;
    Tuner(group, "snowAmount", "AMOUNT", 0, 40.0f, 600.0f, 260.0f, [p](float v) {
        if (p) p->emissionRate = v;
    });
    Tuner(group, "snowWind", "WIND", 1, -4.0f, 4.0f, 0.6f, [p](float v) {
        if (p) p->startVelocity.x = v;
    });
    Tuner(group, "snowSize", "FLAKE SIZE", 2, 0.04f, 0.3f, 0.12f, [p](float v) {
        if (!p) return;
        p->startSize = v;
        // Keeps the shrink that Snow sets up, 0.12 to 0.09, at every flake size.
        p->endSize = v * 0.75f;
    });
}

}  // namespace

// Registers only the builder; the objects are made when it runs for a scene. Whatever its
// callbacks need later is captured by value, as the builder's locals are gone by then.
void RegisterWeatherDemoScene(Engine& engine) {
    engine.RegisterScene(kWeatherDemoScene, [](Scene& scene) {
        // An overcast day that suits both rain and snow.
        auto& settings = AddSkyAndFog(
            scene, {{0.30f, 0.36f, 0.46f}, {0.62f, 0.66f, 0.72f}, 18.0f, 70.0f, {0.46f, 0.48f, 0.54f}});
        settings.skybox->sun = false;

        GameObject& cameraObject = scene.CreateObject("Main Camera");
        cameraObject.SetTag("MainCamera");
        cameraObject.transform().SetPosition({-3.2f, 2.2f, -6.4f});
        cameraObject.transform().LookAt({0.0f, 0.4f, 1.0f});
        cameraObject.AddComponent<Camera>().fieldOfView = 50.0f;

        GameObject& sun = scene.CreateObject("Sun");
        sun.transform().SetEulerAngles({55.0f, 30.0f, 0.0f});
        auto& light = sun.AddComponent<Light>();
        light.color = {0.92f, 0.94f, 1.0f};
        light.intensity = 0.7f;

        auto paving = Material::Create(glm::vec4(1.0f), Paving());
        paving->textureScale = {20.0f, 20.0f};
        paving->specular = 0.4f;
        scene.CreateObject("Ground")
            .AddComponent<MeshRenderer>(Mesh::Plane({80.0f, 80.0f}), paving)
            .castShadows = false;
        GameObject& stand = scene.CreateObject("Bike");
        stand.transform().SetEulerAngles({0.0f, 70.0f, 0.0f});
        BuildBike(0, stand);

        GameObject& weather = scene.CreateObject("Weather");
        const std::vector<Ref<ParticleSystem>> rain = Rain(weather);
        ParticleSystem& snow = Snow(weather);

        GameObject& canvas = MakeCanvas(scene, "Canvas");
        MakeLabel(canvas, "Title", "Weather Demo", {{0.0f, 1.0f}, {400.0f, 56.0f}, {kMargin, -kMargin}},
                  Theme::titleSize, true, TextAnchor::MiddleLeft);

        // The control strip along the bottom: the weather on the right, its sliders on the left.
        GameObject& bar = MakeNode(canvas, "settingsBar",
                                   {{0.5f, 0.0f}, {1280.0f - 2 * kMargin, kBarHeight}, {0.0f, kMargin}});
        AddFill(bar, Theme::panel, Theme::cornerRadius);
        MakeLabel(bar, "Hint", "H hides this bar", {{1.0f, 1.0f}, {240.0f, 30.0f}, {-kMargin, -16.0f}}, 18,
                  false, TextAnchor::MiddleRight, Theme::secondary);
        // Both groups take the same place in the bar, so only one may be active at a time or their
        // sliders would overlap.
        GameObject& rainSliders =
            MakeNode(bar, "rainSliders", {{0.0f, 1.0f}, {980.0f, 90.0f}, {0.0f, -56.0f}});
        GameObject& snowSliders =
            MakeNode(bar, "snowSliders", {{0.0f, 1.0f}, {980.0f, 90.0f}, {0.0f, -56.0f}});
        RainSliders(rainSliders, rain);
        SnowSliders(snowSliders, snow);
        MakeLabel(bar, "Caption", "WEATHER", {{0.0f, 1.0f}, {400.0f, 30.0f}, {kMargin, -16.0f}}, 18, true,
                  TextAnchor::MiddleLeft, Theme::accent);

        auto& ui = scene.CreateObject("UIController").AddComponent<UIController>();
        ui.settingsBar = &bar;
        // The parent, rainObject, holds all six dot systems, so switching it switches the whole
        // rain; a single dot's object would leave the other five falling. Snow is one system, so
        // its own object is enough.
        ui.rainObject = rain.front()->gameObject().parent();
        ui.rainSliders = &rainSliders;
        ui.snowObject = &snow.gameObject();
        ui.snowSliders = &snowSliders;
        // As the controller's start will leave them, so the first frame shows no snow either.
        snow.gameObject().SetActive(false);
        snowSliders.SetActive(false);
        Ref<UIController> target = &ui;
        // The 176 is the Snow button's width of 160 and a gap of 16, so it has to follow if that
        // button is resized.
        MakeButton(bar, "Rain", "RAIN", {{1.0f, 0.5f}, {160.0f, 72.0f}, {-(kMargin + 176.0f), -8.0f}})
            .onClick.AddPersistentListener([target] {
                if (target) target->ChangeType(0);
            });
        MakeButton(bar, "Snow", "SNOW", {{1.0f, 0.5f}, {160.0f, 72.0f}, {-kMargin, -8.0f}})
            .onClick.AddPersistentListener([target] {
                if (target) target->ChangeType(1);
            });
    });
}

}  // namespace ks::content
