// The race track scene: the course, the player's chosen bike and the field on the grid, the race
// director under the stored race options, the chase camera and the HUD.
#include "content/TrackScene.h"

#include <algorithm>
#include <array>
#include <string>

#include "audio/soundsManager.h"
#include "content/FrameRateReadout.h"
#include "content/RaceField.h"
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
#include "kit/bike/RiderEars.h"
#include "kit/hud/CountdownBeeps.h"
#include "kit/CurrencyStore.h"
#include "kit/hud/RaceHUD.h"
#include "kit/hud/RaceResults.h"
#include "kit/hud/RiderTags.h"
#include "kit/input/PlayerInput.h"
#include "kit/race/FinishCamera.h"
#include "kit/race/RaceDirector.h"
#include "kit/race/Racer.h"
#include "kit/race/RaceSettings.h"
#include "kit/race/rules/RaceRules.h"
#include "menu/MenuManager.h"
#include "profile/NumberCounter.h"
#include "scenes/SceneNames.h"
#include "state/Keys.h"

namespace ks::content {
namespace {

// The race's music: the play music while racing, the win or fail sound when the player is done,
// and the play music off again whichever way the scene is left, so the garage's music plays alone.
class RaceMusic : public Component {
  public:
    void Start() override {
        if (auto* sounds = soundsManager::instance.get()) sounds->playMode1Sound();
        auto* director = kit::RaceDirector::instance.get();
        if (!director) return;
        // The win sound for a place that wins this race type (a podium in a circuit race), the
        // fail sound for any other finish, a knock-out, or a race that ended without the player.
        director->racerFinished.AddListener([](kit::Racer& racer) {
            auto* sounds = soundsManager::instance.get();
            auto* race = kit::RaceDirector::instance.get();
            if (!sounds || !race || !racer.isPlayer) return;
            if (race->rules().Wins(*race, racer))
                sounds->winpanelSound();
            else
                sounds->FailpanelSound();
        });
        director->racerEliminated.AddListener([](kit::Racer& racer) {
            if (auto* sounds = soundsManager::instance.get(); sounds && racer.isPlayer)
                sounds->FailpanelSound();
        });
        director->raceFinished.AddListener([] {
            auto* sounds = soundsManager::instance.get();
            auto* race = kit::RaceDirector::instance.get();
            if (!sounds || !race) return;
            if (const kit::Racer* player = race->player(); player && player->racing())
                sounds->FailpanelSound();
        });
    }
    void OnDestroy() override {
        if (auto* sounds = soundsManager::instance.get(); sounds && sounds->mode1)
            sounds->mode1->SetActive(false);
    }
};

// The coins a quick race pays: by the place the player finishes in, and a little for finishing at
// all (and for a ride alone). Paid once, into the stored balance, the moment the player crosses
// the line, so leaving the results early loses nothing; the results count the sum up.
class RacePurse : public Component {
  public:
    void Start() override {
        auto* director = kit::RaceDirector::instance.get();
        auto* hud = kit::RaceHUD::instance.get();
        auto* results =
            hud && hud->resultsPanel ? hud->resultsPanel->GetComponent<kit::RaceResults>() : nullptr;
        if (results && results->coinsText) {
            auto& counter = results->coinsText->gameObject().AddComponent<NumberCounter>();
            counter.locale = MenuManager::PlayerLocale();
            counter.ShowAtOnce(0);
            counter_ = &counter;
            coinsRow_ = results->coinsRow;
        }
        if (!director) return;
        director->racerFinished.AddListener([this](kit::Racer& racer) {
            if (racer.isPlayer) Pay(racer);
        });
    }

    int paid() const { return paid_; }

  private:
    void Pay(const kit::Racer& racer) {
        if (paid_ > 0) return;
        const auto* director = kit::RaceDirector::instance.get();
        const bool alone = director && director->racers.size() < 2;
        const int place = racer.position;
        paid_ = !alone && place >= 1 && place <= static_cast<int>(kPlaceCoins.size())
                    ? kPlaceCoins[static_cast<std::size_t>(place - 1)]
                    : kFinishCoins;
        kit::CurrencyStore::Add(paid_);
        PlayerPrefs::Save();  // on disk before the player can close the game over the results
        Log::Info("The race paid {} coins for place {}", paid_, place);
        if (auto* row = coinsRow_.get()) row->SetActive(true);
        if (auto* counter = counter_.get()) counter->SetValue(paid_);  // counts as the table comes in
    }

    static constexpr std::array<int, 3> kPlaceCoins{150, 100, 60};
    static constexpr int kFinishCoins = 25;
    Ref<NumberCounter> counter_;
    Ref<GameObject> coinsRow_;
    int paid_ = 0;
};

}  // namespace

void RegisterTrackScene(Engine& engine) {
    engine.RegisterScene(kRaceTrackScene, [](Scene& scene) {
        AddSoundsManager(scene);
        AddKitSoundPlayer(scene);
        const kit::RaceSettings settings = kit::RaceSettings::Load();

        auto& world = scene.CreateObject("Course");
        const CourseDesc desc = CircuitCourse();
        const Course course = BuildCourse(desc, world);

        // The player's bike is the one chosen in the garage; the field rides the others.
        const int count = BikeCount();
        int chosen = keys::Get(keys::SelectedVehicle);
        if (chosen < 0 || chosen >= count) chosen = 0;

        auto& directorObject = scene.CreateObject("RaceDirector");
        auto& director = directorObject.AddComponent<kit::RaceDirector>();
        director.settings = settings;
        director.path = course.path;
        director.checkpoints = course.checkpoints;
        director.startDistance = course.startDistance;
        director.courseName = desc.name;
        const int opponents = director.rules().Opponents(settings.opponents);

        for (int i = 0; i < opponents; ++i) {
            const int bike = (chosen + 1 + i * 3) % count;
            auto& racer = AddRider(scene, "Opponent" + std::to_string(i), course.GridSlotAt(i), bike,
                                   RiderName(i), false, i);
            AddOpponentAI(racer, i, settings.aiDifficulty);
            director.racers.emplace_back(&racer);
        }
        // The player starts from the back of the field.
        const GridSlot slot = course.GridSlotAt(opponents);
        auto& player = AddRider(scene, "PlayerBike", slot, chosen, settings.playerName, true);
        if (auto* bike = player.gameObject().GetComponent<kit::BikeController>();
            bike && TrackReversedStart())
            bike->Place(slot.position, -slot.forward);
        if (TrackAutopilot()) {
            auto& ai = player.gameObject().AddComponent<kit::AIRider>();
            ai.difficulty = kit::AiDifficulty::Hard;
            ai.catchUp = false;
        } else {
            auto& input = player.gameObject().AddComponent<kit::PlayerInput>();
            input.controlType = settings.controlType;
            input.autoAcceleration = settings.autoAcceleration;
            input.assist.enabled = settings.steeringAssist;
        }
        director.racers.emplace_back(&player);

        auto& cameraObject = scene.CreateObject("Main Camera");
        cameraObject.SetTag("MainCamera");
        cameraObject.AddComponent<Camera>();
        auto& chase = cameraObject.AddComponent<kit::ChaseCamera>();
        chase.target = Ref<kit::BikeController>(player.gameObject().GetComponent<kit::BikeController>());
        auto& ears = scene.CreateObject("RiderEars");
        ears.AddComponent<AudioListener>();
        ears.AddComponent<kit::RiderEars>().target = chase.target;
        // The player's race done (finished or out), the camera stops chasing and watches.
        auto settle = [chaseRef = Ref<kit::ChaseCamera>(&chase)](kit::Racer& racer) {
            if (auto* camera = chaseRef.get(); camera && racer.isPlayer) camera->Settle();
        };
        director.racerFinished.AddListener(settle);
        // Over the line, the camera swings round to the front of the bike for the finish.
        auto& finish = cameraObject.AddComponent<kit::FinishCamera>();
        finish.target = chase.target;
        director.racerFinished.AddListener([finishRef = Ref<kit::FinishCamera>(&finish)](kit::Racer& racer) {
            if (auto* camera = finishRef.get(); camera && racer.isPlayer) camera->Begin();
        });
        director.racerEliminated.AddListener(settle);

        directorObject.AddComponent<RaceMusic>();
        directorObject.AddComponent<RacePurse>();
        scene.CreateObject("RiderTags").AddComponent<kit::RiderTags>();
        scene.CreateObject("CountdownBeeps").AddComponent<kit::CountdownBeeps>();
        auto& hud = scene.CreateObject("RaceHUD").AddComponent<kit::RaceHUD>();
        hud.controlType = settings.controlType;
        AddFrameRateReadout(scene);
        auto backToGarage = [] { SceneManager::LoadScene(scenes::MainMenu); };
        hud.continueRequested.AddListener(backToGarage);
        // The same race again: the options are the stored ones it was set up from.
        hud.retryRequested.AddListener([] { SceneManager::LoadScene(kRaceTrackScene); });
        hud.quitRequested.AddListener(backToGarage);
        Log::Info("Race on the circuit: {}, {} opponents, laps {}", kit::RaceTypeName(settings.raceType),
                  opponents, director.totalLaps());
    });
}

}  // namespace ks::content
