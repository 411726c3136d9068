// Developer scenes that race one level in one environment with the autopilot on the player's bike
// and the level's field: "Level Viewer 4 Snow" (level 4 in the snow), "Level Viewer" (level 0 on
// grass). A name ending " Hazard" watches the level's first pendulum (or its floating stones) from
// the roadside instead of following the bike. Not part of the game's flow.
#pragma once

#include "engine/core/Engine.h"

namespace ks::content {

inline constexpr const char* kLevelViewerScene = "Level Viewer";

void RegisterLevelViewerScenes(Engine& engine);

}  // namespace ks::content
