// Drift: points for holding a slide, banked when it ends cleanly (or at the line); a crash loses
// the slide under way. The most points win. Tyres grip less, so the tail comes round.
#pragma once

#include "kit/race/rules/RaceRules.h"

namespace ks::kit {

class DriftRules final : public RaceRules {
  public:
    void OnGrid(RaceDirector& race) override;
    void OnLine(RaceDirector& race, Racer& racer) override;
    void TickRacer(RaceDirector& race, Racer& racer, float dt) override;
    bool Ahead(const RaceDirector& race, const Racer& a, const Racer& b) const override;
    std::string ResultDetail(const RaceDirector& race, const Racer& racer) const override;
    const char* ResultDetailCaption() const override { return "POINTS"; }
    void Readout(const RaceDirector& race, const Racer& player, RaceReadout& out) const override;
};

}  // namespace ks::kit
