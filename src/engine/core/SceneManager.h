// The game's view of scene changes; forwards to the running engine.
#pragma once

#include "engine/core/Engine.h"

namespace ks {

class SceneManager {
  public:
    static void LoadScene(const std::string& name) { Current().LoadScene(name); }
    static void LoadScene(int buildIndex) { Current().LoadScene(buildIndex); }
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(const std::string& name) {
        return Current().LoadSceneAsync(name);
    }
    static Scene& GetActiveScene() { return Current().activeScene(); }
    static int sceneCountInBuildSettings() { return static_cast<int>(Current().buildList().size()); }

  private:
    static Engine& Current() { return *Engine::Current(); }
};

}  // namespace ks
