// A level raced on its own, without the play scene's controller: the environment, the level's
// course and gates, the field on its grid under a race director, and the player's bike ridden by
// an AI (the autopilot) or left still. The "Level Viewer" developer scene and the level tests use it.
#pragma once

#include <map>
#include <vector>

#include "content/levels/LevelContent.h"
#include "content/track/Environments.h"
#include "engine/core/Scene.h"

namespace ks::kit {
class Racer;
class RaceDirector;
}  // namespace ks::kit

namespace ks::content {

struct LevelRace {
    EnvironmentInstance environment;
    GameObject* level = nullptr;
    LevelSite site;
    kit::RaceDirector* director = nullptr;
    kit::Racer* player = nullptr;
    std::vector<kit::Racer*> opponents;
    // Entries into the finish gate, counted as they come: "Player" and "Opponent" tags, and by rider.
    int playerEntries = 0;
    int opponentEntries = 0;
    std::map<const GameObject*, int> entriesOf;
};

// Builds the race into `scene`; the returned record lives as long as the caller keeps it (the
// gate's counts are written into it), so keep it alive while the scene runs.
void StartLevelRace(Scene& scene, int number, Environment environment, bool autopilot, int playerBike,
                    LevelRace& race);

}  // namespace ks::content
