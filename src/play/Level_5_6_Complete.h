// The finish gate of a pursuit start: the player passes it once at the start and completes the
// level on the second pass; the third opponent entry fails it. An opponent finishes the race on
// its pass, the player on its second.
#pragma once

#include "engine/core/Component.h"

class Level_5_6_Complete : public ks::Component {
  public:
    int check = 0;      // player entries so far
    int Bikecheck = 0;  // opponent entries so far

    void OnTriggerEnter(ks::Collider& other) override;
};
