// The HUD test race: static bike models slid along a straight course at set speeds (no physics, so
// the race always runs the same), a chase camera on the player, and keys for the race type and controls.
#include "content/HudTestScene.h"

#include <algorithm>
#include <array>
#include <memory>

#include "content/models/Bikes.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "kit/hud/RaceHUD.h"
#include "kit/race/RaceDirector.h"
#include "kit/race/Racer.h"

namespace ks::content {
namespace {

using kit::RaceDirector;
using kit::RacePhase;
using kit::Racer;

constexpr float kCourseLength = 300.0f;

struct Rider {
    const char* name;
    int bike;
    float lane;   // metres right of the centre line
    float grid;   // distance along the course at the start
    float speed;  // m/s once the race is on
};
// The player starts second and stays there, so the results show a highlighted row mid-table.
// The two behind the player start behind the chase camera too, so none blocks the view of the road.
constexpr std::array<Rider, 4> kRiders{{{"Ann", 3, -3.0f, 28.0f, 27.5f},
                                        {"You", 0, 1.0f, 20.0f, 26.5f},
                                        {"Cal", 5, -1.0f, 12.0f, 25.0f},
                                        {"Dee", 7, 3.0f, 9.0f, 24.0f}}};
constexpr glm::vec3 kChase{0.0f, 2.8f, -6.5f};

// Slides its rider along the course once the director says GO, easing off once it is done.
class HudTestRider : public Component {
  public:
    Ref<RaceDirector> director;
    float lane = 0.0f;
    float distance = 0.0f;
    float speed = 0.0f;

    void Update() override {
        if (!director || !director->path || director->phase() == RacePhase::Grid ||
            director->phase() == RacePhase::Countdown)
            return;
        const Racer* racer = gameObject().GetComponent<Racer>();
        const bool done = racer && !racer->racing();
        distance += (done ? speed * 0.3f : speed) * Time::deltaTime;
        // Past the end of the course the road runs on straight, so the riders coast over the line.
        const float length = director->path->length();
        const float along = std::min(distance, length);
        transform().SetPosition(director->path->OffsetPoint(along, lane) +
                                director->path->TangentAt(length) * std::max(distance - length, 0.0f));
    }
};

// Behind and above the player, looking down the road; keys 1 to 7 pick the race type's readout and
// T swaps touch and tilt controls.
class HudTestCamera : public Component {
  public:
    Ref<GameObject> target;
    Ref<RaceDirector> director;

    void Update() override {
        if (!director) return;
        for (int i = 0; i < kit::kRaceTypeCount; ++i)
            if (Input::GetKeyDown(KeyCode(int(KeyCode::Alpha1) + i)))
                director->settings.raceType = kit::RaceType(i);
        if (Input::GetKeyDown(KeyCode::T))
            director->settings.controlType = director->settings.controlType == kit::ControlType::Touch
                                                 ? kit::ControlType::Tilt
                                                 : kit::ControlType::Touch;
    }
    void LateUpdate() override {
        if (!target) return;
        const glm::vec3 at = target->transform().position();
        transform().SetPosition(at + kChase);
        transform().LookAt(at + glm::vec3(0.0f, 1.0f, 8.0f));
    }
};

}  // namespace

void RegisterHudTestScene(Engine& engine) {
    engine.RegisterScene(kHudTestScene, [](Scene& scene) {
        auto& settings = scene.CreateObject("RenderSettings").AddComponent<RenderSettings>();
        auto sky = std::make_shared<SkyMaterial>();
        sky->topColor = {0.22f, 0.45f, 0.82f};
        sky->horizonColor = {0.70f, 0.82f, 0.95f};
        sky->bottomColor = sky->horizonColor;
        settings.skybox = sky;
        settings.fogMode = RenderSettings::FogMode::Linear;
        settings.fogColor = sky->horizonColor;
        settings.fogStartDistance = 60.0f;
        settings.fogEndDistance = 260.0f;
        settings.ambientLight = {0.45f, 0.47f, 0.50f};

        GameObject& sun = scene.CreateObject("Sun");
        sun.transform().SetEulerAngles({50.0f, 30.0f, 0.0f});
        sun.AddComponent<Light>().intensity = 1.0f;

        GameObject& ground = scene.CreateObject("Ground");
        ground.transform().SetPosition({0.0f, -0.01f, kCourseLength * 0.5f});
        ground
            .AddComponent<MeshRenderer>(Mesh::Plane({400.0f, kCourseLength + 200.0f}),
                                        Material::Create({0.36f, 0.55f, 0.28f, 1.0f}))
            .castShadows = false;
        GameObject& road = scene.CreateObject("Road");
        road.transform().SetPosition({0.0f, 0.0f, kCourseLength * 0.5f});
        road.AddComponent<MeshRenderer>(Mesh::Plane({12.0f, kCourseLength + 40.0f}),
                                        Material::Create({0.25f, 0.26f, 0.28f, 1.0f}))
            .castShadows = false;
        GameObject& line = scene.CreateObject("FinishLine");
        line.transform().SetPosition({0.0f, 0.01f, kCourseLength - 1.0f});
        line.AddComponent<MeshRenderer>(Mesh::Plane({12.0f, 1.2f}),
                                        Material::Create({0.95f, 0.95f, 0.95f, 1.0f}))
            .castShadows = false;

        GameObject& directorObject = scene.CreateObject("RaceDirector");
        auto& director = directorObject.AddComponent<RaceDirector>();
        director.settings.laps = 1;
        director.settings.opponents = 3;
        director.path = std::make_shared<kit::RacePath>(
            std::vector<glm::vec3>{
                {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, kCourseLength * 0.5f}, {0.0f, 0.0f, kCourseLength}},
            12.0f, false);
        director.finishGrace = 8.0f;

        GameObject* player = nullptr;
        for (const Rider& rider : kRiders) {
            GameObject& g = scene.CreateObject(rider.name);
            g.transform().SetPosition(director.path->OffsetPoint(rider.grid, rider.lane));
            BuildBike(rider.bike, g);
            auto& racer = g.AddComponent<Racer>();
            racer.displayName = rider.name;
            racer.isPlayer = &rider == &kRiders[1];
            auto& mover = g.AddComponent<HudTestRider>();
            mover.director = &director;
            mover.lane = rider.lane;
            mover.distance = rider.grid;
            mover.speed = rider.speed;
            director.racers.emplace_back(racer);
            if (racer.isPlayer) {
                g.SetTag("Player");
                player = &g;
            } else {
                g.SetTag("Opponent");
            }
        }

        GameObject& cameraObject = scene.CreateObject("Main Camera");
        cameraObject.SetTag("MainCamera");
        cameraObject.AddComponent<Camera>().fieldOfView = 60.0f;
        auto& follow = cameraObject.AddComponent<HudTestCamera>();
        follow.target = player;
        follow.director = &director;
        if (player) {
            const glm::vec3 at = player->transform().position();
            cameraObject.transform().SetPosition(at + kChase);
            cameraObject.transform().LookAt(at + glm::vec3(0.0f, 1.0f, 8.0f));
        }

        scene.CreateObject("RaceHUD").AddComponent<kit::RaceHUD>();
    });
}

}  // namespace ks::content
