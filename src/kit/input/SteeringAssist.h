// Help for a beginner on the phone's touch buttons or tilt: with no steer of their own the bike is
// pulled towards the racing line, and before a bend they would take too fast it eases off the
// throttle and brakes. The player's own steer always wins, and their brake is never taken away.
#pragma once

#include "kit/bike/BikeControl.h"

namespace ks::kit {

class BikeController;
class RacePath;

class SteeringAssist {
  public:
    bool enabled = true;
    float cornering = 5.5f;    // the sideways grip (m/s²) it plans bends on: a careful rider's
    float givenSteer = 0.05f;  // a steer of the player's own from this much on wins outright

    // The player's `wanted` control for `bike`, `distance` metres along `path`, with the help added.
    BikeControl Apply(const BikeControl& wanted, const BikeController& bike, const RacePath& path,
                      float distance, float dt);
    // The speed (m/s) it let the bike have on the last Apply, for tests and the HUD.
    float safeSpeed() const { return safeSpeed_; }

  private:
    float steer_ = 0.0f;
    float safeSpeed_ = 0.0f;
};

}  // namespace ks::kit
