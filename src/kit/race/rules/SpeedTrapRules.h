// Speed trap: traps stand on the course's fast straights, where the speed peaks before the bend,
// and each keeps the best speed a rider passed it at over the laps. A rider who falls or is put
// back on the road between two traps scores nothing at the next. The best average over the traps
// wins, wherever its rider is on the road.
#pragma once

#include <optional>
#include <unordered_map>
#include <vector>

#include "kit/race/rules/RaceRules.h"

namespace ks::kit {

class SpeedTrapRules final : public RaceRules {
  public:
    static constexpr int kMaxTraps = 2;  // each shown as its own figure in the results

    void OnGrid(RaceDirector& race) override;
    void TickRacer(RaceDirector& race, Racer& racer, float dt) override;
    bool Ahead(const RaceDirector& race, const Racer& a, const Racer& b) const override;
    std::string ResultDetail(const RaceDirector& race, const Racer& racer) const override;
    const char* ResultDetailCaption() const override { return "TRAP SPEEDS"; }
    void Readout(const RaceDirector& race, const Racer& player, RaceReadout& out) const override;

    // Where the traps stand, metres from the start line along a lap, in lap order.
    const std::vector<float>& traps() const { return traps_; }
    // A rider's best km/h at each trap (0 where it has scored nothing yet).
    std::vector<float> Bests(const Racer& racer) const;

  private:
    struct Record {
        int lap = 0;
        int next = 0;          // the next trap on this lap
        bool spoiled = false;  // fell or was put back since the last trap
        std::optional<float> lastProgress;
        std::vector<float> best;
    };
    const Record* RecordOf(const Racer& racer) const;
    void Place(const RaceDirector& race);

    std::vector<float> traps_;
    bool placed_ = false;
    std::unordered_map<const Racer*, Record> records_;
};

}  // namespace ks::kit
