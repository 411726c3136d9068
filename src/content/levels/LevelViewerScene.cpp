/*
 * Registers a family of named scenes, each of which runs one level with the autopilot riding.
 * Loading a scene creates a single component that carries the chosen settings; its Awake then
 * builds the race, camera and HUD. The component also owns the race record, because the finish
 * gate keeps writing to it while the scene runs.
 */
#include "content/levels/LevelViewerScene.h"

#include <string>
#include <vector>

#include "content/levels/LevelRace.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "kit/ai/AIRider.h"
#include "kit/bike/BikeController.h"
#include "kit/bike/ChaseCamera.h"
#include "kit/hud/RaceHUD.h"
#include "kit/race/RaceDirector.h"
#include "kit/race/Racer.h"

namespace ks::content {
namespace {

// Declared ahead because LevelViewer's Awake calls it, while its body comes after the class.
void Build(Scene& scene, int number, Environment environment, bool hazard, LevelRace& race);

// Builds the race once the scene is loaded (a level's content is built when its object is first
// switched on in a loaded scene), and keeps its record as long as the scene.
class LevelViewer : public Component {
  public:
    int number = 0;
    Environment environment = Environment::Grass;
    bool hazard = false;
    void Awake() override { Build(gameObject().scene(), number, environment, hazard, race_); }

  private:
    LevelRace race_;
};

void Register(Engine& engine, const std::string& name, int number, Environment environment, bool hazard) {
    // Captures by value, since the lambda runs when the scene is loaded, long after the
    // registering loop's variables are gone. The fields are filled in after AddComponent, so this
    // depends on Awake waiting for the load to finish.
    engine.RegisterScene(name, [=](Scene& scene) {
        auto& viewer = scene.CreateObject("LevelViewer").AddComponent<LevelViewer>();
        viewer.number = number;
        viewer.environment = environment;
        viewer.hazard = hazard;
    });
}

void Build(Scene& scene, int number, Environment environment, bool hazard, LevelRace& race) {
    StartLevelRace(scene, number, environment, true, 0, race);
    // Watching a hazard: every rider, the autopilot too, times its pass through it.
    if (hazard) {
        // A copy, so that adding the player does not put it among race.opponents, whose size is
        // logged below as the opponent count.
        std::vector<kit::Racer*> riders = race.opponents;
        if (race.player) riders.push_back(race.player);
        for (kit::Racer* r : riders)
            if (auto* ai = r->gameObject().GetComponent<kit::AIRider>()) ai->seesHazards = true;
    }

    GameObject& cameraObject = scene.CreateObject("Main Camera");
    cameraObject.SetTag("MainCamera");
    auto& camera = cameraObject.AddComponent<Camera>();
    camera.farClipPlane = 1500.0f;
    cameraObject.AddComponent<AudioListener>();
    // The first pendulum wins over the first stone; with neither, this is null and even a hazard
    // scene falls back to the chase camera.
    GameObject* watched = !race.site.pendulums.empty() ? race.site.pendulums.front()
                          : !race.site.stones.empty()  ? race.site.stones.front()
                                                       : nullptr;
    if (hazard && watched && race.site.course.path) {
        // From the road a little before the hazard, looking up the road at it.
        const kit::RacePath& path = *race.site.course.path;
        const glm::vec3 at = watched->transform().position();
        const auto proj = path.Project(at);
        // Stands 22 units back along the path and 2 beyond the road's edge: a road 12 wide gives
        // an offset of 8 from the middle. Wrap is needed because a hazard at distance 10 would
        // give -12.
        const glm::vec3 from = path.OffsetPoint(path.Wrap(proj.distance - 22.0f), path.width() * 0.5f + 2.0f);
        cameraObject.transform().SetPosition(from + glm::vec3(0, 2.2f, 0));
        // Aims 3.5 above the path at the hazard's own distance and sideways offset, so the view
        // does not depend on the height of the object's origin.
        cameraObject.transform().LookAt(path.OffsetPoint(proj.distance, proj.lateral) +
                                        glm::vec3(0, 3.5f, 0));
    } else if (race.player) {
        cameraObject.AddComponent<kit::ChaseCamera>().target =
            Ref<kit::BikeController>(race.player->gameObject().GetComponent<kit::BikeController>());
    }
    scene.CreateObject("RaceHUD").AddComponent<kit::RaceHUD>();
    Log::Info("Level viewer: level {} in the {}, {} opponents", number, EnvironmentOf(environment).name,
              race.opponents.size());
}

}  // namespace

void RegisterLevelViewerScenes(Engine& engine) {
    Register(engine, kLevelViewerScene, 0, Environment::Grass, false);
    for (int n = 0; n < kLevelCount; ++n)
        for (Environment e : {Environment::Grass, Environment::Snow, Environment::City})
            for (bool hazard : {false, true}) {
                // Gives names such as "Level Viewer 4 Snow Hazard". Each level has three
                // environments with and without the hazard view, so sixteen levels make 96 scenes
                // besides the plain one above.
                const std::string name = std::string(kLevelViewerScene) + " " + std::to_string(n) + " " +
                                         EnvironmentOf(e).name + (hazard ? " Hazard" : "");
                Register(engine, name, n, e, hazard);
            }
}

}  // namespace ks::content
