// The level selection scene "LevelSelection": the chosen mode's level panel and its buttons.
#pragma once

#include <memory>

#include "engine/core/Engine.h"
#include "engine/render/Texture.h"

namespace ks::content {

void RegisterLevelSelectionScene(Engine& engine);

// A mode's painted environment (0 grass, 1 snow, 2 city; others clamp), painted on first use and
// shared by its level screen and its tile in the menu.
const std::shared_ptr<Texture>& ModeArt(int mode);

}  // namespace ks::content
