// The garage's showroom and shop, built into the "Main Menu" scene: the ten bikes on the turntable
// with their catalogue entries, paints and rims, the vehicle panel, the paint shop and the prompt.
#pragma once

#include "content/GarageCatalogue.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

class MenuManager;

namespace ks::content {

// Every bike stands on the turntable under `turntable`; the menu shows only the current one.
void BuildShowroomVehicles(GameObject& turntable, MenuManager& menu, const GarageCatalogue& catalogue);
// Makes every paint and rim the showroom and the shop show, for every bike, so the menu's set-up
// finds them made (each is painted when first drawn). Safe on a worker.
void PaintGarageTextures();
// The name, price, lock and stat bars at the left of the showroom and the paint shop.
void BuildVehicleStats(GameObject& vehicleStats, GameObject& bikeStats, MenuManager& menu);
// Arrows, select, buy and the advert offers along the bottom of the showroom.
void BuildVehiclePanel(GameObject& vehicleSelectPanel, GameObject& bikePanel, MenuManager& menu);
// Paint and rim swatches with their prices, apply and buy.
void BuildCustomizePanel(GameObject& customizePanel, MenuManager& menu, const GarageCatalogue& catalogue);
// The prompt over everything but the loading screen: title, text, cancel and accept.
void BuildPromptPanel(GameObject& canvas, MenuManager& menu);

}  // namespace ks::content
