// Lap knock-out: on each lap the last rider still in to complete it goes out, until one is
// left, and that one wins. A field of N races N - 1 laps.
#pragma once

#include "kit/race/rules/RaceRules.h"

namespace ks::kit {

class LapKnockoutRules final : public RaceRules {
  public:
    int Laps(const RaceDirector& race) const override;
    void OnLine(RaceDirector& race, Racer& racer) override;
    void Tick(RaceDirector& race, float dt) override;
    void Readout(const RaceDirector& race, const Racer& player, RaceReadout& out) const override;
    // Only the last one standing wins.
    bool Wins(const RaceDirector& race, const Racer& racer) const override;

  private:
    static void KnockOut(RaceDirector& race);
};

}  // namespace ks::kit
