#include "profile/FPSCS.h"

#include <fmt/format.h>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

using namespace ks;

// The frame-rate target is not touched here: the start-up scene sets it once for the whole run.

void FPSCS::Start() {
    if (!FPSText) {
        Log::Info("The frames-per-second readout needs a text component to write to.");
        SetEnabled(false);
        return;
    }
    timeleft = updateInterval;
}

// The window runs on scaled time while each frame adds its real rate (time scale / scaled frame
// time), so at a slow time scale the window lasts longer but still reads frames per real second. A
// frame without game time (time scale 0, or a zero-length frame) adds nothing: the readout stays.
void FPSCS::Update() {
    const float frameTime = Time::deltaTime;
    if (!(frameTime > 0.0f)) return;
    timeleft -= frameTime;
    accum += Time::timeScale / frameTime;
    ++frames;
    if (timeleft <= 0.0f) {
        if (FPSText) FPSText->text = fmt::format(":FPS = {:.2f}", accum / static_cast<float>(frames));
        timeleft = updateInterval;
        accum = 0.0f;
        frames = 0;
    }
}
