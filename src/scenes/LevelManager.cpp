/*
 * Takes level selection from the stored mode and progress to the loading of the play scene. Start
 * clears any leftover pause, shows the mode's panel and then has LevelsInit set the buttons and
 * markers. LevelsInit can be run again, as RewardManager does after raising the counter, because
 * it reads the progress afresh from save_data. Level buttons and restarts share LoadAsyncScene,
 * and the page arrows share ShowPage.
 */
#include "scenes/LevelManager.h"

#include "engine/audio/AudioListener.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "scenes/SceneNames.h"
#include "sdk/analytics/Analytics.h"
#include "state/save_data.h"

using namespace ks;

namespace {
void SetActive(const Ref<GameObject>& object, bool active) {
    if (object) object->SetActive(active);
}
}  // namespace

void LevelManager::Awake() {
    instance = this;
}

void LevelManager::Start() {
    // A race left paused or failed must not carry its frozen clock or muted sound in here.
    Time::timeScale = 1.0f;
    AudioListener::pause = false;

    const int mode = save_data::Instance.mode();
    const int shown = PanelFor(mode, modelevels.size());
    if (shown != mode) Log::Error("Stored mode {} has no level panel; showing the grass levels.", mode);
    if (modelevels.empty() || !modelevels[static_cast<std::size_t>(shown)])
        Log::Error("Level selection has no panel for mode {}.", shown);
    else
        modelevels[static_cast<std::size_t>(shown)]->SetActive(true);

    LevelsInit();
}

// The sign is tested before the cast, because a negative int would become a huge size_t. With 3
// panels, modes 0 to 2 map to themselves, while 3 and -1 map to 0. An empty list also gives 0, so
// the caller must still check that a panel exists.
int LevelManager::PanelFor(int mode, std::size_t panelCount) {
    return mode >= 0 && static_cast<std::size_t>(mode) < panelCount ? mode : 0;
}

void LevelManager::LevelsInit() {
    // For any other ModeID the buttons and markers keep the state they already had.
    if (save_data::Instance.ModeID() != 1) return;
    const std::size_t buttons = mode1LevelButtons.size();
    const std::size_t markers = levelrewarded.size();

    if (Locked) {
        Log::Info("Modes and Levels are Locked");
        // Everything is closed first and then reopened selectively. With 15 buttons and a counter
        // of 4, positions 0 to 3 open, 4 to 9 stay closed, and 10 to 14 open whatever the counter
        // says.
        for (std::size_t i = 0; i < buttons; ++i) SetOpen(i, false);
        const int level = save_data::Instance.Level();
        for (int i = 0; i < kGatedLevels; ++i) {
            if (i >= level) continue;
            SetOpen(static_cast<std::size_t>(i), true);
            // A counter equal to the marker count still shows them; beyond it none is shown.
            if (static_cast<std::size_t>(level) <= markers) SetMarker(static_cast<std::size_t>(i), true);
        }
        // Markers from position 10 on are hidden only when there are more than ten buttons,
        // because their loop is nested in this one.
        for (std::size_t k = kGatedLevels; k < buttons; ++k) {
            SetOpen(k, true);
            for (std::size_t m = kGatedLevels; m < markers; ++m) SetMarker(m, false);
        }
    } else {
        Log::Info("Modes and Levels are Unlocked");
        for (std::size_t i = 0; i < buttons; ++i) {
            // The test for a positive count guards the cast: a negative PlayableLevels would
            // otherwise become huge and open every button.
            if (PlayableLevels > 0 && i < static_cast<std::size_t>(PlayableLevels)) {
                SetOpen(i, true);
                for (std::size_t m = 0; m < markers; ++m) SetMarker(m, false);
            } else if (const Ref<Button>& b = mode1LevelButtons[i]) {
                b->interactable = false;  // its overlay keeps whatever the scene gave it
            }
        }
    }
}

void LevelManager::SetOpen(std::size_t position, bool open) {
    // A list shorter than the rule expects, or a button gone from the scene, is skipped.
    if (position >= mode1LevelButtons.size()) return;
    const Ref<Button>& button = mode1LevelButtons[position];
    if (!button) return;
    button->interactable = open;
    if (GameObject* overlay = button->gameObject().child(0)) overlay->SetActive(!open);
}

void LevelManager::SetMarker(std::size_t position, bool shown) {
    if (position < levelrewarded.size()) SetActive(levelrewarded[position], shown);
}

void LevelManager::LoadCurrentActivity(int a) {
    // Stored before the load begins; RewardManager::Multiply uses this index to pick the level's
    // reward.
    save_data::Instance.CurrentLevel = a;
    StartSequence(LoadAsyncScene());
    analytics::Analytics::LogEvent("Level Selection", "Level No.", save_data::Instance.CurrentLevel);
}

void LevelManager::GamePlayLoading() {
    StartSequence(LoadAsyncScene());
}

void LevelManager::Btn_Restart() {
    Time::timeScale = 1.0f;
    StartSequence(LoadAsyncScene());
    SetActive(loading, true);
    AudioListener::pause = false;
}

Sequence LevelManager::LoadAsyncScene() {
    SetActive(loading, true);
    operation = SceneManager::LoadSceneAsync(scenes::GamePlay);
    // The local copy keeps this wait on its own load even if another call replaces the field
    // meanwhile.
    const std::shared_ptr<AsyncOperation> load = operation;
    while (!load->isDone()) co_await NextFrame{};
}

// The right arrow goes with the first page and the left arrow with the second, so only the arrow
// leading to the other page is shown.
void LevelManager::ShowPage(const Ref<GameObject>& first, const Ref<GameObject>& second,
                            const Ref<GameObject>& left, const Ref<GameObject>& right, bool showFirst) {
    SetActive(first, showFirst);
    SetActive(second, !showFirst);
    SetActive(right, showFirst);
    SetActive(left, !showFirst);
}

void LevelManager::OnLeftClickgrass() {
    ShowPage(grass_1, grass_2, grassLeft, grassright, true);
}
void LevelManager::OnRightClickgrass() {
    ShowPage(grass_1, grass_2, grassLeft, grassright, false);
}
void LevelManager::OnLeftClicksnow() {
    ShowPage(snow_1, snow_2, snowLeft, snowright, true);
}
void LevelManager::OnRightClicksnow() {
    ShowPage(snow_1, snow_2, snowLeft, snowright, false);
}
void LevelManager::OnLeftClickcity() {
    ShowPage(city_1, city_2, cityLeft, cityright, true);
}
void LevelManager::OnRightClickcity() {
    ShowPage(city_1, city_2, cityLeft, cityright, false);
}
