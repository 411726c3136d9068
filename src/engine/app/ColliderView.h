// The developer's view of the colliders: F3 in the window turns it on and off; while on, every
// collider's outline is drawn over the scene (triggers in orange, solid colliders in green).
#pragma once

#include "engine/core/EngineModule.h"

namespace ks {

class ColliderView : public EngineModule {
  public:
    bool shown = false;
    void Toggle();
    void EndFrame() override;  // after the frame's moves and scene changes, before drawing
};

}  // namespace ks
