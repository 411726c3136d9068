// The ears: the Transform of the most recently enabled listener places every 3D sound. With no
// enabled listener nothing is heard. The static volume and pause act on every sound in the game.
#pragma once

#include "engine/core/Component.h"

namespace ks {

class AudioListener : public Component {
  public:
    // Master volume 0..1, applied at the listener so every source's own volume keeps its meaning.
    static inline float volume = 1.0f;
    // True freezes every source (except those that ignore it) where it is; false lets those that
    // were playing go on. Sources started while it is true wait for it to become false.
    static inline bool pause = false;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace ks
