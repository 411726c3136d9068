#include "content/SettingsPanels.h"

#include <functional>
#include <iterator>
#include <string>

#include "engine/ui/Widgets.h"
#include "engine/render/QualitySettings.h"
#include "kit/input/KeyBindings.h"
#include "kit/race/RaceSettings.h"
#include "menu/MenuManager.h"

namespace ks::content {
namespace {

constexpr float kMargin = Theme::safeMargin;
constexpr float kHeaderHeight = 112.0f;  // the menu's top bar
constexpr float kControl = Theme::minTouchTarget;
constexpr float kPad = 12.0f;
constexpr float kRowGap = 10.0f;
constexpr int kCaptionSize = Theme::captionSize;
constexpr glm::vec4 kBackdrop = Rgb(0x0B1426);  // the garage's walls

std::function<void()> Call(MenuManager& menu, void (MenuManager::*handler)()) {
    return [target = Ref<MenuManager>(&menu), handler] {
        if (target) (target.get()->*handler)();
    };
}

// Top-left placement inside a card, in units from its top-left corner (y down), as a layout reads.
Spot At(float x, float y, glm::vec2 size) {
    return {{0.0f, 1.0f}, size, {x, -y}};
}

// A small caption over a value, both inside one control-high strip between the steppers.
Text& ValueBox(GameObject& card, const std::string& name, const std::string& caption, float x, float y,
               float width) {
    GameObject& box = card.AddChild(name + "Box");
    const Spot spot = At(x, y, {width, kControl});
    box.AddComponent<RectTransform>().Place(spot.anchor, spot.size, spot.offset);
    MakeLabel(box, "Caption", caption, {{0.5f, 1.0f}, {width, 24.0f}, {0.0f, -2.0f}}, kCaptionSize, true,
              TextAnchor::MiddleCenter, Theme::secondary);
    return MakeLabel(box, name, "", {{0.5f, 0.0f}, {width, 36.0f}, {0.0f, 4.0f}}, Theme::bodySize, true,
                     TextAnchor::MiddleCenter, Theme::text);
}

// [–] value [+], the steps calling `adjust` with -1 and +1; the buttons are named after it.
Text& Stepper(GameObject& card, MenuManager& menu, const std::string& operation, const std::string& valueName,
              const std::string& caption, void (MenuManager::*adjust)(std::int32_t), float x, float y,
              float width) {
    const Ref<MenuManager> target = &menu;
    const auto step = [target, adjust](std::int32_t by) {
        return [target, adjust, by] {
            if (target) (target.get()->*adjust)(by);
        };
    };
    MakeButton(card, operation + "Down", "\xE2\x80\x93", At(x, y, {kControl, kControl}))
        .onClick.AddPersistentListener(step(-1));
    MakeButton(card, operation + "Up", "+", At(x + width - kControl, y, {kControl, kControl}))
        .onClick.AddPersistentListener(step(+1));
    return ValueBox(card, valueName, caption, x + kControl, y, width - 2.0f * kControl);
}

Text& Caption(GameObject& card, const std::string& name, const std::string& text, float x, float y,
              float width, TextAnchor alignment = TextAnchor::MiddleLeft) {
    return MakeLabel(card, name, text, At(x, y, {width, 24.0f}), 18, true, alignment, Theme::secondary);
}

// The race keys: a title with what the last key press did, then a button an action showing its
// keys, a caption over each, and the way back to the defaults at the end of that row.
void BuildControls(GameObject& controls, MenuManager& menu) {
    constexpr float kWidth = 960.0f;
    constexpr float kGap = 12.0f;
    constexpr float kResetWidth = 168.0f;
    constexpr float kTitleWidth = 160.0f;
    constexpr float kCaptionY = 36.0f;
    constexpr float kButtonY = kCaptionY + 30.0f;
    MakeLabel(controls, "ControlsTitle", "CONTROLS", At(0.0f, 0.0f, {kTitleWidth, 28.0f}), Theme::bodySize,
              true, TextAnchor::MiddleLeft, Theme::accent);
    menu.controlsStatus =
        &MakeLabel(controls, "controlsStatus", "Press an action's button, then its new key.",
                   At(kTitleWidth, 0.0f, {kWidth - kTitleWidth, 28.0f}), 18, false, TextAnchor::MiddleLeft,
                   Theme::secondary);
    Button& reset = MakeButton(controls, "resetControls", "Reset to defaults",
                               At(kWidth - kResetWidth, kButtonY, {kResetWidth, kControl}));
    if (Text* label = reset.gameObject().GetComponentInChildren<Text>(true)) label->fontSize = 20;
    reset.onClick.AddPersistentListener(Call(menu, &MenuManager::ResetControls));

    struct Action {
        kit::RaceAction action;
        const char* button;
        const char* caption;
        Ref<Button> MenuManager::*field;
    };
    const Action actions[] = {
        {kit::RaceAction::Throttle, "bindThrottle", "THROTTLE", &MenuManager::bindThrottle},
        {kit::RaceAction::Brake, "bindBrake", "BRAKE", &MenuManager::bindBrake},
        {kit::RaceAction::SteerLeft, "bindSteerLeft", "STEER LEFT", &MenuManager::bindSteerLeft},
        {kit::RaceAction::SteerRight, "bindSteerRight", "STEER RIGHT", &MenuManager::bindSteerRight},
        {kit::RaceAction::Reset, "bindReset", "RESET", &MenuManager::bindReset},
        {kit::RaceAction::LookBack, "bindLookBack", "LOOK BACK", &MenuManager::bindLookBack}};
    // Every action's button the same width, the reset button after them.
    const auto count = static_cast<float>(std::size(actions));
    const float column = (kWidth - kResetWidth - count * kGap) / count;
    const Ref<MenuManager> target = &menu;
    float x = 0.0f;
    for (const Action& a : actions) {
        Caption(controls, std::string(a.button) + "Caption", a.caption, x, kCaptionY, column);
        // The menu fills in the keys from the store.
        Button& bind = MakeButton(controls, a.button, "", At(x, kButtonY, {column, kControl}));
        if (Text* label = bind.gameObject().GetComponentInChildren<Text>(true)) label->fontSize = 20;
        bind.onClick.AddPersistentListener([target, action = static_cast<std::int32_t>(a.action)] {
            if (target) target->BindKey(action);
        });
        menu.*a.field = &bind;
        x += column + kGap;
    }
}

}  // namespace

void AddMenuTracks(MenuManager& menu, const TrackCatalogue& catalogue) {
    for (const TrackEntry& e : catalogue.tracks) {
        MenuTrack t;
        t.name = e.name;
        t.trackLength = e.trackLength;
        t.sceneName = e.sceneName;
        t.raceType = e.raceType;
        t.aiDifficulty = e.aiDifficulty;
        t.laps = e.laps;
        t.aiCount = e.aiCount;
        t.price = e.price;
        t.unlocked = e.unlocked;
        menu.menuTracks.push_back(std::move(t));
    }
    menu.raceTypes = kit::kRaceTypeCount;
    menu.maxOpponents = kit::kMaxOpponents;
}

void BuildRaceOptionsCard(GameObject& vehicleSelectPanel, MenuManager& menu) {
    // Four rows under the header, right of the turntable and above the advert offer.
    constexpr float kWidth = 496.0f;
    constexpr float kInner = kWidth - 2.0f * kPad;
    constexpr float kHalf = (kInner - kPad) * 0.5f;
    constexpr float kHeight = 2.0f * kPad + 4.0f * kControl + 3.0f * kRowGap;
    GameObject& card =
        MakePanel(vehicleSelectPanel, "raceOptions",
                  {{1.0f, 1.0f}, {kWidth, kHeight}, {-kMargin, -(kHeaderHeight + kPad)}}, Theme::navy);
    const auto row = [](int i) { return kPad + static_cast<float>(i) * (kControl + kRowGap); };

    menu.trackName = &ValueBox(card, "trackName", "TRACK", kPad, row(0), kInner - kControl - kPad);
    MakeButton(card, "CycleTracks", "\xE2\x96\xB8",
               At(kWidth - kPad - kControl, row(0), {kControl, kControl}))
        .onClick.AddPersistentListener(Call(menu, &MenuManager::CycleTracks));
    menu.raceTypeText = &Stepper(card, menu, "AdjustRaceType", "raceTypeText", "RACE TYPE",
                                 &MenuManager::AdjustRaceType, kPad, row(1), kInner);
    menu.aiDifficultyText = &Stepper(card, menu, "AdjustAiDifficulty", "aiDifficultyText", "SKILL",
                                     &MenuManager::AdjustAiDifficulty, kPad, row(2), kHalf);
    menu.aiCountText = &Stepper(card, menu, "AdjustAiCount", "aiCountText", "RIVALS",
                                &MenuManager::AdjustAiCount, kPad + kHalf + kPad, row(2), kHalf);
    menu.lapsText =
        &Stepper(card, menu, "AdjustLaps", "lapsText", "LAPS", &MenuManager::AdjustLaps, kPad, row(3), kHalf);
    MakeButton(card, "Play", "RACE", At(kPad + kHalf + kPad, row(3), {kHalf, kControl}), true)
        .onClick.AddPersistentListener(Call(menu, &MenuManager::Play));
}

void BuildSettingsPanel(GameObject& settingsPanel, MenuManager& menu) {
    // Two columns of three rows, a caption over each control, and the race keys across the card
    // under them. The card is centred under the header.
    constexpr float kColumn = 460.0f;
    constexpr float kSide = 40.0f;
    constexpr float kWidth = 2.0f * kColumn + 3.0f * kSide;
    constexpr float kRow = 24.0f + 6.0f + kControl + 22.0f;
    constexpr float kTop = 20.0f;
    constexpr float kControlsTop = kTop + 32.0f + 3.0f * kRow;
    constexpr float kControlsHeight = 36.0f + 30.0f + kControl;
    constexpr float kHeight = kControlsTop + kControlsHeight + 24.0f;
    // Settings is a screen of its own: the garage's backdrop covers the showroom from the header
    // down, so no part of a tall bike shows around the card.
    GameObject& backdrop = MakeLayer(settingsPanel, "Backdrop");
    backdrop.GetComponent<RectTransform>()->sizeDelta = {0.0f, -kHeaderHeight};
    backdrop.GetComponent<RectTransform>()->anchoredPosition = {0.0f, -0.5f * kHeaderHeight};
    AddFill(backdrop, kBackdrop);
    const glm::vec4 solid{Theme::panel.r, Theme::panel.g, Theme::panel.b, 1.0f};
    GameObject& card =
        MakePanel(settingsPanel, "settingsCard", {{0.5f, 0.5f}, {kWidth, kHeight}, {0.0f, -56.0f}}, solid);
    const float left = kSide, right = 2.0f * kSide + kColumn;
    const auto captionY = [](int i) { return kTop + 32.0f + static_cast<float>(i) * kRow; };
    const auto controlY = [&](int i) { return captionY(i) + 30.0f; };
    const float half = (kColumn - 20.0f) * 0.5f;

    MakeLabel(card, "RiderTitle", "RIDER", At(left, kTop, {kColumn, 28.0f}), Theme::bodySize, true,
              TextAnchor::MiddleLeft, Theme::accent);
    MakeLabel(card, "SoundTitle", "PICTURE & SOUND", At(right, kTop, {kColumn, 28.0f}), Theme::bodySize, true,
              TextAnchor::MiddleLeft, Theme::accent);

    // ---- the rider: name, steering, automatic acceleration, the steering assist
    Caption(card, "NameCaption", "NAME", left, captionY(0), kColumn);
    menu.playerName =
        &MakeInputField(card, "playerName", "Your name", At(left, controlY(0), {kColumn, kControl}), 12);

    Caption(card, "SteeringCaption", "STEERING", left, captionY(1), kColumn);
    Toggle& touch =
        MakeToggle(card, "mobileTouchSteer", "Touch buttons", At(left, controlY(1), {half, kControl}));
    Toggle& tilt =
        MakeToggle(card, "mobileTiltSteer", "Tilt", At(left + half + 20.0f, controlY(1), {half, kControl}));
    const Ref<MenuManager> target = &menu;
    touch.onValueChanged.AddPersistentListener([target](bool b) {
        if (target) target->ToggleTouchControl(b);
    });
    tilt.onValueChanged.AddPersistentListener([target](bool b) {
        if (target) target->ToggleTiltControl(b);
    });
    menu.mobileTouchSteer = &touch;
    menu.mobileTiltSteer = &tilt;

    // The two riding aids side by side; the longer label takes two lines.
    Caption(card, "AccelerationCaption", "RIDING AIDS", left, captionY(2), kColumn);
    menu.mobileAutoAcceleration = &MakeToggle(card, "mobileAutoAcceleration", "Accelerate automatically",
                                              At(left, controlY(2), {half, kControl}));
    menu.steeringAssist = &MakeToggle(card, "steeringAssist", "Steering assist",
                                      At(left + half + 20.0f, controlY(2), {half, kControl}));

    // ---- picture and sound: graphics quality first, so its list opens down over the rows below it
    // and covers them whole; then master volume and the sound manager's switches
    Caption(card, "GraphicsCaption", "GRAPHICS", right, captionY(0), half);
    menu.graphicLevel = &MakeDropdown(card, "graphicLevel", QualitySettings::names(),
                                      At(right, controlY(0), {half, kControl}));
    Caption(card, "MotionCaption", "MOTION", right + half + 20.0f, captionY(0), half);
    menu.reducedMotion = &MakeToggle(card, "reducedMotion", "Reduced motion",
                                     At(right + half + 20.0f, controlY(0), {half, kControl}));

    Caption(card, "VolumeCaption", "MASTER VOLUME", right, captionY(1), kColumn);
    menu.volumeText =
        &Caption(card, "volumeText", "100%", right, captionY(1), kColumn, TextAnchor::MiddleRight);
    // Inset by the knob's radius, so the knob at either end stays within the column.
    constexpr float kKnob = 18.0f;
    menu.masterVolume = &MakeSlider(card, "masterVolume",
                                    At(right + kKnob, controlY(1), {kColumn - 2.0f * kKnob, kControl}), 1.0f);

    Caption(card, "SwitchesCaption", "SOUND AND MUSIC", right, captionY(2), kColumn);
    Toggle& sound = MakeToggle(card, "soundSwitch", "Sound", At(right, controlY(2), {half, kControl}), true);
    Toggle& music = MakeToggle(card, "musicSwitch", "Music",
                               At(right + half + 20.0f, controlY(2), {half, kControl}), true);
    sound.onValueChanged.AddPersistentListener([target](bool on) {
        if (target) target->ToggleSound(on);
    });
    music.onValueChanged.AddPersistentListener([target](bool on) {
        if (target) target->ToggleMusic(on);
    });
    menu.soundSwitch = &sound;
    menu.musicSwitch = &music;

    // A new level's anti-aliasing and render scale show at once, not at the next start.
    menu.applyExpensiveGraphicChanges = true;

    BuildControls(
        MakeNode(card, "controls", At(kSide, kControlsTop, {kWidth - 2.0f * kSide, kControlsHeight})), menu);
}

}  // namespace ks::content
