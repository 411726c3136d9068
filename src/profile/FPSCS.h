// The frames-per-second readout: the average rate over each window of `updateInterval` seconds of
// game time, written as ":FPS = 59.94".
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

class FPSCS : public ks::Component {
  public:
    // Asked for on the command line (--fps-report); the stored "ShowFps" asks for it too.
    static inline bool requested = false;

    ks::Ref<ks::Text> FPSText;
    float updateInterval = 0.5f;
    float accum = 0.0f;  // sum of the per-frame rates in the window
    int frames = 0;      // frames in the window
    float timeleft = 0.0f;

    void Start() override;
    void Update() override;
};
