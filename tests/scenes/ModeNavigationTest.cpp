// The way between the garage menu and level selection, in the real scenes: the mode buttons, the
// back button and the request that makes the menu reopen on the mode selection panel.
#include <gtest/gtest.h>

#include <string>

#include "content/LevelSelectionScene.h"
#include "content/MenuScene.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/prefs/PlayerPrefs.h"
#include "menu/MenuManager.h"
#include "scenes/BackButton.h"
#include "scenes/LevelManager.h"
#include "scenes/SceneNames.h"
#include "sdk/analytics/Analytics.h"
#include "state/Keys.h"
#include "state/save_data.h"

namespace {

using namespace ks;

constexpr double kFrame = 1.0 / 60.0;

class ModeNavigation : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::Init({.console = false});
        PlayerPrefs::Use(&store);
        analytics::Analytics::ClearForTests();
        MenuManager::FirstOpen = false;
        content::RegisterMenuScene(engine);
        content::RegisterLevelSelectionScene(engine);
    }
    void TearDown() override { PlayerPrefs::Use(nullptr); }

    // Loads a scene and runs its first frame; false if it did not open within a few frames.
    bool Reach(const char* scene) {
        for (int i = 0; i < 6 && engine.activeScene().name() != scene; ++i) engine.Step(kFrame);
        engine.Step(kFrame);
        return engine.activeScene().name() == scene;
    }
    MenuManager& OpenMenu() {
        engine.LoadScene(scenes::MainMenu);
        EXPECT_TRUE(Reach(scenes::MainMenu));
        return *MenuManager::Instance;
    }
    GameObject& Find(const std::string& path) {
        GameObject* g = engine.activeScene().Find(path);
        EXPECT_NE(g, nullptr) << path;
        return *g;
    }

    MemoryPrefs store;
    Engine engine;
};

TEST_F(ModeNavigation, EachModeButtonStoresItsModeAndOpensItsLevelPanel) {
    const char* values[] = {"Grass_Mode", "Snow_Mode", "City_Mode"};
    keys::Set(keys::Mode02, 1);
    keys::Set(keys::Mode03, 1);
    for (int mode = 0; mode < 3; ++mode) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        MenuManager& menu = OpenMenu();
        menu.TrackSelect();
        ASSERT_TRUE(menu.Modes[mode]->IsInteractable());
        menu.Modes[mode]->onClick.Invoke();

        EXPECT_EQ(save_data::Instance.mode(), mode);
        EXPECT_TRUE(menu.loadingPanel->activeInHierarchy());
        EXPECT_TRUE(analytics::Analytics::Logged("Mode Selection", "Home", values[mode]));
        ASSERT_TRUE(Reach(scenes::LevelSelection));
        ASSERT_TRUE(LevelManager::instance);
        EXPECT_TRUE(LevelManager::instance->modelevels[mode]->activeInHierarchy());
    }
}

TEST_F(ModeNavigation, BackReopensTheMenuOnModeSelectionAndOnlyThen) {
    save_data::Instance.ModeSelectionOn(1);  // left over from an earlier back press
    engine.LoadScene(scenes::LevelSelection);
    ASSERT_TRUE(Reach(scenes::LevelSelection));
    EXPECT_EQ(save_data::Instance.ModeSelectionOn(), 0);

    GameObject& back = Find("Canvas/Back");
    back.GetComponent<Button>()->onClick.Invoke();
    // Stored as soon as the load starts, before the menu is there.
    EXPECT_EQ(save_data::Instance.ModeSelectionOn(), 1);
    EXPECT_TRUE(Find("Canvas/loading").activeInHierarchy());
    EXPECT_TRUE(back.GetComponent<BackButton>()->operation);
    ASSERT_TRUE(Reach(scenes::MainMenu));
    ASSERT_TRUE(MenuManager::Instance);
    EXPECT_TRUE(MenuManager::Instance->ModeSelection->activeInHierarchy());

    // Level selection again, then the menu opened some other way (the play scene's menu button).
    engine.LoadScene(scenes::LevelSelection);
    ASSERT_TRUE(Reach(scenes::LevelSelection));
    engine.LoadScene(scenes::MainMenu);
    ASSERT_TRUE(Reach(scenes::MainMenu));
    EXPECT_FALSE(MenuManager::Instance->ModeSelection->activeInHierarchy());
    EXPECT_TRUE(MenuManager::Instance->mainPanel->activeInHierarchy());
}

}  // namespace
