/*
 * Turns a mode button press into a stored mode and a load of level selection. Each button passes
 * its number and analytics label to Choose, which starts the sequence that shows the loading panel
 * and waits for the scene.
 */
#include "scenes/ModeSelect.h"

#include "engine/core/SceneManager.h"
#include "scenes/SceneNames.h"
#include "sdk/analytics/Analytics.h"
#include "state/save_data.h"

using namespace ks;

void ModeSelect::grassmode() {
    Choose(0, "Grass_Mode");
}
void ModeSelect::snowmode() {
    Choose(1, "Snow_Mode");
}
void ModeSelect::citymode() {
    Choose(2, "City_Mode");
}

void ModeSelect::Choose(int mode, const char* analyticsValue) {
    // Stored before the load starts, because LevelManager::Start reads the mode to pick its panel.
    save_data::Instance.mode(mode);
    StartSequence(LoadDogSelection());
    analytics::Analytics::LogEvent("Mode Selection", "Home", analyticsValue);
}

Sequence ModeSelect::LoadDogSelection() {
    if (loading) loading->SetActive(true);
    operation = SceneManager::LoadSceneAsync(scenes::LevelSelection);
    // Held here too, so the wait never depends on the field keeping this operation.
    const std::shared_ptr<AsyncOperation> load = operation;
    while (!load->isDone()) co_await NextFrame{};
}
