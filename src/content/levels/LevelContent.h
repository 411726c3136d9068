// The play scene's levels: their records (data/levels.json) and their content, a course dressed in
// the environment the player chose, built the first time its level object is switched on.
#pragma once

#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "content/track/Course.h"
#include "engine/core/GameObject.h"
#include "kit/race/RaceSettings.h"

namespace ks::kit {
class RaceDirector;
}

namespace ks::content {

inline constexpr int kLevelCount = 16;          // level numbers 0 to 15
inline constexpr int kSkiesPerEnvironment = 2;  // every environment has at least this many skies

// One level as the data file gives it.
struct LevelPlan {
    int number = 0;
    std::string name;
    int opponents = 3;
    kit::AiDifficulty difficulty = kit::AiDifficulty::Easy;
    int laps = 1;              // 1 on a point-to-point course
    bool isRewardBase = true;  // completing the level pays coinReward
    int coinReward = 0;
    int levelsReward = 0;  // the reward the complete panel shows
    int numOfenemies = 0;
    int skybox = 0;            // which of the environment's skies
    bool twoPassGate = false;  // the finish gate is passed twice (a pursuit start)
};

// The sixteen records, in level order; read from data/levels.json on first use (a bad file throws
// DataFileError naming the file, the record and the field).
const std::vector<LevelPlan>& LevelPlans();
// The garage bike the opponent in grid slot `slot` rides on level `levelNumber`: the level's own
// field, the same whatever the player rides, the weakest bikes early in the run, the best late.
int LevelOpponentBike(int levelNumber, int slot);
// The records in `root` (the object read from `file`): one for each level number 0 to 15.
std::vector<LevelPlan> ReadLevelPlans(const nlohmann::json& root, const std::filesystem::path& file);

// What the play scene needs of a level once its content is built. The race is one lap of a loop
// (the field lined up just past the finish) or one run of a point-to-point course; on a two-pass
// gate the player starts a few metres behind the finish gate and the opponents beyond it.
struct LevelSite {
    // Path, grid, checkpoints, finish line. `course.path` is the race's path for the race
    // director: on a point-to-point course it ends at the finish gate, though the road runs on
    // past it for the finishers to roll out to a tyre wall.
    Course course;
    GameObject* finishGate = nullptr;    // a trigger volume across the road at the finish
    GameObject* preGate = nullptr;       // a trigger volume some way before the finish
    GameObject* fireGate = nullptr;      // a trigger volume just before the finish, with its effects
    std::vector<GridSlot> opponentGrid;  // where the opponents line up, one slot each
    // The fire gate's effects, beside the road at it, inactive until the player rides through:
    GameObject* fireParticle = nullptr;  // "FireParticle": flames from the two braziers
    GameObject* sparks = nullptr;        // "Sparks": a shower of sparks over the road
    std::vector<GameObject*> pendulums;  // each carries a Pendulum on the object that swings
    std::vector<GameObject*> stones;     // each carries a StoneFloat
    float floorHeight = 0.0f;            // nothing riding the course is ever below this
    float finishDistance = 0.0f;         // the finish gate, along the course's path
};

// The level's root object "Level<N>" under `parent`, inactive. Its "SpawnPoint" child (where the
// player's bike starts, facing along the course) is placed at once; the course, props and gates
// ("FinishGate", "PreGate", "FireGate": a trigger collider each and nothing else) are built the
// first time the object is switched on in a loaded scene, and then `built` is called with the site.
// The course is unlit: the scene's environment instance (Environments.h) lights it.
GameObject& CreateLevelObject(GameObject& parent, int number, Environment environment,
                              std::function<void(LevelSite&)> built);

// The textures of level `number`'s course painted on a worker (PaintCourseAhead), for a scene
// that knows which level it will build a frame or more before it does.
std::future<void> PaintLevelAhead(int number, Environment environment);

// Hands the level's pendulums to the race on its course, so that AI riders time their pass
// through each (the director's path must be set).
void AddHazards(const LevelSite& site, kit::RaceDirector& director);

}  // namespace ks::content
