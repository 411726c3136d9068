// The garage menu scene "Main Menu": the showroom backdrop, the panels and their buttons.
#pragma once

#include "engine/core/Engine.h"

namespace ks::content {

void RegisterMenuScene(Engine& engine);

}  // namespace ks::content
