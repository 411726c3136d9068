// km/h at the traps, summed.
#include "kit/race/rules/SpeedTrapRules.h"

#include <cmath>

#include "kit/bike/BikeController.h"
#include "kit/race/RaceDirector.h"
#include "kit/race/Racer.h"

namespace ks::kit {

void SpeedTrapRules::OnCheckpoint(RaceDirector& /*race*/, Racer& racer) {
    racer.lastTrapSpeed = racer.bike ? std::abs(racer.bike->speedKmh()) : 0.0f;
    racer.score += racer.lastTrapSpeed;
}

bool SpeedTrapRules::Ahead(const RaceDirector& /*race*/, const Racer& a, const Racer& b) const {
    return a.score > b.score;
}

std::string SpeedTrapRules::ResultText(const RaceDirector& race, const Racer& racer) const {
    if (racer.eliminated || (!racer.finished && race.phase() == RacePhase::Finished))
        return RaceRules::ResultText(race, racer);  // "OUT", "DNF"
    return fmt::format("{} km/h", static_cast<int>(std::lround(racer.score)));
}

void SpeedTrapRules::Readout(const RaceDirector& /*race*/, const Racer& player, RaceReadout& out) const {
    out.caption = "LAST SPEED TRAP";
    if (const long trap = std::lround(player.lastTrapSpeed); out.value.Changed(trap))
        out.value.Write("{} KM/H", trap);
    if (const long total = std::lround(player.score); out.sub.Changed(total))
        out.sub.Write("TOTAL {}", total);
}

}  // namespace ks::kit
