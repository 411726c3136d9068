// The garage's race: a closed circuit in the grass country, raced under the stored race options
// against AI riders, with the race HUD and a results panel that returns to the garage.
#pragma once

#include "engine/core/Engine.h"

namespace ks::content {

inline constexpr const char* kRaceTrackScene = "Race Track";

// Let an AI rider ride the player's bike (demos and the drive tests); set before the scene loads.
void SetTrackAutopilot(bool on);
// Put the player's bike on its grid slot facing back down the course (to see the wrong-way
// warning in a real race); set before the scene loads.
void SetTrackReversedStart(bool on);

void RegisterTrackScene(Engine& engine);

}  // namespace ks::content
