/*
 * Sets up a complete race in a scene and records its objects and gate counts in the caller's
 * LevelRace. The level must be switched on first, since that fills the site from which the gate
 * counter, director, hazards and grid are taken. Opponents join the director before the player,
 * and a trigger component on the finish gate then writes its counts back into the same record.
 */
#include "content/levels/LevelRace.h"

#include <string>

#include "content/RaceField.h"
#include "content/models/Bikes.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "kit/ai/AIRider.h"
#include "kit/bike/BikeController.h"
#include "kit/race/RaceDirector.h"
#include "kit/race/Racer.h"

namespace ks::content {
namespace {

// Keeps a plain pointer to the caller's record, which must therefore outlive the gate.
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
        // Counted whatever the tag, so the map can hold bodies that neither total includes. A body
        // that enters twice has 2 here.
        ++race->entriesOf[&body];
    }
};

}  // namespace

void StartLevelRace(Scene& scene, int number, Environment environment, bool autopilot, int playerBike,
                    LevelRace& race) {
    const LevelPlan& plan = LevelPlans()[std::size_t(std::clamp(number, 0, kLevelCount - 1))];
    race.environment = EnvironmentOf(environment).Instantiate(scene);
    race.environment.UseSky(plan.skybox);

    GameObject& levels = scene.CreateObject("Levels");
    // The callback holds the record by reference and copies the site into it when the level is
    // built, which happens on the switch to active below.
    race.level =
        &CreateLevelObject(levels, number, environment, [&race](LevelSite& site) { race.site = site; });
    race.level->SetActive(true);
    // Without a course the function stops early, leaving director and player null and opponents
    // empty; callers must test for that.
    if (!race.site.course.path) return;
    if (race.site.finishGate) race.site.finishGate->AddComponent<GateCounter>().race = &race;

    auto& director = scene.CreateObject("RaceDirector").AddComponent<kit::RaceDirector>();
    director.settings.raceType = kit::RaceType::Circuit;
    director.settings.laps = plan.laps;
    director.path = race.site.course.path;
    director.checkpoints = race.site.course.checkpoints;
    director.startDistance = race.site.course.startDistance;
    director.finishGrace = 300.0f;  // the whole field rides to the finish
    AddHazards(race.site, director);
    race.director = &director;

    // Slot i picks the grid place, bike, name and AI setup together, so the site's grid needs at
    // least plan.opponents places.
    for (int i = 0; i < plan.opponents; ++i) {
        auto& racer = AddRider(scene, "Opponent" + std::to_string(i), race.site.opponentGrid[std::size_t(i)],
                               LevelOpponentBike(plan.number, i), RiderName(i), false, i);
        AddOpponentAI(racer, i, plan.difficulty);
        director.racers.emplace_back(&racer);
        race.opponents.push_back(&racer);
    }
    GameObject* spawn = race.level->FindChild("SpawnPoint");
    // Keeps its default position and direction if the level has no SpawnPoint.
    GridSlot slot;
    if (spawn) {
        slot.position = spawn->transform().position();
        slot.forward = spawn->transform().forward();
    }
    auto& player = AddRider(scene, "PlayerBike", slot, playerBike, "Player", true);
    // Without the autopilot no AIRider is added to the player's bike here.
    if (autopilot) {
        auto& ai = player.gameObject().AddComponent<kit::AIRider>();
        ai.difficulty = kit::AiDifficulty::Hard;
        ai.catchUp = false;
    }
    director.racers.emplace_back(&player);
    race.player = &player;
}

}  // namespace ks::content
