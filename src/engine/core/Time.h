// The game clock, as every component reads it. The engine writes these once per frame (and sets
// deltaTime to the fixed step while physics steps run); the clock behind them is injectable, so
// tests and the headless backend advance time by hand.
#pragma once

#include <cstdint>

namespace ks {

class Time {
  public:
    static inline float deltaTime = 0.0f;             // scaled frame time (the fixed step inside FixedUpdate)
    static inline float unscaledDeltaTime = 0.0f;     // frame time, ignoring the time scale
    static inline float timeScale = 1.0f;             // 0 pauses game time and physics
    static inline double time = 0.0;                  // scaled seconds since the engine started
    static inline double unscaledTime = 0.0;          // unscaled game-loop seconds since start
    static inline double realtimeSinceStartup = 0.0;  // the clock's seconds since start
    static inline float fixedDeltaTime = 0.02f;
    static inline double fixedTime = 0.0;
    static inline std::uint64_t frameCount = 0;

    // Waits and delayed calls treat a time within this of their end as reached, so the rounding of
    // summed frame times never costs an extra frame.
    static constexpr double kTolerance = 1e-6;

    static void Reset();
};

}  // namespace ks
