// The menu controller's frame: creation and start, the panel shown for each state, the back key and
// the navigation between states, the exit confirmation, the outbound links, the mode locks, the coin
// labels and the race's loading sequence. The showroom, buying, paint and rims, the race options and
// the settings have files of their own.
#include "menu/MenuManager.h"

#include <climits>
#include <sstream>
#include <stdexcept>

#include "audio/soundsManager.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/input/Input.h"
#include "engine/platform/Application.h"
#include "kit/CurrencyStore.h"
#include "kit/SoundPlayer.h"
#include "menu/MenuHelpers.h"
#include "sdk/analytics/Analytics.h"
#include "state/Keys.h"
#include "state/save_data.h"

using namespace ks;
using namespace menu;

// ---------------------------------------------------------------- creation and start

void MenuManager::Awake() {
    LoadValues();
    Instance = this;
}

void MenuManager::LoadValues() {
    kit::CurrencyStore::Load();
    if (keys::Has(keys::SelectedVehicle)) vehicleIndex = StoredVehicleIndex();
    LoadSettings();
    CheckForUnlockedVehiclesAndTracks();
    LoadCustomizations();
}

void MenuManager::Start() {
    Instance = this;
    CheckModesLocking();
    if (FirstOpen) {
        FirstOpen = false;
        Show(dailyReward, true);
    }
    state = State::Main;
    CycleVehicles();
    AttachSettingsListeners();
    selectedColorID = -1;
    selectedRimID = -1;
    _autoRotate = autoRotateVehicles;
    if (soundsManager::instance) soundsManager::instance->playMainMenuSound();
    // The balance the garage opens with shows at once; later changes count.
    if (scoreCounter) scoreCounter->ShowAtOnce(kit::CurrencyStore::balance);
    ShowSoundSwitches();
    // Coming back from level selection through its back button reopens the mode selection.
    if (save_data::Instance.ModeSelectionOn() == 1) Show(ModeSelection, true);
}

// ---------------------------------------------------------------- rendering

std::string MenuManager::FormatCredits(int amount, const std::locale& locale) {
    std::ostringstream out;
    out.imbue(locale);
    out << amount;
    return out.str() + " Cr";
}

const std::locale& MenuManager::PlayerLocale() {
    static const std::locale locale = [] {
        try {
            return std::locale("");
        } catch (const std::runtime_error&) {
            return std::locale::classic();
        }
    }();
    return locale;
}

void MenuManager::UpdateUI() {
    // A prompt answers only for the screen that asked it: leaving that screen cancels it.
    if (PromptOpen() && state != promptState_) {
        ClosePromptPanel();
        return;
    }
    if (playerCurrency) playerCurrency->text = FormatCredits(kit::CurrencyStore::balance, PlayerLocale());
    if (cart) cart->SetEnabled(state == State::Customize);
    if (nextArrow) nextArrow->gameObject().SetActive(state == State::VehicleSelect);
    if (prevArrow) prevArrow->gameObject().SetActive(state == State::VehicleSelect);
    if (vehicleStats) vehicleStats->SetActive(state == State::VehicleSelect || state == State::Customize);

    // Exactly one panel of the list is shown, or none in Main; the track panel never is.
    const Ref<GameObject>* shownPanel = nullptr;
    const char* header = nullptr;
    switch (state) {
        case State::Main:
        case State::TrackSelect:
            break;
        case State::VehicleSelect:
            shownPanel = &vehicleSelectPanel;
            header = "VEHICLE SELECT";
            break;
        case State::Customize:
            shownPanel = &customizePanel;
            header = "CUSTOMIZE";
            break;
        case State::Settings:
            shownPanel = &settingsPanel;
            header = "SETTINGS";
            break;
        case State::Loading:
            shownPanel = &loadingPanel;
            break;
    }
    Show(mainPanel, state == State::Main);
    for (const Ref<GameObject>* panel :
         {&vehicleSelectPanel, &trackSelectPanel, &customizePanel, &settingsPanel, &loadingPanel})
        Show(*panel, panel == shownPanel);

    if (state == State::Main) {
        if (itemPrice) itemPrice->text.clear();
        if (locked) locked->SetEnabled(false);
    }
    if (state == State::VehicleSelect) RenderShowroom();
    if (state == State::Customize) RenderCart();
    RenderRaceOptions();
    // Main and Loading keep whatever header the last state wrote.
    if (header && menuState) menuState->text = header;
}

// ---------------------------------------------------------------- per frame

void MenuManager::Update() {
    // Over an open prompt the back key is the prompt's cancel, so its OK never answers for another screen.
    // A control waiting for its key takes every key, the back key included.
    if (!CaptureKey() && Input::GetKeyDown(KeyCode::Escape)) {
        if (PromptOpen())
            ClosePromptPanel();
        else if (profilePanel && profilePanel->activeSelf())
            profilePanel->SetActive(false);
        else
            Back();
    }
    RotateVehicle();
    LerpStats();
    const std::string balance = std::to_string(kit::CurrencyStore::balance);
    if (scoreCounter) {
        if (scoreCounter->Value() != kit::CurrencyStore::balance)
            scoreCounter->SetValue(kit::CurrencyStore::balance);
    } else if (Score) {
        Score->text = balance;
    }
    if (playerCurrency) playerCurrency->text = balance;
}

// ---------------------------------------------------------------- navigation

void MenuManager::Back() {
    ButtonSFX();
    switch (state) {
        case State::Main:
            Application::Quit();
            break;
        case State::VehicleSelect:
            state = State::Main;
            // An arrowed-to but unchosen vehicle is dropped for the stored choice.
            vehicleIndex = StoredVehicleIndex();
            CycleVehicles();
            Show(BikeStats, true);
            break;
        case State::Customize:
            RevertCustomizationChanges();
            state = State::VehicleSelect;
            break;
        case State::Settings:
            state = previousState;
            break;
        case State::TrackSelect:
        case State::Loading:
            break;
    }
    UpdateUI();
}

void MenuManager::Settings() {
    ButtonSFX();
    if (state == State::Settings) {
        state = previousState;
    } else {
        previousState = state;
        state = State::Settings;
    }
    UpdateUI();
}

void MenuManager::VehicleSelect() {
    ButtonSFX();
    state = State::VehicleSelect;
    Show(Bikepanel, true);
    UpdateUI();
    analytics::Analytics::LogEvent("Star_btn_click", "Home", "Start_Button");
}

void MenuManager::TrackSelect() {
    ButtonSFX();
    Show(ModeSelection, true);
    CheckModesLocking();
    UpdateUI();
}

void MenuManager::Customize() {
    ButtonSFX();
    state = State::Customize;
    CheckForUnlockedCustomizations();
    Show(BikeStats, false);
    UpdateUI();
}

void MenuManager::ModeExit() {
    Show(ModeSelection, false);
    VehicleSelect();
}

// ---------------------------------------------------------------- exit confirmation

void MenuManager::Exit() {
    Show(ExitPanel, true);
    Show(mainPanel, false);
}

void MenuManager::ExitFromMode() {
    Exit();
}

void MenuManager::Quit_Yes() {
    Application::Quit();
}

void MenuManager::Quit_No() {
    Show(ExitPanel, false);
    Show(mainPanel, true);
}

// ---------------------------------------------------------------- outbound links

void MenuManager::More() {
    OpenLink(moreUrl);
}
void MenuManager::Privacy() {
    OpenLink(privacyUrl);
}
void MenuManager::RateUs() {
    OpenLink(rateUsUrl);
}

void MenuManager::OpenLink(const std::string& url) {
    // OpenURL itself refuses anything but https and never goes through a shell.
    if (url.empty()) {
        Log::Error("This menu has no address configured for that link.");
        return;
    }
    Application::OpenURL(url);
}

// ---------------------------------------------------------------- modes, sound, coins

void MenuManager::CheckModesLocking() {
    // Entry 0, grass, is always open and never touched.
    const keys::IntKey* unlockKeys[] = {&keys::Mode02, &keys::Mode03};
    for (std::size_t i = 1; i <= 2; ++i) {
        if (i >= Modes.size() || !Modes[i]) continue;
        const bool open = keys::Get(*unlockKeys[i - 1]) == 1;
        Modes[i]->interactable = open;
        if (GameObject* lockOverlay = Modes[i]->gameObject().child(0)) lockOverlay->SetActive(!open);
    }
}

void MenuManager::ButtonSFX() {
    if (kit::SoundPlayer::instance) kit::SoundPlayer::instance->Play("Button", true);
}

void MenuManager::addcoins() {
    // Saturates rather than wrapping, so a counter at the top stays at the top.
    const int coins = keys::Get(keys::Coins);
    keys::Set(keys::Coins, coins > INT_MAX - 500 ? INT_MAX : coins + 500);
    // Shows the counter until the next frame's refresh puts the balance back.
    if (playerCurrency) playerCurrency->text = std::to_string(keys::Get(keys::Coins));
}

// ---------------------------------------------------------------- race start

Sequence MenuManager::LoadScene(std::string sceneName) {
    async = SceneManager::LoadSceneAsync(sceneName);
    const std::shared_ptr<AsyncOperation> operation = async;
    while (!operation->isDone()) {
        if (loadingBar) loadingBar->SetFillAmount(operation->progress());
        co_await NextFrame{};
    }
}
