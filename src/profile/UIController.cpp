/*
 * Switches the weather by toggling two pairs of objects, with Start selecting rain whatever the
 * scene had active.
 */
#include "profile/UIController.h"

#include "engine/input/Input.h"

using namespace ks;

namespace {

void Show(const Ref<GameObject>& g, bool shown) {
    if (g) g->SetActive(shown);
}

}  // namespace

void UIController::Start() {
    ChangeType(0);
}

void UIController::Update() {
    if (Input::GetKeyDown(KeyCode::H) && settingsBar) settingsBar->SetActive(!settingsBar->activeSelf());
}

void UIController::ChangeType(int t) {
    type = t;
    // The new number is already stored here, so ChangeType(2) leaves type at 2 with the previous
    // weather still showing.
    if (t != 0 && t != 1) return;
    const bool rain = t == 0;
    Show(rainObject, rain);
    Show(rainSliders, rain);
    Show(snowSliders, !rain);
    Show(snowObject, !rain);
}
