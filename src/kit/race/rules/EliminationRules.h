// Elimination: every eliminationInterval seconds the rider in last place goes out, until one is
// left, and that one wins.
#pragma once

#include <optional>

#include "kit/race/rules/RaceRules.h"

namespace ks::kit {

class EliminationRules final : public RaceRules {
  public:
    void OnGo(RaceDirector& race) override;
    void Tick(RaceDirector& race, float dt) override;
    // Until the next knock-out, while the race is on.
    float TimeLeft(const RaceDirector& race) const override;
    void Readout(const RaceDirector& race, const Racer& player, RaceReadout& out) const override;
    // Only the last one standing wins.
    bool Wins(const RaceDirector& race, const Racer& racer) const override;

  private:
    // Seconds to the next knock-out; set at GO, or at the first tick of rules switched to mid-race.
    std::optional<float> clock_;
};

}  // namespace ks::kit
