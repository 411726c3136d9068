// Named quality levels, from cheap to pretty. The renderer reads the current level every frame;
// changes of anti-aliasing or render scale rebuild its render targets, which only happens when
// SetQualityLevel is asked to apply expensive changes (or at the next explicit apply).
#pragma once

#include "engine/core/Event.h"

#include <string>
#include <string_view>
#include <vector>

namespace ks {

struct QualityLevel {
    std::string name;
    int msaaSamples = 0;            // 0: no multisampling; the driver's nearest count at or below it
    float renderScale = 1.0f;       // the 3D scene's resolution relative to the screen (the HUD stays sharp)
    float shadowDistance = 100.0f;  // metres; blob shadows further from the camera are not drawn (0: none)
    float particleDensity = 1.0f;   // multiplies every particle system's emission
    float drawDistance = 500.0f;    // metres; further objects are not drawn
};

class QualitySettings {
  public:
    static std::vector<std::string> names();
    static int GetQualityLevel() { return current_; }
    static const QualityLevel& current();
    static const QualityLevel& level(int index);  // clamped into range
    static int count();
    // Clamps `index` into range (a level outside it is logged). Without applyExpensiveChanges the
    // render targets keep their anti-aliasing and scale until ApplyExpensiveChanges() (e.g. when a
    // settings menu closes).
    static void SetQualityLevel(int index, bool applyExpensiveChanges = true);
    static void ApplyExpensiveChanges() { ++targetsVersion_; }
    // The level for a device nobody has chosen one for yet (a software renderer wants a cheaper one
    // than a GPU); does nothing once SetQualityLevel has been called. True when it applied.
    static bool SetDefaultLevel(int index);
    static bool chosen() { return chosen_; }
    static constexpr int kDefaultLevel = 2;          // "High", for a GPU
    static constexpr int kSoftwareDefaultLevel = 1;  // "Medium": no multisampling, full resolution
    // "Low" where the CPU that draws has few cores to share between the game and its rasteriser:
    // there the 3D view at three quarters of the window's resolution keeps a race fluid.
    static constexpr int kFewCoresSoftwareLevel = 0;
    static constexpr int kFewCores = 3;  // at most this many usable cores count as few
    // The level to start a device at, before anyone chooses one.
    static int DefaultLevelFor(bool softwareRenderer, int usableCores);
    // Bumped whenever render targets should be rebuilt for the current level.
    static unsigned targetsVersion() { return targetsVersion_; }
    static inline Event<int> onChanged;

    // The multisample count to use for `asked`: the largest the driver offers at or below it, 0
    // when it offers none that low (a driver asked for 2 may give 4, which would cost double).
    static int SamplesFor(int asked, const std::vector<int>& offered);
    // True for a GL_RENDERER string of a CPU rasteriser (Mesa's llvmpipe or softpipe, SwiftShader).
    static bool IsSoftwareRenderer(std::string_view glRenderer);

  private:
    static inline int current_ = kDefaultLevel;
    static inline bool chosen_ = false;
    static inline unsigned targetsVersion_ = 0;
};

}  // namespace ks
