// One out at every line.
#include "kit/race/rules/LapKnockoutRules.h"

#include <algorithm>

#include "kit/race/RaceDirector.h"
#include "kit/race/Racer.h"

namespace ks::kit {

int LapKnockoutRules::Laps(const RaceDirector& race) const {
    // Alone, it is a plain race of laps.
    const int field = static_cast<int>(race.racers.size());
    return field > 1 ? field - 1 : std::max(1, race.settings.laps);
}

void LapKnockoutRules::OnLine(RaceDirector& race, Racer& racer) {
    // An open course has one line, at its end: there the knock-out cannot apply.
    if (race.path->closed() && race.racers.size() > 1) {
        bool anyBehind = false;
        for (const auto& r : race.racers)
            if (r && r.get() != &racer && r->racing() && r->lap < racer.lap) anyBehind = true;
        if (!anyBehind) {
            race.Eliminate(racer);
            return;
        }
    }
    RaceRules::OnLine(race, racer);
}

void LapKnockoutRules::Tick(RaceDirector& race, float /*dt*/) {
    LastOneStandingWins(race);
}

void LapKnockoutRules::Readout(const RaceDirector& race, const Racer& /*player*/, RaceReadout& out) const {
    out.caption = "LAST ONE OUT AT THE LINE";
    const Racer* last = race.LastStillIn();
    if (out.value.Changed(WhoKey(race, last)) && last) out.value.Write("{}", last->displayName);
    out.value.warn = last && last->isPlayer;
}

}  // namespace ks::kit
