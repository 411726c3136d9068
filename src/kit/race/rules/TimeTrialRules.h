// Time trial: the rider alone against the clock, ranked by best lap.
#pragma once

#include "kit/race/rules/RaceRules.h"

namespace ks::kit {

class TimeTrialRules final : public RaceRules {
  public:
    int Opponents(int /*asked*/) const override { return 0; }
    bool Ahead(const RaceDirector& race, const Racer& a, const Racer& b) const override;
    std::string ResultText(const RaceDirector& race, const Racer& racer) const override;
    void Readout(const RaceDirector& race, const Racer& player, RaceReadout& out) const override;
};

}  // namespace ks::kit
