// The start-up scene (title card) and the splash scene with its loading bar.
#pragma once

#include "engine/core/Engine.h"

namespace ks::content {

void RegisterStartupScenes(Engine& engine);

}  // namespace ks::content
