#include "scenes/BackButton.h"

#include "engine/core/SceneManager.h"
#include "scenes/SceneNames.h"
#include "state/save_data.h"

using namespace ks;

void BackButton::Start() {
    save_data::Instance.ModeSelectionOn(0);
}

void BackButton::Back() {
    StartSequence(LoadAsyncSceneBike());
}

Sequence BackButton::LoadAsyncSceneBike() {
    if (loading) loading->SetActive(true);
    operation = SceneManager::LoadSceneAsync(scenes::MainMenu);
    // Stored as soon as the load is under way: a game closed before the menu appears still
    // opens on the mode selection panel next time.
    save_data::Instance.ModeSelectionOn(1);
    const std::shared_ptr<AsyncOperation> load = operation;
    while (!load->isDone()) co_await NextFrame{};
}
