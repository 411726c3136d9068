// A developer scene for the race HUD: four riders on a straight course run a short race so the
// countdown, the in-race readouts and the results table can be seen; not part of the game's flow.
#pragma once

#include "engine/core/Engine.h"

namespace ks::content {

inline constexpr const char* kHudTestScene = "HUD Test";

void RegisterHudTestScene(Engine& engine);

}  // namespace ks::content
