// Named quality levels, from cheap to pretty. The renderer reads the current level every frame;
// changes of anti-aliasing or render scale rebuild its render targets, which only happens when
// SetQualityLevel is asked to apply expensive changes (or at the next explicit apply).
#pragma once

#include "engine/core/Event.h"

#include <string>
#include <vector>

namespace ks {

struct QualityLevel {
    std::string name;
    int msaaSamples = 0;          // 0: no multisampling
    float renderScale = 1.0f;     // the 3D scene's resolution relative to the screen
    bool shadows = true;          // blob shadows under objects that cast them
    float particleDensity = 1.0f; // multiplies every particle system's emission
    float drawDistance = 500.0f;  // metres; further objects are not drawn
};

class QualitySettings {
public:
    static std::vector<std::string> names();
    static int GetQualityLevel() { return current_; }
    static const QualityLevel& current();
    static const QualityLevel& level(int index);  // clamped into range
    static int count();
    // Clamps `index` into range. Without applyExpensiveChanges the render targets keep their
    // anti-aliasing and scale until ApplyExpensiveChanges() (e.g. when a settings menu closes).
    static void SetQualityLevel(int index, bool applyExpensiveChanges = true);
    static void ApplyExpensiveChanges() { ++targetsVersion_; }
    // Bumped whenever render targets should be rebuilt for the current level.
    static unsigned targetsVersion() { return targetsVersion_; }
    static inline Event<int> onChanged;

private:
    static inline int current_ = 2;
    static inline unsigned targetsVersion_ = 0;
};

}  // namespace ks
