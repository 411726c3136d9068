// Buying with coins: the buy button's prompt, what its accept pays for, and closing it.
#include <climits>

#include "engine/prefs/PlayerPrefs.h"
#include "kit/CurrencyStore.h"
#include "menu/MenuHelpers.h"
#include "menu/MenuManager.h"
#include "state/Keys.h"

using namespace ks;
using namespace menu;

// ---------------------------------------------------------------- buying

void MenuManager::Buy() {
    ButtonSFX();
    long long price = 0;
    const char* what = nullptr;  // the end of "You need ... more to buy this bike"
    const char* confirmText = nullptr;
    if (state == State::VehicleSelect) {
        const MenuVehicle* v = CurrentVehicle();
        if (!v) return;
        price = v->price;
        what = "to buy this bike";
        confirmText = "Do you really want to purchase this vehicle?";
    } else if (state == State::Customize) {
        price = incartCr;
        what = "for this paint and these rims";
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
        // The shortfall, written as every amount in the garage is, and where coins come from.
        const long long shortfall = price - kit::CurrencyStore::balance;
        const int shown = shortfall > INT_MAX ? INT_MAX : static_cast<int>(shortfall);
        CreatePromptPanel("NOT ENOUGH COINS",
                          "You need " + FormatCredits(shown, PlayerLocale()) + " more " + what +
                              ". Earn coins in races, from the daily reward or with FREE COINS.");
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
    promptState_ = state;
    Show(promptPanel, true);
}

bool MenuManager::PromptOpen() const {
    return promptPanel && promptPanel->activeSelf();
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
