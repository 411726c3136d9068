// The way between the garage menu and level selection, in the real scenes: the mode buttons, the
// back button and the request that makes the menu reopen on the mode selection panel.
#include <gtest/gtest.h>

#include <string>

#include "content/LevelSelectionScene.h"
#include "content/MenuScene.h"
#include "scenes/BackButton.h"
#include "scenes/LevelManager.h"
#include "sdk/analytics/Analytics.h"
#include "state/Keys.h"
#include "state/save_data.h"
#include "support/GameFixture.h"

namespace {

using namespace ks;

class ModeNavigation : public test::GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        MenuManager::FirstOpen = false;
        content::RegisterMenuScene(engine);
        content::RegisterLevelSelectionScene(engine);
    }
};

TEST_F(ModeNavigation, EachModeButtonStoresItsModeAndOpensItsLevelPanel) {
    const char* values[] = {"Grass_Mode", "Snow_Mode", "City_Mode"};
    keys::Set(keys::Mode02, 1);
    keys::Set(keys::Mode03, 1);
    for (int mode = 0; mode < 3; ++mode) {
        SCOPED_TRACE("mode " + std::to_string(mode));
        engine.LoadScene(scenes::MainMenu);
        EXPECT_TRUE(Reach(scenes::MainMenu));
        MenuManager& menu = *MenuManager::Instance;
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
    Press(back);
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
