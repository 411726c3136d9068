// The garage menu scene "Main Menu": the showroom backdrop, the panels and their buttons.
#pragma once

#include <future>

#include "engine/core/Engine.h"

namespace ks::content {

void RegisterMenuScene(Engine& engine);
// Starts painting the menu's art (the garage's paints, the level backdrops, the avatars, the icons)
// and making its effect sounds on a worker, so the menu's first frame finds them made. Call once at
// start-up and keep the future until the game ends: it waits for the worker when it goes, so the
// worker never outlives what it paints into. The menu is the same whether this ran or not; what
// is not made yet when the menu is set up is made (or waited for) there.
std::future<void> PaintMenuArt();

}  // namespace ks::content
