// The settings panel in the real menu scene: what a fresh install and a stored choice show, what a
// damaged store is clamped to, each control storing at once, and the sound manager's switches.
#include <gtest/gtest.h>

#include <cmath>

#include "audio/soundsManager.h"
#include "content/MenuScene.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/QualitySettings.h"
#include "state/Keys.h"
#include "support/GameFixture.h"

namespace {

using namespace ks;

// Opens the menu scene over chosen stored preferences, or none, and checks the places a setting
// can live: the control on the panel, the stored key and the engine state it drives. Stored values
// have to be set before OpenMenu, since the menu reads them as it opens; the controls are then
// driven through their own click and set calls, with no frame stepped in between. The quality
// level is static and outlives a test, so it is put to kStartLevel both before and after each one.
class Settings : public test::GameFixture {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        MenuManager::FirstOpen = false;
        QualitySettings::SetQualityLevel(kStartLevel);
        content::RegisterMenuScene(engine);
    }
    void TearDown() override {
        QualitySettings::SetQualityLevel(kStartLevel);
        GameFixture::TearDown();
    }
    // Must not be 0, the drop-down's first entry: on a fresh install, moving the drop-down from 0
    // to 2 is the change that gets the level stored.
    static constexpr int kStartLevel = 2;
};

TEST_F(Settings, AFreshInstallShowsFullVolumeNoSteeringAndStoresOnlyTheLevelInUse) {
    MenuManager& m = OpenMenu();
    EXPECT_FLOAT_EQ(m.masterVolume->value(), 1.0f);
    EXPECT_EQ(m.volumeText->text, "100%");
    EXPECT_FALSE(m.mobileTouchSteer->isOn());
    EXPECT_FALSE(m.mobileTiltSteer->isOn());
    EXPECT_FALSE(m.mobileAutoAcceleration->isOn());
    EXPECT_TRUE(m.steeringAssist->isOn()) << "a newcomer rides with the assist";
    EXPECT_EQ(m.playerName->text(), "");
    // The drop-down was built on its first entry, not the level in use, so that level is stored.
    EXPECT_EQ(m.graphicLevel->value(), kStartLevel);
    EXPECT_EQ(keys::Get(keys::GraphicLevel), kStartLevel);
    // Opening the menu must not store defaults, or a shown default could no longer be told from a
    // player's choice. The names are listed because the keys hold values of different types.
    for (const auto* key : {keys::MasterVolume.name, keys::PlayerName.name, keys::MobileControlType.name,
                            keys::AutoAcceleration.name, keys::SteeringAssist.name})
        EXPECT_FALSE(PlayerPrefs::HasKey(key)) << key;
}

TEST_F(Settings, StoredChoicesAreShownAndAppliedWithoutBeingWrittenBack) {
    keys::Set(keys::MasterVolume, 0.4f);
    // Level 1 differs from the starting 2, so the check on QualitySettings fails if the level is
    // shown but not applied.
    keys::Set(keys::GraphicLevel, 1);
    keys::Set(keys::PlayerName, "Valentino");
    keys::Set(keys::MobileControlType, "Tilt");
    keys::Set(keys::AutoAcceleration, "True");
    keys::Set(keys::SteeringAssist, "False");
    MenuManager& m = OpenMenu();
    EXPECT_FLOAT_EQ(m.masterVolume->value(), 0.4f);
    EXPECT_EQ(m.volumeText->text, "40%");
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 1);
    EXPECT_EQ(m.graphicLevel->value(), 1);
    EXPECT_EQ(keys::Get(keys::GraphicLevel), 1);
    EXPECT_EQ(m.playerName->text(), "Valentino");
    EXPECT_TRUE(m.mobileTiltSteer->isOn());
    EXPECT_FALSE(m.mobileTouchSteer->isOn());
    EXPECT_TRUE(m.mobileAutoAcceleration->isOn());
    EXPECT_FALSE(m.steeringAssist->isOn());
    EXPECT_EQ(keys::Get(keys::MobileControlType), "Tilt");
}

TEST_F(Settings, ADamagedVolumeIsShownAndAppliedWithinZeroToOne) {
    // The infinities clamp like other numbers too large or too small. NaN needs its own answer, as
    // an ordering comparison with it is false, and full volume is the one expected here.
    const struct {
        float stored, shown;
    } cases[] = {{-0.5f, 0.0f}, {3.0f, 1.0f}, {NAN, 1.0f}, {INFINITY, 1.0f}, {-INFINITY, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stored);
        keys::Set(keys::MasterVolume, c.stored);
        MenuManager& m = OpenMenu();
        EXPECT_FLOAT_EQ(m.masterVolume->value(), c.shown);
        EXPECT_FLOAT_EQ(AudioListener::volume, c.shown);  // the kit's player applied it at its start
    }
}

TEST_F(Settings, AStoredLevelThatIsNotOneOfOursKeepsTheLevelInUse) {
    // The count is the first index past the last level, so it catches a bound check that is off by
    // one. The menu replaces the bad value with 2, which is why the key is written again in each
    // pass.
    for (int stored : {9, -1, QualitySettings::count()}) {
        SCOPED_TRACE(stored);
        keys::Set(keys::GraphicLevel, stored);
        MenuManager& m = OpenMenu();
        EXPECT_EQ(QualitySettings::GetQualityLevel(), kStartLevel);
        EXPECT_EQ(keys::Get(keys::GraphicLevel), kStartLevel);
        EXPECT_EQ(m.graphicLevel->value(), kStartLevel);
        EXPECT_TRUE(Log::Contains("Graphics level " + std::to_string(stored) + " is not one of the"));
    }
}

TEST_F(Settings, EachControlStoresItsChangeAtOnce) {
    MenuManager& m = OpenMenu();
    m.Settings();
    m.masterVolume->SetValue(0.25f);
    EXPECT_FLOAT_EQ(keys::Get(keys::MasterVolume), 0.25f);
    EXPECT_FLOAT_EQ(AudioListener::volume, 0.25f);  // the kit's volume, re-applied at once
    EXPECT_EQ(m.volumeText->text, "25%");

    m.graphicLevel->SetValue(0);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 0);
    EXPECT_EQ(keys::Get(keys::GraphicLevel), 0);

    // The name is stored when editing ends, not at each letter.
    m.playerName->ActivateInputField();
    m.playerName->SetText("Rossi");
    EXPECT_FALSE(keys::Has(keys::PlayerName));
    // Leaving the field ends the edit, and that is the point where the text is stored.
    m.playerName->DeactivateInputField();
    EXPECT_EQ(keys::Get(keys::PlayerName), "Rossi");

    // Auto acceleration starts off and the assist further down starts on, so the same two clicks
    // store True then False here, and False then True there.
    m.mobileAutoAcceleration->OnPointerClick({});
    EXPECT_EQ(keys::Get(keys::AutoAcceleration), "True");
    m.mobileAutoAcceleration->OnPointerClick({});
    EXPECT_EQ(keys::Get(keys::AutoAcceleration), "False");

    m.steeringAssist->OnPointerClick({});
    EXPECT_EQ(keys::Get(keys::SteeringAssist), "False");
    m.steeringAssist->OnPointerClick({});
    EXPECT_EQ(keys::Get(keys::SteeringAssist), "True");
}

TEST_F(Settings, TheSteeringTogglesAreATwoWayChoiceThatTheNextMenuShows) {
    MenuManager& m = OpenMenu();
    m.Settings();
    m.mobileTiltSteer->OnPointerClick({});
    EXPECT_EQ(keys::Get(keys::MobileControlType), "Tilt");
    EXPECT_TRUE(m.mobileTiltSteer->isOn());
    EXPECT_FALSE(m.mobileTouchSteer->isOn());
    m.mobileTiltSteer->OnPointerClick({});  // the chosen one stays chosen
    EXPECT_TRUE(m.mobileTiltSteer->isOn());
    EXPECT_EQ(keys::Get(keys::MobileControlType), "Tilt");

    MenuManager& again = OpenMenu();
    EXPECT_TRUE(again.mobileTiltSteer->isOn());
    EXPECT_FALSE(again.mobileTouchSteer->isOn());
    again.Settings();
    again.mobileTouchSteer->OnPointerClick({});
    EXPECT_EQ(keys::Get(keys::MobileControlType), "Touch");
    EXPECT_FALSE(again.mobileTiltSteer->isOn());
}

TEST_F(Settings, TheSoundSwitchesDriveTheSoundManagerAndShowWhatItDoesAcrossVisits) {
    MenuManager& m = OpenMenu();
    m.Settings();
    ASSERT_TRUE(soundsManager::instance);
    // Both pointers are used again after the second OpenMenu, which works because the manager and
    // its objects outlive the menu scene.
    auto* music = soundsManager::instance->mainMenu->GetComponent<AudioSource>();
    auto* ears = soundsManager::instance->maincamera->GetComponent<AudioListener>();
    EXPECT_TRUE(m.soundSwitch->isOn());
    EXPECT_TRUE(m.musicSwitch->isOn());

    m.musicSwitch->OnPointerClick({});
    EXPECT_FLOAT_EQ(music->volume, 0.0f);
    EXPECT_TRUE(ears->enabled());
    // Music goes back on first, so that the silence checked below can only come from the sound
    // switch.
    m.musicSwitch->OnPointerClick({});
    m.soundSwitch->OnPointerClick({});
    EXPECT_FALSE(ears->enabled());
    EXPECT_FLOAT_EQ(music->volume, 0.0f);
    EXPECT_FALSE(m.musicSwitch->isOn());  // sound off silences the music too

    MenuManager& again = OpenMenu();  // the manager lives on; nothing of it is stored
    EXPECT_FALSE(again.soundSwitch->isOn());
    EXPECT_FALSE(again.musicSwitch->isOn());
    again.Settings();
    // Turning the sound on brings the music back to 1 without a click on its own switch.
    again.soundSwitch->OnPointerClick({});
    EXPECT_TRUE(ears->enabled());
    EXPECT_TRUE(again.musicSwitch->isOn());
    EXPECT_FLOAT_EQ(music->volume, 1.0f);
}

}  // namespace
