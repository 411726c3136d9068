// The settings panel: master volume, graphics quality, the player's name, touch or tilt steering
// and automatic acceleration, loaded when the menu is created and stored at each change; the
// sound manager's sound and music switches beside the volume, so every sound setting is in one
// place; and the race keys, each action rebound by pressing its button and then the new key.
#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <optional>
#include <string>

#include <fmt/format.h>

#include "audio/soundsManager.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/render/QualitySettings.h"
#include "engine/ui/Motion.h"
#include "kit/SoundPlayer.h"
#include "kit/input/KeyBindings.h"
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

using kit::KeyBindings;
using kit::RaceAction;

// How the status line names each action, in RaceAction order.
constexpr std::array<const char*, KeyBindings::kActions> kActionLabels = {
    "Throttle", "Brake", "Steer left", "Steer right", "Reset", "Look back"};

std::optional<RaceAction> ActionAt(std::int32_t action) {
    if (action < 0 || action >= static_cast<std::int32_t>(KeyBindings::kActions)) return std::nullopt;
    return static_cast<RaceAction>(action);
}

const char* ActionLabel(RaceAction action) {
    return kActionLabels[static_cast<std::size_t>(action)];
}

// A key as the player reads it: "W", "Up", "Left Shift".
std::string KeyLabel(KeyCode key) {
    const std::string name = KeyCodeName(key);
    if (name.size() == 1)
        return std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(name[0]))));
    std::string label;
    for (std::size_t i = 0; i < name.size(); ++i) {
        if (i > 0 && std::isupper(static_cast<unsigned char>(name[i])) &&
            std::islower(static_cast<unsigned char>(name[i - 1])))
            label += ' ';
        label += name[i];
    }
    return label;
}

std::string KeysLabel(const KeyBindings::Keys& keys) {
    std::string label;
    for (KeyCode k : keys) {
        if (k == KeyCode::None) continue;
        if (!label.empty()) label += " / ";
        label += KeyLabel(k);
    }
    return label.empty() ? "No key" : label;
}

bool HasKey(const KeyBindings::Keys& keys, KeyCode key) {
    return std::ranges::find(keys, key) != keys.end();
}

bool NoKeys(const KeyBindings::Keys& keys) {
    return std::ranges::all_of(keys, [](KeyCode k) { return k == KeyCode::None; });
}

std::optional<RaceAction> OwnerOf(const KeyBindings& bindings, KeyCode key) {
    for (std::size_t a = 0; a < KeyBindings::kActions; ++a)
        if (HasKey(bindings.keys(static_cast<RaceAction>(a)), key)) return static_cast<RaceAction>(a);
    return std::nullopt;
}

// The key pressed this frame, Escape before any other; None when no key the game reads was.
KeyCode PressedKey() {
    if (Input::GetKeyDown(KeyCode::Escape)) return KeyCode::Escape;
    for (int k = static_cast<int>(KeyCode::None) + 1; k < static_cast<int>(KeyCode::Count); ++k)
        if (Input::GetKeyDown(static_cast<KeyCode>(k))) return static_cast<KeyCode>(k);
    return KeyCode::None;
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
    if (steeringAssist) steeringAssist->SetIsOnWithoutNotify(keys::Get(keys::SteeringAssist) != "False");
    Motion::reduced = keys::Get(keys::ReducedMotion) == 1;
    if (reducedMotion) reducedMotion->SetIsOnWithoutNotify(Motion::reduced);
    const std::string steering = keys::Get(keys::MobileControlType);
    if (mobileTouchSteer) mobileTouchSteer->SetIsOnWithoutNotify(steering == "Touch");
    if (mobileTiltSteer) mobileTiltSteer->SetIsOnWithoutNotify(steering == "Tilt");
    ShowKeyBindings();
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
    if (steeringAssist)
        steeringAssist->onValueChanged.AddListener([self](bool) {
            if (self) self->ToggleSteeringAssist();
        });
    if (reducedMotion)
        reducedMotion->onValueChanged.AddListener([self](bool) {
            if (self) self->ToggleReducedMotion();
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

// Stored either way once touched: from then on the player has chosen, on every level.
void MenuManager::ToggleSteeringAssist() {
    if (steeringAssist) keys::Set(keys::SteeringAssist, steeringAssist->isOn() ? "True" : "False");
}

void MenuManager::ToggleReducedMotion() {
    if (!reducedMotion) return;
    Motion::reduced = reducedMotion->isOn();
    keys::Set(keys::ReducedMotion, Motion::reduced ? 1 : 0);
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

// ---------------------------------------------------------------- the race keys

Button* MenuManager::BindButton(std::int32_t action) const {
    const std::array<const Ref<Button>*, KeyBindings::kActions> buttons = {
        &bindThrottle, &bindBrake, &bindSteerLeft, &bindSteerRight, &bindReset, &bindLookBack};
    const Ref<Button>* button = ActionAt(action) ? buttons[static_cast<std::size_t>(action)] : nullptr;
    return button ? button->get() : nullptr;
}

void MenuManager::ShowKeyBindings() {
    const KeyBindings bindings = KeyBindings::Load();
    for (std::int32_t a = 0; a < static_cast<std::int32_t>(KeyBindings::kActions); ++a) {
        Button* button = BindButton(a);
        Text* label = button ? button->gameObject().GetComponentInChildren<Text>(true) : nullptr;
        if (!label) continue;
        label->text =
            a == bindingAction_ ? "Press a key\xE2\x80\xA6" : KeysLabel(bindings.keys(*ActionAt(a)));
    }
}

void MenuManager::BindKey(std::int32_t action) {
    ButtonSFX();
    const std::optional<RaceAction> chosen = ActionAt(action);
    if (!chosen) {
        Log::Error("There is no race action {} to bind a key to.", action);
        return;
    }
    if (bindingAction_ == action) {
        // Pressed again while it waits: the player changed their mind.
        bindingAction_ = -1;
        if (controlsStatus) controlsStatus->text.clear();
    } else {
        bindingAction_ = action;
        if (controlsStatus)
            controlsStatus->text = fmt::format("Press a key for {}. Escape cancels.", ActionLabel(*chosen));
    }
    ShowKeyBindings();
}

bool MenuManager::CaptureKey() {
    const std::optional<RaceAction> action = ActionAt(bindingAction_);
    if (!action) return false;
    if (state != State::Settings) {
        // The panel was left while a control waited: nothing is bound.
        bindingAction_ = -1;
        if (controlsStatus) controlsStatus->text.clear();
        ShowKeyBindings();
        return false;
    }
    const KeyCode key = PressedKey();
    if (key == KeyCode::None) return true;
    if (KeyBindings::Reserved(key) && key != KeyCode::Escape) {
        // Still waiting: the next key may be one the race can have.
        if (controlsStatus)
            controlsStatus->text = fmt::format("{} is the game's own key. Choose another.", KeyLabel(key));
        return true;
    }

    KeyBindings bindings = KeyBindings::Load();
    const KeyBindings::Keys before = bindings.keys(*action);
    std::string status;
    if (key == KeyCode::Escape) {
        status = fmt::format("{} keeps {}.", ActionLabel(*action), KeysLabel(before));
    } else if (HasKey(before, key)) {
        status = fmt::format("{} is already on {}.", ActionLabel(*action), KeyLabel(key));
    } else {
        const std::optional<RaceAction> from = OwnerOf(bindings, key);
        bindings.Bind(*action, 0, key);
        status = fmt::format("{}: {}.", ActionLabel(*action), KeysLabel(bindings.keys(*action)));
        if (from && NoKeys(bindings.keys(*from)) && before[0] != KeyCode::None) {
            // The key was the other action's only one: it takes the key it replaced, so every
            // action keeps a key.
            bindings.Bind(*from, 0, before[0]);
            status += fmt::format(" {} moves to {}.", ActionLabel(*from), KeyLabel(before[0]));
        } else if (from) {
            status += fmt::format(" {} no longer has {}.", ActionLabel(*from), KeyLabel(key));
        }
        bindings.Save();
    }
    bindingAction_ = -1;
    if (controlsStatus) controlsStatus->text = status;
    ShowKeyBindings();
    return true;
}

void MenuManager::ResetControls() {
    ButtonSFX();
    bindingAction_ = -1;
    KeyBindings::Defaults().Save();
    if (controlsStatus) controlsStatus->text = "Every race key is back to its default.";
    ShowKeyBindings();
}
