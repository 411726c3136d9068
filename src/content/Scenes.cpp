#include "content/Scenes.h"

#include "content/BikeGalleryScene.h"
#include "content/BikeTestScene.h"
#include "content/EngineTestScene.h"
#include "content/HudTestScene.h"
#include "content/LevelSelectionScene.h"
#include "content/MenuScene.h"
#include "content/PlayScene.h"
#include "content/RewardsContent.h"
#include "content/StartupScenes.h"
#include "content/TrackScene.h"
#include "content/WeatherDemoScene.h"
#include "content/levels/LevelContent.h"
#include "content/levels/LevelViewerScene.h"
#include "content/track/CourseViewerScene.h"
#include "content/track/Environments.h"
#include "scenes/SceneNames.h"

#include <algorithm>

namespace ks::content {

void RegisterScenes(Engine& engine) {
    RegisterEnvironments();  // "Environments/env0" to "env2", loaded by the play scene
    LevelPlans();            // a broken data/levels.json stops start-up, not the first level
    RegisterAdvertResources();
    RegisterEngineTestScene(engine);
    RegisterBikeGalleryScene(engine);
    RegisterBikeTestScene(engine);
    RegisterCourseViewerScenes(engine);
    RegisterLevelViewerScenes(engine);
    RegisterHudTestScene(engine);
    RegisterWeatherDemoScene(engine);
    RegisterStartupScenes(engine);
    RegisterMenuScene(engine);
    RegisterLevelSelectionScene(engine);
    RegisterTrackScene(engine);
    RegisterPlayScene(engine);
    // The game's flow, in build order; scenes not built yet are left out until they are.
    std::vector<std::string> order;
    for (const char* name :
         {scenes::Startup, scenes::Splash, scenes::MainMenu, scenes::LevelSelection, scenes::GamePlay})
        if (engine.HasScene(name)) order.emplace_back(name);
    if (order.empty()) order.emplace_back(kEngineTestScene);
    engine.SetBuildList(order);
}

}  // namespace ks::content
