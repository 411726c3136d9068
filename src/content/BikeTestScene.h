// A developer test ground for the bike: flat grass, a long slope up and down, ramps, bumps and
// props, with one rideable bike under the chase camera; not part of the game's flow.
#pragma once

#include "engine/core/Engine.h"

namespace ks::content {

inline constexpr const char* kBikeTestScene = "Bike Test";

void RegisterBikeTestScene(Engine& engine);

}  // namespace ks::content
