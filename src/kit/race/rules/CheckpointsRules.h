// Checkpoints: each rider's own clock starts at the director's startingTime and runs down; every
// checkpoint and every line puts time back on it, and a rider whose clock runs out is out.
#pragma once

#include "kit/race/rules/RaceRules.h"

namespace ks::kit {

class CheckpointsRules final : public RaceRules {
  public:
    void OnLine(RaceDirector& race, Racer& racer) override;
    void OnCheckpoint(RaceDirector& race, Racer& racer) override;
    void TickRacer(RaceDirector& race, Racer& racer, float dt) override;
    std::string ResultText(const RaceDirector& race, const Racer& racer) const override;
    const char* OutTitle() const override { return "TIME UP"; }
    // The player's clock.
    float TimeLeft(const RaceDirector& race) const override;
    void Readout(const RaceDirector& race, const Racer& player, RaceReadout& out) const override;
};

}  // namespace ks::kit
