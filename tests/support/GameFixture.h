// The set-up the game's scene tests share: a headless engine over an in-memory preference store,
// with the statics an earlier test may have left changed put back, and the steps a test takes
// through the scenes (open one, step frames, find an object, press a button). Each test registers
// the scenes it needs.
#pragma once

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "engine/audio/AudioListener.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "kit/CurrencyStore.h"
#include "menu/MenuManager.h"
#include "scenes/SceneNames.h"
#include "sdk/analytics/Analytics.h"

namespace ks::test {

class GameFixture : public ::testing::Test {
  protected:
    static constexpr double kFrame = 1.0 / 60.0;

    void SetUp() override {
        Log::Init({.console = false});
        PlayerPrefs::Use(&store);
        analytics::Analytics::ClearForTests();
        kit::CurrencyStore::balance = 0;
    }
    void TearDown() override {
        PlayerPrefs::Use(nullptr);
        Time::timeScale = 1.0f;
        AudioListener::pause = false;
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) engine.Step(kFrame);
    }
    // Loads a scene and runs two frames: it is built at the end of the first and starts in the second.
    void OpenScene(const std::string& scene) {
        engine.LoadScene(scene);
        Frames(2);
    }
    // Steps until `scene` is active (a few frames at most), then runs its first frame; false if it
    // did not open. For scenes reached through a loading sequence.
    bool Reach(const std::string& scene) {
        for (int i = 0; i < 6 && engine.activeScene().name() != scene; ++i) engine.Step(kFrame);
        engine.Step(kFrame);
        return engine.activeScene().name() == scene;
    }
    // The garage menu, opened so that its controller's creation and start have both run.
    MenuManager& OpenMenu() {
        OpenScene(scenes::MainMenu);
        EXPECT_TRUE(MenuManager::Instance);
        return *MenuManager::Instance;
    }

    // An object of the active scene by path; a missing one fails the test rather than the program.
    GameObject& Find(const std::string& path) {
        GameObject* g = engine.activeScene().Find(path);
        if (!g) throw std::runtime_error("the active scene has no " + path);
        return *g;
    }
    // Presses an object's button as a click does: its listeners run.
    static void Press(GameObject& g) {
        Button* button = g.GetComponent<Button>();
        if (!button) throw std::runtime_error(g.name() + " has no button");
        button->onClick.Invoke();
    }
    static bool Shown(const Ref<GameObject>& g) { return g && g->activeInHierarchy(); }
    static bool Shown(const Ref<Button>& b) { return b && b->gameObject().activeInHierarchy(); }

    MemoryPrefs store;
    Engine engine;
};

}  // namespace ks::test
