// A developer scene that exercises the engine on its own; not part of the game's flow.
#pragma once

#include "engine/core/Engine.h"

namespace ks::content {

inline constexpr const char* kEngineTestScene = "Engine Test";

void RegisterEngineTestScene(Engine& engine);

}  // namespace ks::content
