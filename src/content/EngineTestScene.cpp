/*
 * Builds one demonstration scene inside a callback handed to the engine: sky, camera, lights,
 * ground, a turning bike, marker posts, sparks and a widget panel. Two components act once the
 * scene runs: one rotates the bike and logs a heartbeat, the other answers the widgets' events.
 * The panel is built last because its toggle controls the particle system created just before it.
 * The panel's component is added first and given its references afterwards, so it depends on Start
 * running once those are filled in. Small helpers make the checker textures and merge the bike's
 * parts into a single mesh.
 */
#include "content/EngineTestScene.h"
#include "content/SkyAndFog.h"

#include "engine/render/QualitySettings.h"

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/Widgets.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

namespace ks::content {
namespace {

// The game's palette.
constexpr glm::vec4 kNavy{0x14 / 255.0f, 0x21 / 255.0f, 0x3D / 255.0f, 1.0f};
// Each channel is a byte divided by 255 to bring it into the range 0 to 1: 0xFC is 252, so red is
// about 0.988.
constexpr glm::vec4 kOrange{0xFC / 255.0f, 0xA3 / 255.0f, 0x11 / 255.0f, 1.0f};
constexpr glm::vec4 kWhite{1.0f};
constexpr glm::vec4 kLightGrey{0xE5 / 255.0f, 0xE5 / 255.0f, 0xE5 / 255.0f, 1.0f};
constexpr glm::vec4 kRed{0xE6 / 255.0f, 0x39 / 255.0f, 0x46 / 255.0f, 1.0f};

// Turns its object at a steady rate and says once a second that the loop is alive.
class Spinner : public Component {
  public:
    float degreesPerSecond = 45.0f;

    // The heartbeat is a sequence of its own, so its once-a-second wait does not hold up the
    // turning done in Update.
    void Start() override { StartSequence(Heartbeat()); }
    // Scaling by the frame's duration keeps the speed independent of the frame rate: at 30 degrees
    // per second, a frame of 0.02 s turns the object 0.6 degrees.
    void Update() override { transform().Rotate({0.0f, degreesPerSecond * Time::deltaTime, 0.0f}); }

  private:
    // The loop has no end, so the wait inside it is what hands control back to the engine; without
    // it the first pass would never return. The number logged counts finished waits and is not
    // read from a clock.
    Sequence Heartbeat() {
        for (int second = 1;; ++second) {
            co_await WaitForSeconds{1.0};
            Log::Info("Engine Test: {} s, frame {}", second, Time::frameCount);
        }
    }
};

// Wires the developer panel's widgets to what they show: a press counter, the slider's value,
// the sparks on and off, the quality level and a greeting for the typed name.
class EngineTestPanel : public Component {
  public:
    // BuildPanel fills these in after adding the component. Each one is tested before use, so a
    // panel without some of the widgets still runs with the rest.
    Ref<Button> press;
    Ref<Text> pressCount;
    Ref<Slider> volume;
    Ref<Text> volumeLabel;
    Ref<Toggle> sparksToggle;
    Ref<ParticleSystem> sparks;
    Ref<Dropdown> quality;
    Ref<InputField> riderName;
    Ref<Text> greeting;

    // Attaches the listeners once. They capture this and look up the labels and the sparks when an
    // event arrives, so they use whatever the members hold at that moment.
    void Start() override {
        if (press)
            press->onClick.AddListener([this] {
                ++presses_;
                // The count has already gone up, so the first press reads "Pressed 1 time" and the
                // second "Pressed 2 times".
                if (pressCount)
                    pressCount->text =
                        "Pressed " + std::to_string(presses_) + (presses_ == 1 ? " time" : " times");
            });
        if (volume) volume->onValueChanged.AddListener([this](float v) { ShowVolume(v); });
        // The listener runs only on a change, and BuildPanel creates the label empty, so the
        // starting value has to be shown by hand. With the slider at 0.5 the label reads "Volume
        // 50%".
        if (volume) ShowVolume(volume->value());
        if (sparksToggle)
            sparksToggle->onValueChanged.AddListener([this](bool on) {
                if (!sparks) return;
                if (on)
                    sparks->Play();
                else
                    sparks->Stop();
            });
        if (quality) {
            // Shows the level already in force without raising a change event. The options come
            // from QualitySettings::names(), so an option's index is used directly as the level
            // number.
            quality->SetValueWithoutNotify(QualitySettings::GetQualityLevel());
            quality->onValueChanged.AddListener(
                [](int level) { QualitySettings::SetQualityLevel(level, true); });
        }
        if (riderName)
            riderName->onEndEdit.AddListener([this](const std::string& name) {
                // An empty name clears the greeting instead of leaving the previous one up.
                if (greeting) greeting->text = name.empty() ? "" : "Ready, " + name + "!";
            });
    }

  private:
    void ShowVolume(float v) {
        // Adding 0.5 before the cast rounds to the nearest percent, since the cast alone drops the
        // fraction: 0.256 gives 26.1 and shows 26%, while 0.254 gives 25.9 and shows 25%. This
        // holds for values of zero and above.
        if (volumeLabel) volumeLabel->text = "Volume " + std::to_string(int(v * 100.0f + 0.5f)) + "%";
    }
    int presses_ = 0;
};

// The panel in the left third: a title, a button with its counter, a slider, a toggle, a drop-down
// and an input field, laid out from the top down.
void BuildPanel(Scene& scene, ParticleSystem& sparks) {
    GameObject& canvas = MakeCanvas(scene, "Canvas");
    GameObject& panel = MakePanel(canvas, "Panel", {{0.0f, 0.5f}, {400.0f, 640.0f}, {24.0f, 0.0f}});
    // Rows hang from the middle of the panel's top edge, and the distance down is negated because
    // offsets grow upwards. The positions are fixed numbers, so making one row taller means moving
    // those below it by hand. The last row begins at 560 and is 40 high, which fits the panel's
    // 640.
    auto row = [](float fromTop, glm::vec2 size) { return Spot{{0.5f, 1.0f}, size, {0.0f, -fromTop}}; };
    // The references are still empty here. If Start ran before the assignments below, its tests
    // would skip every widget and no listener would be attached.
    auto& wiring = panel.AddComponent<EngineTestPanel>();
    MakeLabel(panel, "Title", "Engine Test", row(24, {360, 56}), Theme::titleSize, true);
    wiring.pressCount = &MakeLabel(panel, "PressCount", "Not pressed yet", row(84, {360, 36}),
                                   Theme::bodySize, false, TextAnchor::MiddleCenter, Theme::secondary);
    wiring.press = &MakeButton(panel, "Press", "PRESS", row(128, {240, 72}), true);
    wiring.volumeLabel = &MakeLabel(panel, "VolumeLabel", "", row(214, {340, 32}), Theme::bodySize, false,
                                    TextAnchor::MiddleLeft);
    wiring.volume = &MakeSlider(panel, "Volume", row(244, {340, 64}), 0.5f);
    wiring.sparksToggle = &MakeToggle(panel, "SparksToggle", "Sparks", row(320, {340, 64}), true);
    wiring.sparks = &sparks;
    wiring.quality = &MakeDropdown(panel, "Quality", QualitySettings::names(), row(400, {340, 64}));
    wiring.riderName = &MakeInputField(panel, "RiderName", "Rider name", row(480, {340, 64}), 12);
    wiring.greeting = &MakeLabel(panel, "Greeting", "", row(560, {360, 40}), Theme::bodySize, true,
                                 TextAnchor::MiddleCenter, Theme::success);
}

// `cells` is the number of squares along one side and must not be zero. With size 64 and 2 cells a
// square is 32 pixels wide: pixel (0, 0) has an even sum and takes b, and pixel (32, 0) has an odd
// sum and takes a.
std::shared_ptr<Texture> Checker(int size, int cells, glm::vec4 a, glm::vec4 b) {
    auto t = std::make_shared<Texture>(size, size);
    // Asking for more cells than pixels would give a width of 0 and a division by zero in the
    // loop, so a square is at least one pixel.
    const int cell = std::max(1, size / cells);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) t->SetPixel(x, y, ((x / cell + y / cell) % 2) ? a : b);
    t->Apply();
    return t;
}

// The rotation is applied first and the translation second, so a part turns about its own centre
// and is then moved. In the other order the rotation would swing its position around the model's
// origin.
glm::mat4 Place(glm::vec3 position, glm::vec3 eulerDegrees = glm::vec3(0.0f)) {
    return glm::translate(glm::mat4(1.0f), position) * glm::mat4_cast(Transform::FromEuler(eulerDegrees));
}

// A stylised motorbike with a rider, as one mesh: one draw call, coloured per part.
std::shared_ptr<Mesh> BikeMesh() {
    // The multiplication darkens the colour but also takes alpha down to 0.8; the added 0.2 brings
    // it back to 1.
    const glm::vec4 tyre = kNavy * 0.8f + glm::vec4(0, 0, 0, 0.2f);
    const glm::vec4 seat{0.18f, 0.18f, 0.2f, 1.0f};
    auto wheel = Mesh::Cylinder(0.33f, 0.14f, 28, tyre);
    // Wider than the tyre, 0.18 against 0.14, so it shows 0.02 on each side instead of being
    // buried inside.
    auto hub = Mesh::Cylinder(0.12f, 0.18f, 16, kLightGrey);
    auto frame = Mesh::Box({0.24f, 0.30f, 1.00f}, kOrange);
    auto tank = Mesh::Box({0.36f, 0.26f, 0.50f}, kOrange);
    auto saddle = Mesh::Box({0.30f, 0.10f, 0.60f}, seat);
    auto fork = Mesh::Box({0.06f, 0.75f, 0.06f}, kLightGrey);
    auto bar = Mesh::Cylinder(0.03f, 0.72f, 12, kLightGrey);
    auto exhaust = Mesh::Cylinder(0.06f, 0.60f, 14, kLightGrey);
    auto torso = Mesh::Box({0.42f, 0.52f, 0.26f}, kNavy);
    auto arm = Mesh::Box({0.10f, 0.10f, 0.48f}, kNavy);
    auto helmet = Mesh::Sphere(0.19f, 20, 14, kWhite);
    auto visor = Mesh::Box({0.26f, 0.08f, 0.06f}, kRed);
    const glm::vec3 sideways{0, 0, 90};  // cylinders stand along Y; wheels turn about X
    // Merge takes raw pointers, so the shared pointers above must stay alive through this call.
    // One shape may appear several times, as the wheels, hubs, fork legs and arms do. The wheels'
    // centres are at 0.33, equal to their radius, which puts the tyres' lowest point at y = 0: the
    // model's origin is at ground level.
    return Mesh::Merge({
        {wheel.get(), Place({0, 0.33f, 0.72f}, sideways)},
        {wheel.get(), Place({0, 0.33f, -0.72f}, sideways)},
        {hub.get(), Place({0, 0.33f, 0.72f}, sideways)},
        {hub.get(), Place({0, 0.33f, -0.72f}, sideways)},
        {frame.get(), Place({0, 0.70f, 0.0f}, {-8, 0, 0})},
        {tank.get(), Place({0, 0.98f, 0.25f})},
        {saddle.get(), Place({0, 0.96f, -0.35f})},
        {fork.get(), Place({0.09f, 0.72f, 0.62f}, {-22, 0, 0})},
        {fork.get(), Place({-0.09f, 0.72f, 0.62f}, {-22, 0, 0})},
        {bar.get(), Place({0, 1.10f, 0.52f}, sideways)},
        {exhaust.get(), Place({0.2f, 0.45f, -0.55f}, {90, 0, 0})},
        {torso.get(), Place({0, 1.30f, -0.22f}, {20, 0, 0})},
        {arm.get(), Place({0.2f, 1.30f, 0.15f}, {25, 0, 0})},
        {arm.get(), Place({-0.2f, 1.30f, 0.15f}, {25, 0, 0})},
        {helmet.get(), Place({0, 1.70f, -0.05f})},
        {visor.get(), Place({0, 1.72f, 0.13f})},
    });
}

}  // namespace

void RegisterEngineTestScene(Engine& engine) {
    engine.RegisterScene(kEngineTestScene, [](Scene& scene) {
        // The result is held by reference, so the assignments below change the scene's own
        // settings. The skybox is used without a test, so AddSkyAndFog must have set it.
        auto& settings = AddSkyAndFog(
            scene, {{0.12f, 0.30f, 0.62f}, {0.78f, 0.85f, 0.92f}, 20.0f, 110.0f, {0.36f, 0.38f, 0.46f}});
        settings.skybox->exponent = 4.0f;
        settings.skybox->sunDirection = {-0.5f, 0.45f, 0.75f};
        settings.shadowGroundHeight = 0.1f;  // the turntable's top, where the bike stands

        GameObject& cameraObject = scene.CreateObject("Main Camera");
        cameraObject.SetTag("MainCamera");
        cameraObject.transform().SetPosition({0.0f, 2.1f, -6.2f});
        // Aimed to the left of the bike so the bike stands right of centre and the left third
        // of the screen stays free for the UI panel.
        cameraObject.transform().LookAt({-1.6f, 0.9f, 0.0f});
        auto& camera = cameraObject.AddComponent<Camera>();
        camera.fieldOfView = 55.0f;
        camera.farClipPlane = 400.0f;

        GameObject& sun = scene.CreateObject("Sun");
        sun.transform().SetEulerAngles({50.0f, 30.0f, 0.0f});
        auto& sunLight = sun.AddComponent<Light>();
        sunLight.color = {1.0f, 0.96f, 0.88f};
        sunLight.intensity = 0.95f;

        GameObject& lamp = scene.CreateObject("Lamp");
        lamp.transform().SetPosition({1.4f, 1.6f, -1.6f});
        auto& lampLight = lamp.AddComponent<Light>();
        lampLight.type = Light::Type::Point;
        // The palette colour has four components and the light takes three, so alpha is left out.
        lampLight.color = {kOrange.r, kOrange.g, kOrange.b};
        lampLight.intensity = 1.2f;
        lampLight.range = 6.0f;

        GameObject& ground = scene.CreateObject("Ground");
        // An even number of squares per side keeps the checker unbroken where the texture repeats.
        auto grass = Material::Create({1, 1, 1, 1},
                                      Checker(64, 2, {0.33f, 0.56f, 0.27f, 1}, {0.29f, 0.51f, 0.24f, 1}));
        grass->textureScale = {60.0f, 60.0f};
        grass->specular = 0.05f;
        auto& groundRenderer = ground.AddComponent<MeshRenderer>(Mesh::Plane({400.0f, 400.0f}), grass);
        groundRenderer.castShadows = false;

        GameObject& turntable = scene.CreateObject("Turntable");
        // Half the table's height of 0.1, so it rests on y = 0 with its top at 0.1. The bike's
        // height and shadowGroundHeight both use that 0.1, so the three must change together.
        turntable.transform().SetPosition({0.0f, 0.05f, 0.0f});
        auto& tableRenderer = turntable.AddComponent<MeshRenderer>(Mesh::Cylinder(1.7f, 0.1f, 48, kLightGrey),
                                                                   Material::Create());
        tableRenderer.castShadows = false;

        GameObject& model = scene.CreateObject("Model");
        model.transform().SetPosition({0.0f, 0.1f, 0.0f});
        model.transform().SetEulerAngles({0.0f, -60.0f, 0.0f});
        auto checker = Checker(64, 8, kWhite, {0.78f, 0.78f, 0.78f, 1.0f});
        // Keeps the edges of the small squares sharp instead of blending neighbouring pixels.
        checker->filter = Texture::Filter::Nearest;
        model.AddComponent<MeshRenderer>(BikeMesh(), Material::Create(kWhite, checker));
        // Replaces the default of 45; at 30 degrees per second a full turn takes 12 seconds.
        model.AddComponent<Spinner>().degreesPerSecond = 30.0f;

        // Marker posts down the right-hand side, fading into the fog: one mesh and material,
        // so the renderer draws them all at once.
        auto post = Mesh::Box({0.3f, 1.2f, 0.3f});
        auto postMaterial = Material::Create(kWhite, Checker(16, 4, kOrange, kWhite));
        for (int i = 0; i < 12; ++i) {
            GameObject& p = scene.CreateObject("Post" + std::to_string(i));
            // Half the post's height of 1.2 stands it on the ground. The posts run from z = 4 to z
            // = 103 in steps of 9, well inside the camera's far plane of 400.
            p.transform().SetPosition({3.5f, 0.6f, 4.0f + 9.0f * float(i)});
            p.AddComponent<MeshRenderer>(post, postMaterial);
        }

        // Sparks from a grinder behind the bike: additive, falling back under gravity.
        GameObject& sparks = scene.CreateObject("Sparks");
        sparks.transform().SetPosition({2.6f, 0.15f, 1.8f});
        auto& ps = sparks.AddComponent<ParticleSystem>();
        ps.emissionRate = 160.0f;
        ps.lifetime = 1.1f;
        ps.lifetimeSpread = 0.3f;
        ps.startVelocity = {0.0f, 3.8f, 0.0f};
        ps.velocitySpread = {1.6f, 1.0f, 1.6f};
        ps.startSize = 0.10f;
        ps.endSize = 0.03f;
        ps.startColor = {1.0f, 0.85f, 0.4f, 1.0f};
        // Alpha ends at zero, so a spark fades out as it reddens instead of vanishing at full
        // strength.
        ps.endColor = {kRed.r, kRed.g * 0.5f, 0.0f, 0.0f};
        // At 160 sparks a second living about 1.1 s, roughly 176 exist at once, so this cap leaves
        // ample room. Raising the rate or the lifetime far enough would reach it.
        ps.maxParticles = 600;
        ps.additive = true;

        BuildPanel(scene, ps);
    });
}

}  // namespace ks::content
