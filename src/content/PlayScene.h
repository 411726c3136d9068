// The play scene "Game Play": the level chosen in level selection, in the environment of the
// stored mode, raced against the level's opponents with the bike chosen in the garage.
#pragma once

#include "engine/core/Engine.h"

namespace ks::content {

void RegisterPlayScene(Engine& engine);

}  // namespace ks::content
