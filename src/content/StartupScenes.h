// The start-up scene (title card) and the splash scene with its loading bar.
#pragma once

#include "engine/core/Engine.h"

namespace ks::content {

void RegisterStartupScenes(Engine& engine);
// Starts painting the title card's art on a worker, so the card's first frame need not wait for it.
void PaintTitleArt();

}  // namespace ks::content
