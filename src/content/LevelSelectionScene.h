// The level selection scene "LevelSelection": the chosen mode's level panel and its buttons.
#pragma once

#include "engine/core/Engine.h"

namespace ks::content {

void RegisterLevelSelectionScene(Engine& engine);

}  // namespace ks::content
