// What the garage's race and the level races share when they put bikes on a grid: the bike's
// stats from the garage catalogue, the paint and rims the player chose for it, the riders' names,
// and whether the player's bike rides itself (--autopilot).
#pragma once

#include <string>

#include "content/models/Bikes.h"
#include "kit/bike/BikeControl.h"

namespace ks::content {

kit::BikeStats StatsOf(int bike);
// The paint and rims the player chose for this bike in the garage, when they still fit the lists.
void PaintAsInTheGarage(const BikeModel& model, int bike);
// "Redline with Flames paint and its own rims": what PaintAsInTheGarage puts on the bike, for the log.
std::string GarageLookOf(int bike);
// An AI rider's name on the grid, for slot 0 onwards (the names repeat past the last).
const char* RiderName(int slot);

void SetTrackAutopilot(bool on);
bool TrackAutopilot();

}  // namespace ks::content
