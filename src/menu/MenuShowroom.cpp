// The showroom: the catalogue of bikes, the arrows that step through it, the turntable and its drag,
// the stat bars, choosing a bike and the advert-unlocked bikes.
#include <algorithm>

#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/platform/Screen.h"
#include "engine/prefs/PlayerPrefs.h"
#include "engine/render/Camera.h"
#include "menu/MenuHelpers.h"
#include "menu/MenuManager.h"
#include "sdk/analytics/Analytics.h"
#include "state/Keys.h"

using namespace ks;
using namespace menu;

namespace {
// Target yaw of RotateVehicle's paint view, about the world's vertical axis.
constexpr float kPaintYaw = 90.0f;  // degrees: the bike's side faces the showroom camera
}  // namespace

// ---------------------------------------------------------------- the catalogue

MenuVehicle* MenuManager::CurrentVehicle() {
    // Null for an empty catalogue or an index outside it, so callers must test the result. The
    // pointer is into the catalogue itself, so a change made through it changes the entry.
    if (vehicleIndex < 0 || static_cast<std::size_t>(vehicleIndex) >= menuVehicles.size()) return nullptr;
    return &menuVehicles[static_cast<std::size_t>(vehicleIndex)];
}

// The fallback is 0 even when the catalogue is empty, so a result of 0 doesn't prove that a bike
// exists.
std::int32_t MenuManager::StoredVehicleIndex() const {
    const int stored = keys::Get(keys::SelectedVehicle);
    // A value written by another build or by hand must not point past the catalogue.
    if (stored < 0 || static_cast<std::size_t>(stored) >= menuVehicles.size()) return 0;
    return stored;
}

// ---------------------------------------------------------------- the showroom

void MenuManager::CheckForUnlockedVehiclesAndTracks() {
    for (MenuVehicle& v : menuVehicles) {
        // A bike configured as free is recorded as owned for good.
        if (v.unlocked) PlayerPrefs::SetInt(keys::Vehicle(v.name), 1);
        // Read back after the write above, so a free bike comes out unlocked on this same pass.
        // The store has the last word on ownership, and its key is built from the bike's name: a
        // renamed bike looks up a different key.
        v.unlocked = StoredFlag(keys::Vehicle(v.name));
    }
    CheckForUnlockedTracks();
}

// Expects prevVehicleIndex to hold the bike being left and vehicleIndex the one coming on; both
// arrows set them in that order before calling.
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
            // Runs even when the matching entry has no model, so its name and price still show.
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
    // Saved before the index moves, because CycleVehicles copies the turntable angle from this
    // bike.
    prevVehicleIndex = vehicleIndex;
    const bool dog1 = keys::Get(keys::dog1) == 1;
    const bool dog2 = keys::Get(keys::dog2) == 1;
    // With three bikes, index 1 steps to 2, and index 2 takes the other branch back to 0.
    if (vehicleIndex < static_cast<std::int32_t>(menuVehicles.size()) - 1) {
        ++vehicleIndex;
        // dog2 alone decides whether play shows past the first bike. Without it play is hidden,
        // and videobtn comes up only if dog1 is set; with neither flag videobtn stays as it was.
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
    // Wraps backwards: with three bikes, index 0 goes to 2.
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
    // Counted from 1 for the player: index 0 of five bikes reads "1 / 5".
    if (vehicleCount)
        vehicleCount->text = std::to_string(vehicleIndex + 1) + " / " + std::to_string(menuVehicles.size());
    if (itemPrice) itemPrice->text = owned ? std::string() : FormatCredits(v->price, PlayerLocale());
    if (locked) locked->SetEnabled(!owned);
    ShowButton(selectVehicleButton, owned);
    ShowButton(buyVehicleButton, !owned);
    Show(video, !owned);
}

// Meant to run each frame, since its turns scale with the frame time. Painting takes over
// completely and returns early, so neither the automatic turn nor a drag pulls against it.
void MenuManager::RotateVehicle() {
    const MenuVehicle* v = CurrentVehicle();
    GameObject* model = v ? v->vehicle.get() : nullptr;
    // While it is painted the bike turns to show its side, where paint and rims read best.
    if (state == State::Customize && model) {
        const glm::quat side = glm::angleAxis(glm::radians(kPaintYaw), glm::vec3(0.0f, 1.0f, 0.0f));
        // A share of the remaining turn, so the bike slows as it arrives: a 0.02 s frame covers
        // 0.12 of it. The cap stops a frame longer than a sixth of a second from overshooting.
        const float step = std::min(1.0f, 6.0f * Time::deltaTime);
        model->transform().SetRotation(glm::slerp(model->transform().rotation(), side, step));
        return;
    }
    if (autoRotateVehicles && model)
        model->transform().Rotate({0.0f, rotateSpeed * Time::deltaTime * rotateDir, 0.0f});
    if (!rotateVehicleByDrag) return;

    // The pointer is top-left; the camera's screen space is bottom-left like the viewport.
    const glm::vec2 pointer = Input::mousePosition();
    // On a screen 1080 high, a pointer at y 200 becomes 880.
    const glm::vec2 screen{pointer.x, static_cast<float>(Screen::height) - pointer.y};
    Camera* camera = Camera::main();
    if (Input::GetButtonDown("Fire1") && camera && model) {
        // A press whose ray meets nothing leaves the turntable as it was.
        if (const auto hit = Physics::Raycast(camera->ScreenPointToRay(screen)); hit && hit->collider) {
            bool onModel = false;
            bool anyCollider = false;
            for (Collider* c : model->GetComponentsInChildren<Collider>()) {
                if (!c->isActiveAndEnabled()) continue;
                anyCollider = true;
                if (c == hit->collider) onModel = true;
            }
            // Pressing the bike pauses its automatic turn and starts a drag. Pressing something
            // else resumes the turn if _autoRotate allows, but only when the bike has an active
            // collider that could have been hit.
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
        // The release point picks the next turning direction: x 480 on a screen 1920 wide is 0.25,
        // the left half, giving 1. This must come before raycastTarget is cleared, as only a drag
        // begun on the bike may change it.
        if (raycastTarget) rotateDir = x < 0.5f ? 1.0f : -1.0f;
        if (_autoRotate) autoRotateVehicles = true;
        raycastTarget = false;
    } else if (raycastTarget && model && Input::touchCount() > 0) {
        const Touch touch = Input::GetTouch(0);
        // The movement is already per frame, so it isn't scaled by time. A move of 10 to the right
        // turns the bike by -10.
        if (touch.phase == TouchPhase::Moved) model->transform().Rotate({0.0f, -touch.deltaPosition.x, 0.0f});
    }
}

void MenuManager::LerpStats() {
    const MenuVehicle* v = CurrentVehicle();
    if (!v) return;
    // Pointers to the members, so an unset bar can be skipped in the loop. The stats serve
    // directly as fill amounts, without scaling.
    const std::pair<const Ref<Image>*, float> bars[] = {
        {&speed, v->speed}, {&accel, v->acceleration}, {&handling, v->handling}, {&braking, v->braking}};
    // Starts from the current fill, so changing bikes midway carries on from where the bar stands.
    for (const auto& [bar, target] : bars)
        if (*bar) (*bar)->SetFillAmount(Mathf::Ease((*bar)->fillAmount(), target, 3.0f, Time::deltaTime));
}

void MenuManager::ChooseVehicle() {
    keys::Set(keys::SelectedVehicle, vehicleIndex);
    // Copied before Back runs, so the event reports the index just stored whatever Back does to
    // vehicleIndex.
    const std::int32_t chosen = vehicleIndex;
    Back();
    analytics::Analytics::LogEvent("Character_btn_click", "Character_Selection", chosen);
}

// The stored flag also steers NextArrow, which reads it afresh on each press.
void MenuManager::Dog1afterads() {
    keys::Set(keys::dog1, 1);
    Show(video, false);
    Show(play, true);
}

// Once this flag is stored, NextArrow shows play and hides videobtn on every step forward that
// doesn't wrap.
void MenuManager::Dog2afterads() {
    keys::Set(keys::dog2, 1);
    Show(video, false);
    Show(play, true);
}

void MenuManager::BikeReward() {
    AcceptPromptReward();
}
