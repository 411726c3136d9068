// The race keys in the settings panel: a button pressed waits for the next key, which is bound and
// stored at once; Escape cancels without leaving the panel, the game's own keys are refused, a key
// taken from another action never leaves that action without one, and the defaults come back.
#include <gtest/gtest.h>

#include "content/MenuScene.h"
#include "engine/input/InputModule.h"
#include "kit/input/KeyBindings.h"
#include "support/GameFixture.h"

namespace {

using namespace ks;
using kit::KeyBindings;
using kit::RaceAction;
using State = MenuManager::State;

class ControlsPanel : public test::GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        MenuManager::FirstOpen = false;
        input = &engine.AddModule<InputModule>();
        content::RegisterMenuScene(engine);
    }
    MenuManager& OpenControls() {
        MenuManager& m = OpenMenu();
        m.Settings();
        return m;
    }
    void Key(KeyCode k) {
        input->PressKey(k);
        engine.Step(kFrame);
        input->ReleaseKey(k);
        engine.Step(kFrame);
    }
    static std::string Label(const Ref<Button>& b) {
        return b->gameObject().GetComponentInChildren<Text>(true)->text;
    }
    static KeyBindings::Keys Stored(RaceAction a) { return KeyBindings::Load().keys(a); }
    static constexpr std::int32_t Index(RaceAction a) { return static_cast<std::int32_t>(a); }

    InputModule* input = nullptr;
};

TEST_F(ControlsPanel, TheNextKeyBindsTheWaitingActionAndIsStoredAtOnce) {
    MenuManager& m = OpenControls();
    EXPECT_EQ(Label(m.bindThrottle), "W / Up");
    EXPECT_EQ(Label(m.bindBrake), "S / Down / Space");

    m.BindKey(Index(RaceAction::Throttle));
    EXPECT_TRUE(m.WaitingForKey());
    Key(KeyCode::T);
    EXPECT_FALSE(m.WaitingForKey());
    EXPECT_EQ(Label(m.bindThrottle), "T / Up");
    EXPECT_EQ(PlayerPrefs::GetString("KeyBindingThrottle"), "t Up");
    EXPECT_EQ(Stored(RaceAction::Throttle), (KeyBindings::Keys{KeyCode::T, KeyCode::UpArrow, KeyCode::None}));

    // The next menu shows what was stored.
    MenuManager& again = OpenControls();
    EXPECT_EQ(Label(again.bindThrottle), "T / Up");
}

TEST_F(ControlsPanel, EscapeCancelsTheWaitAndTheGamesOwnKeysAreRefused) {
    MenuManager& m = OpenControls();
    m.BindKey(Index(RaceAction::Brake));
    Key(KeyCode::F12);
    EXPECT_TRUE(m.WaitingForKey()) << "a refused key leaves the button waiting for another";
    EXPECT_EQ(m.controlsStatus->text, "F12 is the game's own key. Choose another.");
    Key(KeyCode::Escape);
    EXPECT_FALSE(m.WaitingForKey());
    EXPECT_EQ(m.state, State::Settings) << "the Escape that cancels is not also the back key";
    EXPECT_EQ(Label(m.bindBrake), "S / Down / Space");
    EXPECT_FALSE(PlayerPrefs::HasKey("KeyBindingBrake"));

    // Pressed again while waiting, or the panel left: nothing is bound.
    m.BindKey(Index(RaceAction::Brake));
    m.BindKey(Index(RaceAction::Brake));
    EXPECT_FALSE(m.WaitingForKey());
    m.BindKey(Index(RaceAction::Brake));
    m.Settings();
    Key(KeyCode::B);
    EXPECT_FALSE(m.WaitingForKey());
    EXPECT_FALSE(PlayerPrefs::HasKey("KeyBindingBrake"));
}

TEST_F(ControlsPanel, AKeyTakenFromAnotherActionNeverLeavesItWithoutOne) {
    MenuManager& m = OpenControls();
    // S is one of brake's three keys: it moves, and brake keeps the others.
    m.BindKey(Index(RaceAction::Throttle));
    Key(KeyCode::S);
    EXPECT_EQ(Stored(RaceAction::Throttle)[0], KeyCode::S);
    EXPECT_EQ(Label(m.bindBrake), "Down / Space");
    // R is reset's only key: reset takes the key it replaced.
    m.BindKey(Index(RaceAction::Throttle));
    Key(KeyCode::R);
    EXPECT_EQ(Label(m.bindThrottle), "R / Up");
    EXPECT_EQ(Label(m.bindReset), "S");
    EXPECT_EQ(m.controlsStatus->text, "Throttle: R / Up. Reset moves to S.");
    // A key the action already has changes nothing.
    m.BindKey(Index(RaceAction::Throttle));
    Key(KeyCode::UpArrow);
    EXPECT_EQ(Label(m.bindThrottle), "R / Up");

    // Look-back has its row too, and goes back with the others.
    m.BindKey(Index(RaceAction::LookBack));
    Key(KeyCode::V);
    EXPECT_EQ(Label(m.bindLookBack), "V");
    EXPECT_EQ(PlayerPrefs::GetString("KeyBindingLookBack"), "v");

    m.ResetControls();
    EXPECT_EQ(Label(m.bindLookBack), "C");
    for (std::size_t a = 0; a < KeyBindings::kActions; ++a)
        EXPECT_EQ(Stored(RaceAction(a)), KeyBindings::Defaults().keys(RaceAction(a))) << a;
    EXPECT_EQ(Label(m.bindThrottle), "W / Up");
    EXPECT_EQ(Label(m.bindReset), "R");
}

}  // namespace
