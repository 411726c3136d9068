// The frames-per-second readout of the race scenes, shown when the player asks for it.
#pragma once

#include "engine/core/Scene.h"

namespace ks::content {

// Adds a canvas over everything with "FPSText" at its top centre, driven by FPSCS, when --fps-report
// or the stored "ShowFps" asks for it; otherwise adds nothing.
void AddFrameRateReadout(Scene& scene);

}  // namespace ks::content
