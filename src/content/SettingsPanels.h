// The garage's race options card in vehicle selection and its settings panel, built into the
// "Main Menu" scene and wired to the menu controller's handlers.
#pragma once

#include "content/TrackCatalogue.h"
#include "engine/core/GameObject.h"

class MenuManager;

namespace ks::content {

// The catalogue's tracks as the menu's records.
void AddMenuTracks(MenuManager& menu, const TrackCatalogue& catalogue);
// Track, race type, difficulty, opponents and laps with their steps, and RACE, at the top right.
void BuildRaceOptionsCard(GameObject& vehicleSelectPanel, MenuManager& menu);
// Name, steering and automatic acceleration; volume, the sound and music switches and graphics.
void BuildSettingsPanel(GameObject& settingsPanel, MenuManager& menu);

}  // namespace ks::content
