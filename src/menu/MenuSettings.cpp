// The settings panel: master volume, graphics quality, the player's name, touch or tilt steering
// and automatic acceleration, loaded when the menu is created and stored at each change; and the
// sound manager's sound and music switches beside the volume, so every sound setting is in one place.
#include <cmath>
#include <string>

#include "audio/soundsManager.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/render/QualitySettings.h"
#include "kit/SoundPlayer.h"
#include "kit/race/RaceSettings.h"
#include "menu/MenuHelpers.h"
#include "menu/MenuManager.h"
#include "state/Keys.h"

using namespace ks;
using namespace menu;

namespace {

// A hand-edited or damaged store may hold any float; the slider and the listener take 0..1.
float Volume01(float stored) {
    if (std::isnan(stored)) return keys::MasterVolume.defaultValue;
    return std::fmin(std::fmax(stored, 0.0f), 1.0f);
}

std::string Percent(float volume) {
    return std::to_string(static_cast<int>(std::lround(Volume01(volume) * 100.0f))) + "%";
}

}  // namespace

// ---------------------------------------------------------------- loading and listeners

void MenuManager::LoadSettings() {
    // No listener is attached yet, so showing the stored values stores nothing back.
    if (masterVolume) {
        const float stored = keys::Has(keys::MasterVolume) ? keys::Get(keys::MasterVolume) : 1.0f;
        masterVolume->SetValueWithoutNotify(Volume01(stored));
        if (volumeText) volumeText->text = Percent(masterVolume->value());
    }
    if (keys::Has(keys::GraphicLevel)) SetGraphicsQuality(keys::Get(keys::GraphicLevel));
    // However the field was built, it takes no longer a name than a race shows.
    if (playerName &&
        (playerName->characterLimit <= 0 || playerName->characterLimit > kit::kMaxPlayerNameLength))
        playerName->characterLimit = kit::kMaxPlayerNameLength;
    if (keys::Has(keys::PlayerName) && playerName)
        playerName->SetTextWithoutNotify(keys::Get(keys::PlayerName));
    if (mobileAutoAcceleration)
        mobileAutoAcceleration->SetIsOnWithoutNotify(keys::Get(keys::AutoAcceleration) == "True");
    const std::string steering = keys::Get(keys::MobileControlType);
    if (mobileTouchSteer) mobileTouchSteer->SetIsOnWithoutNotify(steering == "Touch");
    if (mobileTiltSteer) mobileTiltSteer->SetIsOnWithoutNotify(steering == "Tilt");
}

void MenuManager::AttachSettingsListeners() {
    const Ref<MenuManager> self = this;
    if (masterVolume)
        masterVolume->onValueChanged.AddListener([self](float) {
            if (self) self->SetMasterVolFromSlider();
        });
    if (playerName)
        playerName->onEndEdit.AddListener([self](const std::string&) {
            if (self) self->SetPlayerNameFromInputField();
        });
    if (graphicLevel) {
        graphicLevel->onValueChanged.AddListener([self](int) {
            if (self) self->GetGrahicLevelFromDropdown();
        });
        // Fires the listener when the shown level is not the one in use, so the store holds that one.
        graphicLevel->SetValue(QualitySettings::GetQualityLevel());
    }
    if (mobileAutoAcceleration)
        mobileAutoAcceleration->onValueChanged.AddListener([self](bool) {
            if (self) self->ToggleAutoAccel();
        });
}

// ---------------------------------------------------------------- the controls' handlers

void MenuManager::SetGraphicsQuality(std::int32_t level) {
    // The engine clamps too, but a level that is not one of ours must not be stored as if it were.
    if (level < 0 || level >= QualitySettings::count()) {
        const int inUse = QualitySettings::GetQualityLevel();
        Log::Error("Graphics level {} is not one of the {} levels; keeping {}.", level,
                   QualitySettings::count(), QualitySettings::level(inUse).name);
        level = inUse;
    }
    QualitySettings::SetQualityLevel(level, applyExpensiveGraphicChanges);
    keys::Set(keys::GraphicLevel, level);
    if (graphicLevel) graphicLevel->SetValueWithoutNotify(level);
}

void MenuManager::GetGrahicLevelFromDropdown() {
    if (graphicLevel) SetGraphicsQuality(graphicLevel->value());
}

void MenuManager::SetMasterVolFromSlider() {
    if (!masterVolume) return;
    const float volume = Volume01(masterVolume->value());
    keys::Set(keys::MasterVolume, volume);
    if (volumeText) volumeText->text = Percent(volume);
    // Without a live player the stored volume is applied when the next one starts.
    if (kit::SoundPlayer::instance) kit::SoundPlayer::instance->ApplyVolume();
}

void MenuManager::SetPlayerNameFromInputField() {
    if (playerName) keys::Set(keys::PlayerName, playerName->text());
}

// Either toggle's change selects its own mode, so the pair is a two-way choice; the new states are
// set without notifying, so neither handler sets off the other.
void MenuManager::ToggleTouchControl(bool) {
    if (mobileTouchSteer) mobileTouchSteer->SetIsOnWithoutNotify(true);
    if (mobileTiltSteer) mobileTiltSteer->SetIsOnWithoutNotify(false);
    keys::Set(keys::MobileControlType, "Touch");
}

void MenuManager::ToggleTiltControl(bool) {
    if (mobileTouchSteer) mobileTouchSteer->SetIsOnWithoutNotify(false);
    if (mobileTiltSteer) mobileTiltSteer->SetIsOnWithoutNotify(true);
    keys::Set(keys::MobileControlType, "Tilt");
}

void MenuManager::ToggleAutoAccel() {
    if (mobileAutoAcceleration)
        keys::Set(keys::AutoAcceleration, mobileAutoAcceleration->isOn() ? "True" : "False");
}

// ---------------------------------------------------------------- the sound manager's switches

void MenuManager::ToggleSound(bool on) {
    if (soundsManager* sounds = soundsManager::instance.get()) {
        if (on)
            sounds->Soundcontrolon();
        else
            sounds->Soundcontroloff();
    }
    ShowSoundSwitches();
}

void MenuManager::ToggleMusic(bool on) {
    if (soundsManager* sounds = soundsManager::instance.get()) {
        if (on)
            sounds->Musiccontrolon();
        else
            sounds->Musiccontroloff();
    }
    ShowSoundSwitches();
}

void MenuManager::ShowSoundSwitches() {
    // Nothing of the manager is stored: the switches show what the live manager is doing now, which
    // the sound switch changes for the music too.
    const soundsManager* sounds = soundsManager::instance.get();
    if (soundSwitch) {
        const GameObject* ears = sounds ? sounds->maincamera.get() : nullptr;
        const AudioListener* listener = ears ? ears->GetComponent<AudioListener>() : nullptr;
        soundSwitch->SetIsOnWithoutNotify(!listener || listener->enabled());
    }
    if (musicSwitch) {
        const GameObject* music = sounds ? sounds->mainMenu.get() : nullptr;
        const AudioSource* source = music ? music->GetComponent<AudioSource>() : nullptr;
        musicSwitch->SetIsOnWithoutNotify(!source || source->volume > 0.0f);
    }
}
