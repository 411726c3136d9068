// The race of a level: its finish gate decides, not the line. The gate finishes each rider it
// counts, in the order they come through, so the standings are the gate's; the race ends once
// the level's outcome has run (the third opponent through first, or the player). Until then the
// line finishes nobody and the race is never over by itself.
#pragma once

#include "kit/race/rules/RaceRules.h"

namespace ks {
class Collider;
}

class LevelRaceRules final : public ks::kit::RaceRules {
  public:
    void OnLine(ks::kit::RaceDirector& /*race*/, ks::kit::Racer& /*racer*/) override {}
    bool Over(const ks::kit::RaceDirector& /*race*/) const override { return false; }

    // The gate counted the entry of the rider `body` belongs to: its race is done, placed behind
    // everyone through before it. Nothing before GO, after the race, or for a body that races not.
    static void FinishThrough(const ks::Collider& body);
    // The level's outcome has run: the race is over for everyone.
    static void EndRace();
};
