// Every scene of the game, registered with the engine, and the order they are built in.
#pragma once

#include "engine/core/Engine.h"

namespace ks::content {

void RegisterScenes(Engine& engine);

}  // namespace ks::content
