/*
 * Start maps the stored vehicle number to one of the BikeN methods, each passing Show an index one
 * below its own number. Show hides every model before activating that one, so of the ten at most
 * one is left active.
 */
#include "play/PlayerPositionSet.h"

#include "engine/core/Log.h"
#include "state/Keys.h"

void PlayerPositionSet::OnEnable() {
    instance = this;
}

void PlayerPositionSet::OnDestroy() {
    // Just the registered component clears the slot, so destroying an older one leaves a newer
    // registration in place.
    if (instance == this) instance.reset();
}

void PlayerPositionSet::Start() {
    // With no stored choice the number is 0, which shows the first model.
    const int v = ks::PlayerPrefs::GetInt(keys::SelectedVehicle.name, 0);
    switch (v) {
        case 0:
            Bike1();
            break;
        case 1:
            Bike2();
            break;
        case 2:
            Bike3();
            break;
        case 3:
            Bike4();
            break;
        case 4:
            Bike5();
            break;
        case 5:
            Bike6();
            break;
        case 6:
            Bike7();
            break;
        case 7:
            Bike8();
            break;
        case 8:
            Bike9();
            break;
        case 9:
            Bike10();
            break;
        default:
            // A number such as 10 or -1 ends here without reaching Show, which indexes the array
            // unchecked.
            ks::Log::Info("SelectedVehicle {} is no bike: the models stay as they are", v);
    }
}

void PlayerPositionSet::Bike1() {
    Show(0);
}
void PlayerPositionSet::Bike2() {
    Show(1);
}
void PlayerPositionSet::Bike3() {
    Show(2);
}
void PlayerPositionSet::Bike4() {
    Show(3);
}
void PlayerPositionSet::Bike5() {
    Show(4);
}
void PlayerPositionSet::Bike6() {
    Show(5);
}
void PlayerPositionSet::Bike7() {
    Show(6);
}
void PlayerPositionSet::Bike8() {
    Show(7);
}
void PlayerPositionSet::Bike9() {
    Show(8);
}
void PlayerPositionSet::Bike10() {
    Show(9);
}

void PlayerPositionSet::OffAllPlayers() {
    for (const auto& model : chr)
        if (auto* g = model.get()) g->SetActive(false);
}

void PlayerPositionSet::Show(int index) {
    OffAllPlayers();
    if (auto* g = chr[static_cast<std::size_t>(index)].get()) g->SetActive(true);
}
