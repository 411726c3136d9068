// The small numeric helpers game code reaches for every frame: clamping to 0..1, stepping a value
// towards a goal at a fixed rate, and easing it there. Smoothstep and mix come from GLM.
#pragma once

#include <algorithm>
#include <cmath>

namespace ks {

class Mathf {
  public:
    static float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

    // `current` moved towards `target` by at most `maxDelta`, never past it. A negative step does
    // not move it: nothing is ever pushed away from its goal.
    static float MoveTowards(float current, float target, float maxDelta) {
        const float step = std::max(maxDelta, 0.0f);
        if (current < target) return std::min(current + step, target);
        return std::max(current - step, target);
    }

    // Eases `current` towards `target`, the same whatever the frame rate: after t seconds the gap
    // left is exp(-rate * t) of what it was. dt 0 (or less) leaves it where it is.
    template <class T>
    static T Damp(const T& current, const T& target, float rate, float dt) {
        const float k = 1.0f - std::exp(-rate * std::max(dt, 0.0f));
        return current + (target - current) * k;
    }

    // Closes the share rate * dt of the gap to `target` this frame, all of it once that reaches 1.
    // At a higher frame rate it eases a little more slowly; Damp does not depend on it.
    template <class T>
    static T Ease(const T& current, const T& target, float rate, float dt) {
        return current + (target - current) * std::clamp(rate * dt, 0.0f, 1.0f);
    }
};

}  // namespace ks
