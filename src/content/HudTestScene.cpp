// The HUD test race: four real bikes on a flat straight course, every one ridden by an AI rider (the
// player's too, so the speed readout moves on its own), a chase camera, and keys for the race type
// and the controls.
#include "content/HudTestScene.h"
#include "content/SkyAndFog.h"

#include <algorithm>
#include <array>
#include <memory>

#include "content/models/Bikes.h"
#include "engine/audio/AudioListener.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "kit/ai/AIRider.h"
#include "kit/bike/BikeController.h"
#include "kit/bike/ChaseCamera.h"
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
    float lane;  // metres right of the centre line
    float grid;  // distance along the course at the start
    kit::AiDifficulty pace;
};
// The player starts second, so the results are likely to show a highlighted row mid-table; the two
// behind start behind the chase camera too, so none blocks the view of the road.
constexpr std::array<Rider, 4> kRiders{{{"Ann", 3, -3.0f, 30.0f, kit::AiDifficulty::Hard},
                                        {"You", 0, 1.0f, 22.0f, kit::AiDifficulty::Medium},
                                        {"Cal", 5, -1.0f, 14.0f, kit::AiDifficulty::Medium},
                                        {"Dee", 7, 3.0f, 6.0f, kit::AiDifficulty::Easy}}};

// Once over the line (or out) a rider sits up and brakes, rather than riding off the end of the world.
class HudTestCoolDown : public Component {
  public:
    Ref<Racer> racer;
    Ref<kit::AIRider> ai;
    Ref<kit::BikeController> bike;

    void Update() override {
        if (!racer || racer->racing() || !bike) return;
        if (ai) ai->SetEnabled(false);
        bike->control = {.throttle = 0.0f, .brake = 1.0f, .steer = 0.0f, .reset = false};
    }
};

// Keys 1 to 7 pick the race type's readout and T swaps touch and tilt controls.
class HudTestKeys : public Component {
  public:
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
};

}  // namespace

void RegisterHudTestScene(Engine& engine) {
    engine.RegisterScene(kHudTestScene, [](Scene& scene) {
        AddSkyAndFog(scene,
                     {{0.22f, 0.45f, 0.82f}, {0.70f, 0.82f, 0.95f}, 60.0f, 260.0f, {0.45f, 0.47f, 0.50f}});

        GameObject& sun = scene.CreateObject("Sun");
        sun.transform().SetEulerAngles({50.0f, 30.0f, 0.0f});
        sun.AddComponent<Light>().intensity = 1.0f;

        GameObject& ground = scene.CreateObject("Ground");
        ground.transform().SetPosition({0.0f, -0.01f, kCourseLength * 0.5f});
        ground
            .AddComponent<MeshRenderer>(Mesh::Plane({400.0f, kCourseLength + 200.0f}),
                                        Material::Create({0.36f, 0.55f, 0.28f, 1.0f}))
            .castShadows = false;
        GameObject& floor = scene.CreateObject("GroundCollider");
        floor.transform().SetPosition({0.0f, -0.5f, kCourseLength * 0.5f});
        floor.AddComponent<BoxCollider>(glm::vec3(400.0f, 1.0f, kCourseLength + 200.0f));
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
        kit::BikeController* playerBike = nullptr;
        for (const Rider& rider : kRiders) {
            GameObject& g = scene.CreateObject(rider.name);
            const bool isPlayer = &rider == &kRiders[1];
            g.SetTag(isPlayer ? "Player" : "Opponent");
            g.transform().SetPosition(director.path->OffsetPoint(rider.grid, rider.lane));
            const BikeModel model = BuildBike(rider.bike, g);
            if (!model.root) continue;
            auto& bike = kit::MakeRideable(g, *model.root, {});
            auto& racer = g.AddComponent<Racer>();
            racer.displayName = rider.name;
            racer.isPlayer = isPlayer;
            racer.bike = &bike;
            auto& ai = g.AddComponent<kit::AIRider>();
            ai.difficulty = rider.pace;
            ai.laneBias = rider.lane;
            ai.catchUp = false;
            auto& coolDown = g.AddComponent<HudTestCoolDown>();
            coolDown.racer = &racer;
            coolDown.ai = &ai;
            coolDown.bike = &bike;
            director.racers.emplace_back(racer);
            if (isPlayer) {
                player = &g;
                playerBike = &bike;
            }
        }

        GameObject& cameraObject = scene.CreateObject("Main Camera");
        cameraObject.SetTag("MainCamera");
        if (player)
            cameraObject.transform().SetPosition(player->transform().position() +
                                                 glm::vec3(0.0f, 2.0f, -5.2f));
        cameraObject.AddComponent<Camera>().farClipPlane = 600.0f;
        cameraObject.AddComponent<AudioListener>();
        if (playerBike) cameraObject.AddComponent<kit::ChaseCamera>().target = playerBike;
        cameraObject.AddComponent<HudTestKeys>().director = &director;

        scene.CreateObject("RaceHUD").AddComponent<kit::RaceHUD>();
    });
}

}  // namespace ks::content
