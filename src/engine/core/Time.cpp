/*
 * Puts the static clock back to its starting values, including a 0.02 s step.
 */
#include "engine/core/Time.h"

namespace ks {

void Time::Reset() {
    deltaTime = 0.0f;
    unscaledDeltaTime = 0.0f;
    timeScale = 1.0f;
    time = 0.0;
    unscaledTime = 0.0;
    realtimeSinceStartup = 0.0;
    fixedDeltaTime = 0.02f;
    fixedTime = 0.0;
    frameCount = 0;
}

}  // namespace ks
