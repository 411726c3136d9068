// The start-up scene (title card) and the splash scene with its loading bar.
#pragma once

#include "engine/core/Engine.h"

namespace ks::content {

void RegisterStartupScenes(Engine& engine);
// Starts painting the title card's bike on a worker. It needs nothing of the screen, so it can
// start before the window opens, which takes longer than the painting.
void PaintTitleBike();
// Starts making the title card's art and its title's atlas on workers, so the card's first frame
// need not wait for them all. Call once the fonts are loaded and the screen's size is known.
void PaintTitleArt();

}  // namespace ks::content
