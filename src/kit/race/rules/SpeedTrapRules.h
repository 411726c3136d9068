// Speed trap: the speed at each trap (they stand at the checkpoints) adds up; the highest total
// wins, wherever its rider is on the road.
#pragma once

#include "kit/race/rules/RaceRules.h"

namespace ks::kit {

class SpeedTrapRules final : public RaceRules {
  public:
    void OnCheckpoint(RaceDirector& race, Racer& racer) override;
    bool Ahead(const RaceDirector& race, const Racer& a, const Racer& b) const override;
    std::string ResultText(const RaceDirector& race, const Racer& racer) const override;
    void Readout(const RaceDirector& race, const Racer& player, RaceReadout& out) const override;
};

}  // namespace ks::kit
