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
        KnockOut(race);
        LastOneStandingWins(race);
        return;
    }
    RaceRules::OnLine(race, racer);
}

void LapKnockoutRules::Tick(RaceDirector& race, float /*dt*/) {
    if (race.path && race.path->closed() && race.racers.size() > 1) KnockOut(race);
    LastOneStandingWins(race);
}

void LapKnockoutRules::KnockOut(RaceDirector& race) {
    // The n-th knock-out falls on lap n. It is decided once every rider still in but one has
    // completed that lap: the one left is the last across the line, however far down it is (a
    // lapped or stopped rider goes out as the others come round, and holds up nobody).
    while (race.StillRacing() > 1) {
        int out = 0;
        for (const auto& r : race.racers)
            if (r && r->eliminated) ++out;
        const int lap = out + 1;
        Racer* behind = nullptr;
        int count = 0;
        for (const auto& r : race.racers)
            if (r && r->racing() && r->lap < lap) {
                behind = r.get();
                ++count;
            }
        if (count != 1) return;
        race.Eliminate(*behind);
    }
}

void LapKnockoutRules::Readout(const RaceDirector& race, const Racer& /*player*/, RaceReadout& out) const {
    out.caption = "LAST ONE OUT AT THE LINE";
    const Racer* last = race.LastStillIn();
    if (out.value.Changed(WhoKey(race, last)) && last) out.value.Write("{}", last->displayName);
    out.value.warn = last && last->isPlayer;
}

bool LapKnockoutRules::Wins(const RaceDirector& /*race*/, const Racer& racer) const {
    return racer.finished && racer.position == 1;
}

}  // namespace ks::kit
