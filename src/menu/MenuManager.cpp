#include "menu/MenuManager.h"

#include <algorithm>
#include <climits>
#include <sstream>
#include <stdexcept>

#include "audio/soundsManager.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Application.h"
#include "engine/platform/Screen.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "kit/CurrencyStore.h"
#include "kit/SoundPlayer.h"
#include "sdk/analytics/Analytics.h"
#include "state/Keys.h"
#include "state/save_data.h"

using namespace ks;

namespace {

void Show(const Ref<GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}

void ShowButton(const Ref<Button>& button, bool shown) {
    if (button) button->gameObject().SetActive(shown);
}

// A number as the player reads it: digit grouping of the player's locale, no decimals.
std::string Grouped(long long amount) {
    std::ostringstream out;
    out.imbue(MenuManager::PlayerLocale());
    out << amount;
    return out.str();
}

bool StoredFlag(const std::string& key) {
    return PlayerPrefs::GetInt(key, 0) == 1;
}

// The texture an item gives vehicle `vehicle`, or null when its list has no usable entry there.
std::shared_ptr<Texture> TextureFor(const VisualUpgrade& item, int vehicle) {
    if (vehicle < 0 || static_cast<std::size_t>(vehicle) >= item.visualUpgrade.size()) return nullptr;
    return item.visualUpgrade[static_cast<std::size_t>(vehicle)].texture;
}

const char* const kConfigureEnd = "] of this customization exists or isn't null.";
const char* const kColorMessage =
    "You haven't properly configured color customizations for this vehicle! Ensure you have assigned a "
    "material for your vehicle and the index [";
const char* const kRimMessage =
    "You haven't properly configured rim customizations for this vehicle! Ensure you have assigned a "
    "material for your vehicle and the index [";

}  // namespace

// ---------------------------------------------------------------- creation and start

void MenuManager::Awake() {
    LoadValues();
    Instance = this;
}

void MenuManager::LoadValues() {
    kit::CurrencyStore::Load();
    if (keys::Has(keys::SelectedVehicle)) vehicleIndex = StoredVehicleIndex();
    // The settings controls and the graphics level are loaded here once the settings panel exists.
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
    // The settings controls' listeners are attached here once the settings panel exists.
    selectedColorID = -1;
    selectedRimID = -1;
    _autoRotate = autoRotateVehicles;
    if (soundsManager::instance) soundsManager::instance->playMainMenuSound();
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

MenuVehicle* MenuManager::CurrentVehicle() {
    if (vehicleIndex < 0 || static_cast<std::size_t>(vehicleIndex) >= menuVehicles.size()) return nullptr;
    return &menuVehicles[static_cast<std::size_t>(vehicleIndex)];
}

std::int32_t MenuManager::StoredVehicleIndex() const {
    const int stored = keys::Get(keys::SelectedVehicle);
    // A value written by another build or by hand must not point past the catalogue.
    if (stored < 0 || static_cast<std::size_t>(stored) >= menuVehicles.size()) return 0;
    return stored;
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
    // Main and Loading keep whatever header the last state wrote.
    if (header && menuState) menuState->text = header;
}

// ---------------------------------------------------------------- per frame

void MenuManager::Update() {
    if (Input::GetKeyDown(KeyCode::Escape)) Back();
    RotateVehicle();
    LerpStats();
    const std::string balance = std::to_string(kit::CurrencyStore::balance);
    if (Score) Score->text = balance;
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

// ---------------------------------------------------------------- the showroom

void MenuManager::CheckForUnlockedVehiclesAndTracks() {
    for (MenuVehicle& v : menuVehicles) {
        // A bike configured as free is recorded as owned for good.
        if (v.unlocked) PlayerPrefs::SetInt(keys::Vehicle(v.name), 1);
        v.unlocked = StoredFlag(keys::Vehicle(v.name));
    }
    // The track half comes with the race options.
}

void MenuManager::CycleVehicles() {
    GameObject* previous = nullptr;
    if (prevVehicleIndex >= 0 && static_cast<std::size_t>(prevVehicleIndex) < menuVehicles.size())
        previous = menuVehicles[static_cast<std::size_t>(prevVehicleIndex)].vehicle.get();
    for (std::size_t i = 0; i < menuVehicles.size(); ++i) {
        GameObject* model = menuVehicles[i].vehicle.get();
        if (static_cast<std::int32_t>(i) == vehicleIndex) {
            // The turntable's angle carries over to the bike that comes on.
            if (model && previous) model->transform().SetLocalRotation(previous->transform().localRotation());
            if (model) model->SetActive(true);
            UpdateUI();
        } else if (model) {
            model->SetActive(false);
        }
    }
    // An empty catalogue (or an index past it) still re-renders, so the panels stay right.
    if (!CurrentVehicle()) UpdateUI();
}

void MenuManager::NextArrow() {
    ButtonSFX();
    if (state != State::VehicleSelect || menuVehicles.empty()) return;
    prevVehicleIndex = vehicleIndex;
    const bool dog1 = keys::Get(keys::dog1) == 1;
    const bool dog2 = keys::Get(keys::dog2) == 1;
    if (vehicleIndex < static_cast<std::int32_t>(menuVehicles.size()) - 1) {
        ++vehicleIndex;
        if (dog2) {
            Show(play, true);
            Show(videobtn, false);
        } else {
            Show(play, false);
            if (dog1) Show(videobtn, true);
        }
    } else {
        vehicleIndex = 0;
        Show(videobtn, false);
        if (!(dog1 && dog2)) Show(play, true);
    }
    CycleVehicles();
}

void MenuManager::PreviousArrow() {
    ButtonSFX();
    if (state != State::VehicleSelect || menuVehicles.empty()) return;
    prevVehicleIndex = vehicleIndex;
    if (vehicleIndex <= 0)
        vehicleIndex = static_cast<std::int32_t>(menuVehicles.size()) - 1;
    else
        --vehicleIndex;
    CycleVehicles();
}

void MenuManager::RenderShowroom() {
    const MenuVehicle* v = CurrentVehicle();
    if (!v) return;
    const bool owned = v->unlocked;
    if (vehicleName) vehicleName->text = v->name;
    if (itemPrice) itemPrice->text = owned ? std::string() : FormatCredits(v->price, PlayerLocale());
    if (locked) locked->SetEnabled(!owned);
    ShowButton(selectVehicleButton, owned);
    ShowButton(buyVehicleButton, !owned);
    Show(video, !owned);
}

void MenuManager::RotateVehicle() {
    const MenuVehicle* v = CurrentVehicle();
    GameObject* model = v ? v->vehicle.get() : nullptr;
    if (autoRotateVehicles && model)
        model->transform().Rotate({0.0f, rotateSpeed * Time::deltaTime * rotateDir, 0.0f});
    if (!rotateVehicleByDrag) return;

    // The pointer is top-left; the camera's screen space is bottom-left like the viewport.
    const glm::vec2 pointer = Input::mousePosition();
    const glm::vec2 screen{pointer.x, static_cast<float>(Screen::height) - pointer.y};
    Camera* camera = Camera::main();
    if (Input::GetButtonDown("Fire1") && camera && model) {
        if (const auto hit = Physics::Raycast(camera->ScreenPointToRay(screen)); hit && hit->collider) {
            bool onModel = false;
            bool anyCollider = false;
            for (Collider* c : model->GetComponentsInChildren<Collider>()) {
                if (!c->isActiveAndEnabled()) continue;
                anyCollider = true;
                if (c == hit->collider) onModel = true;
            }
            if (onModel) {
                autoRotateVehicles = false;
                raycastTarget = true;
            } else if (anyCollider) {
                raycastTarget = false;
                if (_autoRotate) autoRotateVehicles = true;
            }
        }
    }
    if (Input::GetButtonUp("Fire1")) {
        const float x = camera ? camera->ScreenToViewportPoint({screen, 0.0f}).x
                               : screen.x / static_cast<float>(std::max(Screen::width, 1));
        if (raycastTarget) rotateDir = x < 0.5f ? 1.0f : -1.0f;
        if (_autoRotate) autoRotateVehicles = true;
        raycastTarget = false;
    } else if (raycastTarget && model && Input::touchCount() > 0) {
        const Touch touch = Input::GetTouch(0);
        if (touch.phase == TouchPhase::Moved) model->transform().Rotate({0.0f, -touch.deltaPosition.x, 0.0f});
    }
}

void MenuManager::LerpStats() {
    const MenuVehicle* v = CurrentVehicle();
    if (!v) return;
    const float t = std::min(Time::deltaTime * 3.0f, 1.0f);
    const std::pair<const Ref<Image>*, float> bars[] = {
        {&speed, v->speed}, {&accel, v->acceleration}, {&handling, v->handling}, {&braking, v->braking}};
    for (const auto& [bar, target] : bars)
        if (*bar) (*bar)->SetFillAmount((*bar)->fillAmount() + (target - (*bar)->fillAmount()) * t);
}

void MenuManager::ChooseVehicle() {
    keys::Set(keys::SelectedVehicle, vehicleIndex);
    const std::int32_t chosen = vehicleIndex;
    Back();
    analytics::Analytics::LogEvent("Character_btn_click", "Character_Selection", chosen);
}

void MenuManager::Dog1afterads() {
    keys::Set(keys::dog1, 1);
    Show(video, false);
    Show(play, true);
}

void MenuManager::Dog2afterads() {
    keys::Set(keys::dog2, 1);
    Show(video, false);
    Show(play, true);
}

void MenuManager::BikeReward() {
    AcceptPromptReward();
}

// ---------------------------------------------------------------- buying

void MenuManager::Buy() {
    ButtonSFX();
    long long price = 0;
    const char* poorText = nullptr;
    const char* confirmText = nullptr;
    if (state == State::VehicleSelect) {
        const MenuVehicle* v = CurrentVehicle();
        if (!v) return;
        price = v->price;
        poorText = "You do not have enough currency to buy this vehicle";
        confirmText = "Do you really want to purchase this vehicle?";
    } else if (state == State::Customize) {
        price = incartCr;
        poorText = "You do not have enough currency to make this purchase";
        confirmText = "Do you really want to make this purchase?";
    } else {
        return;
    }

    // Only the listeners added here are replaced; the scene's own stay on the buttons.
    const Ref<MenuManager> self = this;
    auto call = [self](void (MenuManager::*handler)()) {
        return [self, handler] {
            if (self) (self.get()->*handler)();
        };
    };
    if (kit::CurrencyStore::balance < price) {
        if (accept) {
            accept->onClick.RemoveAllListeners();
            accept->onClick.AddListener(call(&MenuManager::ClosePromptPanel));
        }
        ShowButton(cancel, false);
        CreatePromptPanel("NOT ENOUGH CURRENCY", poorText);
    } else {
        if (accept) {
            accept->onClick.RemoveAllListeners();
            accept->onClick.AddListener(call(&MenuManager::AcceptPrompt));
        }
        if (cancel) {
            ShowButton(cancel, true);
            cancel->onClick.RemoveAllListeners();
            cancel->onClick.AddListener(call(&MenuManager::ClosePromptPanel));
        }
        CreatePromptPanel("CONFIRM ACTION", confirmText);
    }
}

void MenuManager::CreatePromptPanel(const std::string& title, const std::string& prompt) {
    if (promptTitle) promptTitle->text = title;
    if (promptText) promptText->text = prompt;
    Show(promptPanel, true);
}

void MenuManager::AcceptPrompt() {
    if (state == State::Customize) {
        // The balance was compared when the prompt opened; if it has dropped since, nothing is
        // paid for with coins that are not there.
        if (kit::CurrencyStore::balance >= incartCr) {
            kit::CurrencyStore::Deduct(incartCr);
            if (selectedColorID >= 0) ApplyColorCustomization(selectedColorID, vehicleIndex);
            if (selectedRimID >= 0) ApplyRimCustomization(selectedRimID, vehicleIndex);
            Back();
        }
    } else if (state == State::VehicleSelect) {
        MenuVehicle* v = CurrentVehicle();
        if (v && kit::CurrencyStore::balance >= v->price) {
            kit::CurrencyStore::Deduct(v->price);
            v->unlocked = true;
            PlayerPrefs::SetInt(keys::Vehicle(v->name), 1);
        }
    }
    // Buying does not choose: the player still presses select.
    UpdateUI();
    ClosePromptPanel();
}

void MenuManager::AcceptPromptReward() {
    if (state == State::VehicleSelect) {
        if (MenuVehicle* v = CurrentVehicle()) {
            v->unlocked = true;
            PlayerPrefs::SetInt(keys::Vehicle(v->name), 1);
        }
    } else if (state == State::Customize && kit::CurrencyStore::balance >= incartCr) {
        // The same as paying for the cart with the prompt's accept.
        kit::CurrencyStore::Deduct(incartCr);
        if (selectedColorID >= 0) ApplyColorCustomization(selectedColorID, vehicleIndex);
        if (selectedRimID >= 0) ApplyRimCustomization(selectedRimID, vehicleIndex);
        Back();
    }
    UpdateUI();
    ClosePromptPanel();
}

void MenuManager::ClosePromptPanel() {
    Show(promptPanel, false);
    RevertCustomizationChanges();
    UpdateUI();
}

// ---------------------------------------------------------------- paint and rims

void MenuManager::CheckForUnlockedCustomizations() {
    const MenuVehicle* v = CurrentVehicle();
    if (!v) return;
    for (VisualUpgrade& paint : bodyColors) paint.unlocked = StoredFlag(keys::BodyColor(paint.ID, v->name));
    for (VisualUpgrade& rim : rims) rim.unlocked = StoredFlag(keys::VehicleRim(rim.ID, v->name));
}

void MenuManager::SelectColor(int c) {
    ButtonSFX();
    const MenuVehicle* v = CurrentVehicle();
    if (!v || !v->vehicleBody) return;
    if (!lastColTex) lastColTex = v->vehicleBody->mainTexture;
    for (std::size_t i = 0; i < bodyColors.size(); ++i) {
        const VisualUpgrade& paint = bodyColors[i];
        if (paint.ID != c) continue;
        selectedColorID = static_cast<std::int32_t>(i);
        bodyColPrice = paint.unlocked ? 0 : paint.price;
        if (auto texture = TextureFor(paint, vehicleIndex))
            v->vehicleBody->mainTexture = texture;
        else
            Log::Info("{}{}{}", kColorMessage, i, kConfigureEnd);
    }
    UpdateUI();
}

void MenuManager::SelectRim(int r) {
    ButtonSFX();
    const MenuVehicle* v = CurrentVehicle();
    if (!v || !v->VehicleRims) return;
    if (!lastRimTex) lastRimTex = v->VehicleRims->mainTexture;
    for (std::size_t i = 0; i < rims.size(); ++i) {
        const VisualUpgrade& rim = rims[i];
        if (rim.ID != r) continue;
        selectedRimID = static_cast<std::int32_t>(i);
        rimPrice = rim.unlocked ? 0 : rim.price;
        if (auto texture = TextureFor(rim, vehicleIndex))
            v->VehicleRims->mainTexture = texture;
        else
            Log::Info("{}{}{}", kRimMessage, i, kConfigureEnd);
    }
    UpdateUI();
}

void MenuManager::RenderCart() {
    // Both prices are checked to be far below the int range when the catalogue is read.
    incartCr = bodyColPrice + rimPrice;
    for (const std::vector<VisualUpgrade>* list : {&bodyColors, &rims})
        for (const VisualUpgrade& item : *list)
            if (item.priceText) item.priceText->text = item.unlocked ? "Owned" : Grouped(item.price);
    Show(colorsPanel, true);
    ShowButton(apply, incartCr <= 0 && (selectedColorID >= 0 || selectedRimID >= 0));
    ShowButton(buy, incartCr > 0);
    if (itemPrice) itemPrice->text = Grouped(incartCr) + " Cr";
}

void MenuManager::ApplyCustomizationChanges() {
    if (selectedColorID >= 0) ApplyColorCustomization(selectedColorID, vehicleIndex);
    if (selectedRimID >= 0) ApplyRimCustomization(selectedRimID, vehicleIndex);
    Back();
}

void MenuManager::ApplyColorCustomization(int bodyCol, int tovehicleIndex) {
    // A position from the store that no longer fits the lists is ignored: nothing is written.
    if (bodyCol < 0 || static_cast<std::size_t>(bodyCol) >= bodyColors.size() || tovehicleIndex < 0 ||
        static_cast<std::size_t>(tovehicleIndex) >= menuVehicles.size()) {
        Log::Error("{}{}{}", kColorMessage, bodyCol, kConfigureEnd);
        return;
    }
    VisualUpgrade& paint = bodyColors[static_cast<std::size_t>(bodyCol)];
    const MenuVehicle& v = menuVehicles[static_cast<std::size_t>(tovehicleIndex)];
    paint.unlocked = true;
    const std::string owned = keys::BodyColor(paint.ID, v.name);
    if (!PlayerPrefs::HasKey(owned)) PlayerPrefs::SetInt(owned, 1);
    PlayerPrefs::SetInt(keys::CurrentBodyColor(v.name), bodyCol);
    const auto texture = TextureFor(paint, tovehicleIndex);
    if (v.vehicleBody && texture)
        v.vehicleBody->mainTexture = texture;
    else
        Log::Error("{}{}{}", kColorMessage, bodyCol, kConfigureEnd);
    lastColTex.reset();
}

void MenuManager::ApplyRimCustomization(int rimIndex, int tovehicleIndex) {
    if (rimIndex < 0 || static_cast<std::size_t>(rimIndex) >= rims.size() || tovehicleIndex < 0 ||
        static_cast<std::size_t>(tovehicleIndex) >= menuVehicles.size()) {
        Log::Error("{}{}{}", kRimMessage, rimIndex, kConfigureEnd);
        return;
    }
    VisualUpgrade& rim = rims[static_cast<std::size_t>(rimIndex)];
    const MenuVehicle& v = menuVehicles[static_cast<std::size_t>(tovehicleIndex)];
    rim.unlocked = true;
    const std::string owned = keys::VehicleRim(rim.ID, v.name);
    if (!PlayerPrefs::HasKey(owned)) PlayerPrefs::SetInt(owned, 1);
    PlayerPrefs::SetInt(keys::CurrentRim(v.name), rimIndex);
    const auto texture = TextureFor(rim, tovehicleIndex);
    if (v.VehicleRims && texture)
        v.VehicleRims->mainTexture = texture;
    else
        Log::Error("{}{}{}", kRimMessage, rimIndex, kConfigureEnd);
    lastRimTex.reset();
}

void MenuManager::RevertCustomizationChanges() {
    if (const MenuVehicle* v = CurrentVehicle()) {
        if (lastColTex && v->vehicleBody) v->vehicleBody->mainTexture = lastColTex;
        if (lastRimTex && v->VehicleRims) v->VehicleRims->mainTexture = lastRimTex;
    }
    incartCr = 0;
    bodyColPrice = 0;
    rimPrice = 0;
    selectedColorID = -1;
    selectedRimID = -1;
    lastColTex.reset();
    lastRimTex.reset();
}

void MenuManager::LoadCustomizations() {
    for (std::size_t i = 0; i < menuVehicles.size(); ++i) {
        const std::string& name = menuVehicles[i].name;
        const int vehicle = static_cast<int>(i);
        if (PlayerPrefs::HasKey(keys::CurrentBodyColor(name)))
            ApplyColorCustomization(PlayerPrefs::GetInt(keys::CurrentBodyColor(name), 0), vehicle);
        if (PlayerPrefs::HasKey(keys::CurrentRim(name)))
            ApplyRimCustomization(PlayerPrefs::GetInt(keys::CurrentRim(name), 0), vehicle);
    }
}
