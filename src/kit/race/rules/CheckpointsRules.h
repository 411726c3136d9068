// Checkpoints: each rider's own clock runs down from GO; every checkpoint and every line puts on
// it the time an Easy rider needs for the stretch to the next one (with a little slack), so a
// rider slower than Easy runs out of time and is out.
#pragma once

#include <vector>

#include "kit/race/rules/RaceRules.h"

namespace ks::kit {

class CheckpointsRules final : public RaceRules {
  public:
    void OnGo(RaceDirector& race) override;
    void OnLine(RaceDirector& race, Racer& racer) override;
    void OnCheckpoint(RaceDirector& race, Racer& racer) override;
    void TickRacer(RaceDirector& race, Racer& racer, float dt) override;
    std::string ResultText(const RaceDirector& race, const Racer& racer) const override;
    const char* OutTitle() const override { return "TIME UP"; }
    // The player's clock.
    float TimeLeft(const RaceDirector& race) const override;
    void Readout(const RaceDirector& race, const Racer& player, RaceReadout& out) const override;

  private:
    // Seconds for each stretch of a lap: GO or the line to the first gate, gate to gate, the last
    // gate to the line.
    void Plan(const RaceDirector& race);
    void Gain(const RaceDirector& race, Racer& racer, std::size_t stretch) const;
    std::vector<float> stretches_;
};

}  // namespace ks::kit
