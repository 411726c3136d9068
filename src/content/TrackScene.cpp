// The race track scene: the course, the player's chosen bike and the field on the grid, the race
// director under the stored race options, the chase camera and the HUD.
#include "content/TrackScene.h"

#include <algorithm>
#include <array>
#include <string>

#include "audio/soundsManager.h"
#include "content/GarageCatalogue.h"
#include "content/GarageTextures.h"
#include "content/SoundObjects.h"
#include "content/models/Bikes.h"
#include "content/track/Course.h"
#include "content/track/CoursePresets.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "kit/ai/AIRider.h"
#include "kit/bike/BikeController.h"
#include "kit/bike/ChaseCamera.h"
#include "kit/hud/RaceHUD.h"
#include "kit/input/PlayerInput.h"
#include "kit/race/RaceDirector.h"
#include "kit/race/Racer.h"
#include "kit/race/RaceSettings.h"
#include "scenes/SceneNames.h"
#include "state/Keys.h"

namespace ks::content {
namespace {

bool autopilot = false;

// The race's music: the play music while racing, the win or fail sound when the player is done,
// and the play music off again whichever way the scene is left, so the garage's music plays alone.
class RaceMusic : public Component {
  public:
    void Start() override {
        if (auto* sounds = soundsManager::instance.get()) sounds->playMode1Sound();
        auto* director = kit::RaceDirector::instance.get();
        if (!director) return;
        director->racerFinished.AddListener([](kit::Racer& racer) {
            auto* sounds = soundsManager::instance.get();
            if (!sounds || !racer.isPlayer) return;
            if (racer.position == 1) sounds->winpanelSound();
            else sounds->FailpanelSound();
        });
        director->racerEliminated.AddListener([](kit::Racer& racer) {
            if (auto* sounds = soundsManager::instance.get(); sounds && racer.isPlayer) sounds->FailpanelSound();
        });
    }
    void OnDestroy() override {
        if (auto* sounds = soundsManager::instance.get(); sounds && sounds->mode1) sounds->mode1->SetActive(false);
    }
};

constexpr std::array<const char*, kit::kMaxOpponents> kRiderNames = {"Marco", "Kenji", "Lena", "Diego", "Aiko"};

kit::BikeStats StatsOf(int bike) {
    const auto& vehicles = GarageCatalogue::Game().vehicles;
    if (bike < 0 || bike >= static_cast<int>(vehicles.size())) return {};
    const auto& v = vehicles[static_cast<std::size_t>(bike)];
    return {v.speed, v.acceleration, v.handling, v.braking};
}

// The paint and rims the player chose for this bike in the garage, when they still fit the lists.
void PaintAsInTheGarage(const BikeModel& model, int bike) {
    const auto& garage = GarageCatalogue::Game();
    if (bike < 0 || bike >= static_cast<int>(garage.vehicles.size())) return;
    const std::string& name = garage.vehicles[static_cast<std::size_t>(bike)].name;
    const auto stored = [](const std::string& key, std::size_t count) {
        const int at = PlayerPrefs::HasKey(key) ? PlayerPrefs::GetInt(key, -1) : -1;
        return at >= 0 && static_cast<std::size_t>(at) < count ? at : -1;
    };
    if (const int paint = stored(keys::CurrentBodyColor(name), garage.paints.size()); paint >= 0 && model.body)
        if (auto texture = MakePaint(garage.paints[static_cast<std::size_t>(paint)].pattern, BikeColour(bike),
                                     model.body->mainTexture))
            model.body->mainTexture = texture;
    if (const int rim = stored(keys::CurrentRim(name), garage.rims.size()); rim >= 0 && model.rims)
        if (auto texture = MakeRim(garage.rims[static_cast<std::size_t>(rim)].pattern, BikeColour(bike),
                                   model.rims->mainTexture))
            model.rims->mainTexture = texture;
    const int paint = stored(keys::CurrentBodyColor(name), garage.paints.size());
    const int rim = stored(keys::CurrentRim(name), garage.rims.size());
    Log::Info("The player rides {} with {} paint and {} rims.", name,
              paint >= 0 ? garage.paints[static_cast<std::size_t>(paint)].name : "its own",
              rim >= 0 ? garage.rims[static_cast<std::size_t>(rim)].name : "its own");
}

// One bike on the grid: the model under a physics root, tagged, with its racer.
kit::Racer& AddRider(Scene& scene, const Course& course, int slot, int bike, const std::string& name,
                     bool isPlayer) {
    auto& root = scene.CreateObject(isPlayer ? "PlayerBike" : "Opponent" + std::to_string(slot));
    root.SetTag(isPlayer ? "Player" : "Opponent");
    const GridSlot grid = course.GridSlotAt(slot);
    auto& model = root.AddChild("Model");
    const BikeModel built = BuildBike(bike, model);
    if (isPlayer) PaintAsInTheGarage(built, bike);
    auto& controller = kit::MakeRideable(root, model, StatsOf(bike));
    controller.Place(grid.position, grid.forward);
    auto& racer = root.AddComponent<kit::Racer>();
    racer.displayName = name;
    racer.isPlayer = isPlayer;
    return racer;
}

}  // namespace

void SetTrackAutopilot(bool on) { autopilot = on; }

void RegisterTrackScene(Engine& engine) {
    engine.RegisterScene(kRaceTrackScene, [](Scene& scene) {
        AddSoundsManager(scene);
        AddKitSoundPlayer(scene);
        const kit::RaceSettings settings = kit::RaceSettings::Load();

        auto& world = scene.CreateObject("Course");
        const Course course = BuildCourse(CircuitCourse(), world);

        // The player's bike is the one chosen in the garage; the field rides the others.
        const int count = BikeCount();
        int chosen = keys::Get(keys::SelectedVehicle);
        if (chosen < 0 || chosen >= count) chosen = 0;
        const int opponents = settings.raceType == kit::RaceType::TimeTrial ? 0 : settings.opponents;

        auto& directorObject = scene.CreateObject("RaceDirector");
        auto& director = directorObject.AddComponent<kit::RaceDirector>();
        director.settings = settings;
        director.path = course.path;
        director.checkpoints = course.checkpoints;
        director.startDistance = course.startDistance;

        for (int i = 0; i < opponents; ++i) {
            const int bike = (chosen + 1 + i * 3) % count;
            auto& racer = AddRider(scene, course, i, bike, kRiderNames[static_cast<std::size_t>(i)], false);
            auto& ai = racer.gameObject().AddComponent<kit::AIRider>();
            ai.difficulty = settings.aiDifficulty;
            ai.laneBias = (i % 2 == 0 ? -1.0f : 1.0f) * 0.8f;
            ai.paceVariation = 0.015f * static_cast<float>((i * 7) % 5 - 2);
            director.racers.emplace_back(&racer);
        }
        // The player starts from the back of the field.
        auto& player = AddRider(scene, course, opponents, chosen, settings.playerName, true);
        if (autopilot) {
            auto& ai = player.gameObject().AddComponent<kit::AIRider>();
            ai.difficulty = kit::AiDifficulty::Hard;
            ai.catchUp = false;
        } else {
            auto& input = player.gameObject().AddComponent<kit::PlayerInput>();
            input.controlType = settings.controlType;
            input.autoAcceleration = settings.autoAcceleration;
        }
        director.racers.emplace_back(&player);

        auto& cameraObject = scene.CreateObject("Main Camera");
        cameraObject.SetTag("MainCamera");
        cameraObject.AddComponent<Camera>();
        cameraObject.AddComponent<AudioListener>();
        auto& chase = cameraObject.AddComponent<kit::ChaseCamera>();
        chase.target = Ref<kit::BikeController>(player.gameObject().GetComponent<kit::BikeController>());

        directorObject.AddComponent<RaceMusic>();
        auto& hud = scene.CreateObject("RaceHUD").AddComponent<kit::RaceHUD>();
        hud.controlType = settings.controlType;
        auto backToGarage = [] { SceneManager::LoadScene(scenes::MainMenu); };
        hud.continueRequested.AddListener(backToGarage);
        hud.quitRequested.AddListener(backToGarage);
        Log::Info("Race on the circuit: {}, {} opponents, laps {}", kit::RaceTypeName(settings.raceType),
                  opponents, director.totalLaps());
    });
}

}  // namespace ks::content
