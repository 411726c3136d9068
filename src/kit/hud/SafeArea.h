// How far the race HUD keeps from the window's sides. On a screen wider than 16:9 (a phone) a
// notch or a rounded corner can cover the first few dozen pixels of either side, so there the
// HUD's anchors keep at least kNotchPixels from each side; a 16:9 or squarer screen keeps the
// theme's margin only.
#pragma once

#include <algorithm>

namespace ks::kit::hud {

inline constexpr float kNotchPixels = 48.0f;

// Canvas units to add inside each side of the HUD, on top of `margin` (canvas units) that every
// anchor already keeps, for a `width` x `height` pixel screen drawn at `scale` pixels a unit.
inline float SafeSideInset(int width, int height, float scale, float margin) {
    if (width <= 0 || height <= 0 || !(scale > 0.0f)) return 0.0f;
    // 16:9 and a pixel to spare for a window that rounds its size.
    if (static_cast<float>(width) * 9.0f <= (static_cast<float>(height) + 1.0f) * 16.0f) return 0.0f;
    return std::max(0.0f, kNotchPixels / scale - margin);
}

}  // namespace ks::kit::hud
