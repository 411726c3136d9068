#include "content/levels/LevelRace.h"

#include <string>

#include "content/GarageCatalogue.h"
#include "content/models/Bikes.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "kit/ai/AIRider.h"
#include "kit/bike/BikeController.h"
#include "kit/race/RaceDirector.h"
#include "kit/race/Racer.h"

namespace ks::content {
namespace {

class GateCounter : public Component {
  public:
    LevelRace* race = nullptr;
    void OnTriggerEnter(Collider& other) override {
        if (!race) return;
        const GameObject& body = other.bodyObject();
        if (body.tag() == "Player")
            ++race->playerEntries;
        else if (body.tag() == "Opponent")
            ++race->opponentEntries;
        ++race->entriesOf[&body];
    }
};

// The bike as the garage sells it.
kit::BikeStats StatsOf(int bike) {
    const auto& vehicles = GarageCatalogue::Game().vehicles;
    if (bike < 0 || bike >= static_cast<int>(vehicles.size())) return {};
    const auto& v = vehicles[static_cast<std::size_t>(bike)];
    return {v.speed, v.acceleration, v.handling, v.braking};
}

kit::Racer& AddRider(Scene& scene, const GridSlot& slot, int bike, const std::string& name, bool isPlayer) {
    auto& root = scene.CreateObject(isPlayer ? "PlayerBike" : name);
    root.SetTag(isPlayer ? "Player" : "Opponent");
    auto& model = root.AddChild("Model");
    BuildBike(bike, model);
    auto& controller = kit::MakeRideable(root, model, StatsOf(bike));
    controller.Place(slot.position, slot.forward);
    auto& racer = root.AddComponent<kit::Racer>();
    racer.displayName = name;
    racer.isPlayer = isPlayer;
    return racer;
}

}  // namespace

void StartLevelRace(Scene& scene, int number, Environment environment, bool autopilot, int playerBike,
                    LevelRace& race) {
    const LevelPlan& plan = LevelPlans()[std::size_t(std::clamp(number, 0, kLevelCount - 1))];
    race.environment = EnvironmentOf(environment).Instantiate(scene);
    race.environment.UseSky(plan.skybox);

    GameObject& levels = scene.CreateObject("Levels");
    race.level =
        &CreateLevelObject(levels, number, environment, [&race](LevelSite& site) { race.site = site; });
    race.level->SetActive(true);
    if (!race.site.course.path) return;
    if (race.site.finishGate) race.site.finishGate->AddComponent<GateCounter>().race = &race;

    auto& director = scene.CreateObject("RaceDirector").AddComponent<kit::RaceDirector>();
    director.settings.raceType = kit::RaceType::Circuit;
    director.settings.laps = plan.laps;
    director.path = race.site.course.path;
    director.checkpoints = race.site.course.checkpoints;
    director.startDistance = race.site.course.startDistance;
    director.finishGrace = 300.0f;  // the whole field rides to the finish
    race.director = &director;

    for (int i = 0; i < plan.opponents; ++i) {
        auto& racer = AddRider(scene, race.site.opponentGrid[std::size_t(i)],
                               LevelOpponentBike(plan.number, i), "Opponent" + std::to_string(i), false);
        auto& ai = racer.gameObject().AddComponent<kit::AIRider>();
        ai.difficulty = plan.difficulty;
        ai.laneBias = (i % 2 == 0 ? -1.0f : 1.0f) * 0.8f;
        ai.paceVariation = 0.015f * static_cast<float>((i * 7) % 5 - 2);
        director.racers.emplace_back(&racer);
        race.opponents.push_back(&racer);
    }
    GameObject* spawn = race.level->FindChild("SpawnPoint");
    GridSlot slot;
    if (spawn) {
        slot.position = spawn->transform().position();
        slot.forward = spawn->transform().forward();
    }
    auto& player = AddRider(scene, slot, playerBike, "Player", true);
    if (autopilot) {
        auto& ai = player.gameObject().AddComponent<kit::AIRider>();
        ai.difficulty = kit::AiDifficulty::Hard;
        ai.catchUp = false;
    }
    director.racers.emplace_back(&player);
    race.player = &player;
}

}  // namespace ks::content
