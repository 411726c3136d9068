// The buy prompt answers only for the screen that asked it: the back key over it is its cancel, and
// leaving that screen any other way closes it, so its OK can never buy something else.
#include <gtest/gtest.h>

#include "content/MenuScene.h"
#include "engine/input/InputModule.h"
#include "kit/CurrencyStore.h"
#include "state/Keys.h"
#include "support/GameFixture.h"

namespace {

using namespace ks;
using State = MenuManager::State;

class Prompt : public test::GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        MenuManager::FirstOpen = false;
        input = &engine.AddModule<InputModule>();
        content::RegisterMenuScene(engine);
    }
    void BackKey() {
        input->PressKey(KeyCode::Escape);
        engine.Step(kFrame);
        input->ReleaseKey(KeyCode::Escape);
        engine.Step(kFrame);
    }
    InputModule* input = nullptr;
};

TEST_F(Prompt, TheBackKeyOverAPaintPromptCancelsItSoOkCannotBuyTheBike) {
    keys::Set(keys::Currency, 100000);
    MenuManager& m = OpenMenu();
    m.VehicleSelect();
    m.NextArrow();  // a bike not owned yet
    const std::string bike = m.menuVehicles[1].name;
    ASSERT_FALSE(m.menuVehicles[1].unlocked);
    m.Customize();
    m.SelectColor(6);
    m.Buy();
    ASSERT_TRUE(Shown(m.promptPanel));

    BackKey();
    EXPECT_FALSE(Shown(m.promptPanel));
    EXPECT_EQ(m.state, State::Customize);  // the key went to the prompt, not the screen under it
    EXPECT_EQ(m.selectedColorID, -1);      // cancelled as its cancel does

    // A press on where OK was reaches nothing now; the prompt's own button is out of the way too.
    EXPECT_FALSE(Shown(m.accept));
    EXPECT_EQ(kit::CurrencyStore::balance, 100000);
    EXPECT_FALSE(PlayerPrefs::HasKey(bike));
    EXPECT_FALSE(PlayerPrefs::HasKey(keys::BodyColor(m.bodyColors[6].ID, bike)));

    BackKey();  // with no prompt open, the key steps back again
    EXPECT_EQ(m.state, State::VehicleSelect);
}

TEST_F(Prompt, LeavingTheScreenThatAskedClosesThePrompt) {
    keys::Set(keys::Currency, 100000);
    MenuManager& m = OpenMenu();
    m.VehicleSelect();
    m.NextArrow();
    m.Buy();
    ASSERT_TRUE(Shown(m.promptPanel));
    m.Customize();  // a state change from code, as a reward callback might make
    EXPECT_FALSE(Shown(m.promptPanel));
    EXPECT_EQ(m.state, State::Customize);
    EXPECT_EQ(kit::CurrencyStore::balance, 100000);

    // The prompt's own accept still leads back a step: that state change is its own.
    m.SelectColor(6);
    m.Buy();
    m.accept->onClick.Invoke();
    EXPECT_FALSE(Shown(m.promptPanel));
    EXPECT_EQ(m.state, State::VehicleSelect);
    EXPECT_LT(kit::CurrencyStore::balance, 100000);
    EXPECT_EQ(PlayerPrefs::GetInt(keys::CurrentBodyColor(m.menuVehicles[1].name), -1), 6);
}

}  // namespace
