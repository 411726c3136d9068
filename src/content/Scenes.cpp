#include "content/Scenes.h"

#include "content/EngineTestScene.h"

namespace ks::content {

void RegisterScenes(Engine& engine) {
    RegisterEngineTestScene(engine);
    // The game's own scenes join the build list as they are built; until then the engine's test
    // scene is what starts.
    engine.SetBuildList({kEngineTestScene});
}

}  // namespace ks::content
