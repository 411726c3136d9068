// The finish gate: the player through it completes the level; the third opponent through it
// first fails it. Either outcome switches the gate off, so no later rider counts. Each rider it
// counts finishes the race there, in the order they came through.
#pragma once

#include "engine/core/Component.h"

class Level_Complete_Collider : public ks::Component {
  public:
    int Bikecheck = 0;  // opponent entries so far

    void OnTriggerEnter(ks::Collider& other) override;

  private:
    void SwitchOff();
};
