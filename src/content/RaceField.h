// What the garage's race and the level races share when they put bikes on a grid: the bike's
// stats from the garage catalogue, the paint and rims the player chose for it, the riders' names,
// and whether the player's bike rides itself (--autopilot).
#pragma once

#include <string>

#include "content/models/Bikes.h"
#include "content/models/Rider.h"
#include "content/track/Course.h"
#include "kit/ai/AIRider.h"
#include "kit/bike/BikeControl.h"

namespace ks {
class Scene;
}
namespace ks::kit {
class Racer;
}

namespace ks::content {

kit::BikeStats StatsOf(int bike);
// The bike's name as the garage shows it ("Mudlark"), or its model's kind for a bike the garage
// does not list.
std::string GarageName(int bike);
// The paint and rims the player chose for this bike in the garage, when they still fit the lists.
void PaintAsInTheGarage(const BikeModel& model, int bike);
// "Redline with Flames paint and its own rims": what PaintAsInTheGarage puts on the bike, for the log.
std::string GarageLookOf(int bike);
// An AI rider's name on the grid, for slot 0 onwards (the names repeat past the last).
const char* RiderName(int slot);

// A rival's own colours, for slot 0 onwards: a bike colour, a garage paint laid in it, and the
// rider's suit and helmet to match, so that no two riders next to each other on the grid look alike.
struct Livery {
    glm::vec4 colour{1.0f};
    int paint = -1;  // into the garage's paints; -1 for the bike's own
    RiderLook rider;
};
Livery RivalLivery(int slot);
// Paints `model` and dresses its rider in `livery`.
void Wear(const BikeModel& model, const Livery& livery);

// One bike on the grid: the model under a physics root named `objectName` and tagged "Player" or
// "Opponent", placed on `grid`, with its racer. The player's bike wears its garage paint; a rival
// wears RivalLivery(livery).
kit::Racer& AddRider(Scene& scene, const std::string& objectName, const GridSlot& grid, int bike,
                     const std::string& displayName, bool isPlayer, int livery = 0);
// The AI that rides a rival from slot `slot`: its lane on the road and its own small pace edge.
kit::AIRider& AddOpponentAI(kit::Racer& racer, int slot, kit::AiDifficulty difficulty);

void SetTrackAutopilot(bool on);
bool TrackAutopilot();
void SetTrackReversedStart(bool on);
bool TrackReversedStart();

}  // namespace ks::content
