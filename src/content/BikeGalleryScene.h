// A developer scene with the ten bike models side by side on a lit floor, each named beneath it;
// not part of the game's flow.
#pragma once

#include "engine/core/Engine.h"

namespace ks::content {

inline constexpr const char* kBikeGalleryScene = "Bike Gallery";

void RegisterBikeGalleryScene(Engine& engine);

}  // namespace ks::content
