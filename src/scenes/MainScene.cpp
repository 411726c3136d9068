#include "scenes/MainScene.h"

#include "engine/core/SceneManager.h"
#include "engine/platform/Application.h"

using namespace ks;

void MainScene::Awake() {
    // The one place the game sets it: phones default to 30 fps, which makes a race feel sluggish.
    Application::targetFrameRate = 300;
}

void MainScene::LoadScene() {
    SceneManager::LoadScene(1);
}
