// Time trial: the rider alone against the clock, ranked by best lap. The player's best lap is kept
// for the course and bike, and the results say whether it beat the one kept before.
#pragma once

#include "kit/race/rules/RaceRules.h"

namespace ks::kit {

class TimeTrialRules final : public RaceRules {
  public:
    int Opponents(int /*asked*/) const override { return 0; }
    void OnLine(RaceDirector& race, Racer& racer) override;
    bool Ahead(const RaceDirector& race, const Racer& a, const Racer& b) const override;
    std::optional<ResultHeading> Heading(const RaceDirector& race, const Racer& player) const override;
    // A time trial is won by beating the best time kept for the course and bike (or by setting
    // the first).
    bool Wins(const RaceDirector& race, const Racer& racer) const override;
    std::string ResultDetail(const RaceDirector& race, const Racer& racer) const override;
    const char* ResultDetailCaption() const override { return "BEST LAP"; }
    void Readout(const RaceDirector& race, const Racer& player, RaceReadout& out) const override;

  private:
    bool recorded_ = false;  // the player's finish has been compared with the kept best
    bool newBest_ = false;
    double previous_ = -1.0;  // the best kept before this run; negative when none was
};

}  // namespace ks::kit
