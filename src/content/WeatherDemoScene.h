// A developer scene for the weather effects: rain or snow falling over a bike on a courtyard, with
// a control strip that picks the weather and tunes it live; not part of the game's flow.
#pragma once

#include "engine/core/Engine.h"

namespace ks::content {

inline constexpr const char* kWeatherDemoScene = "Weather Demo";

void RegisterWeatherDemoScene(Engine& engine);

}  // namespace ks::content
