// The level race's win rule at a glance: the player wins by reaching the finish before the third
// opponent, so the readout shows the place that still wins and the gap in seconds to the third
// opponent, ahead (green) or behind (red).
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

class CutoffStanding : public ks::Component {
  public:
    int cutoffOpponent = 3;         // the opponent the player must beat: the third through the gate
    ks::Ref<ks::GameObject> block;  // shown while the race runs
    ks::Ref<ks::Text> caption;      // "TOP 3 WINS"
    ks::Ref<ks::Text> gap;          // "+1.8 s"
    ks::Ref<ks::Text> sub;          // "ahead of 3rd rider"
    ks::Ref<ks::Image> marker;      // coloured by the side of the cut-off the player is on

    // Seconds between the player and the opponent at the cut-off, positive when the player is
    // ahead: the gap in metres of progress over the speed of the one in front (at least a slow
    // roll), which is how long ago it was where the one behind is now.
    static float GapSeconds(float playerProgress, float playerSpeed, float cutoffProgress, float cutoffSpeed);

    void Update() override;

  private:
    int shownTenths_ = 1 << 30;
    int shownState_ = -2;  // -1 none, 0 behind, 1 ahead
};
