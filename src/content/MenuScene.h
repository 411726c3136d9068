// The garage menu scene "Main Menu": the showroom backdrop, the panels and their buttons.
#pragma once

#include <future>
#include <memory>

#include "engine/core/Engine.h"

namespace ks::content {

void RegisterMenuScene(Engine& engine);
// Paints the menu's art (the bikes' meshes, the garage's paints, the level backdrops, the avatars,
// the icons) and makes its effect sounds on a worker, so the menu's first frame finds them made.
// The worker begins once Start() is called (the title card calls it when its first frame is on
// screen, so that frame keeps the cores) or after a second in any case. The menu is the same
// whether it ran or not: what is not made yet when the menu is set up is made, or waited for, there.
// Keep one for as long as the game runs: its destructor stops a worker that has not finished and
// waits for it, so the worker never outlives what it paints into.
class MenuArtPainter {
  public:
    MenuArtPainter();
    ~MenuArtPainter();
    MenuArtPainter(const MenuArtPainter&) = delete;
    MenuArtPainter& operator=(const MenuArtPainter&) = delete;

    // Lets every painter begin now; from any thread, before or after they are made.
    static void Start();
    // Until the worker has finished (or stopped).
    void Wait() const;

  private:
    std::shared_ptr<bool> stopped_;  // guarded by the start gate's mutex
    std::future<void> done_;
};

}  // namespace ks::content
