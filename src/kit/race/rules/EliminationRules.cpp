// Last place out on the clock.
#include "kit/race/rules/EliminationRules.h"

#include <algorithm>
#include <cmath>

#include "kit/race/RaceDirector.h"
#include "kit/race/Racer.h"

namespace ks::kit {

// Runs one countdown for the whole field and puts out the rider in last place each time it
// expires. OnGo fills clock_, Tick drains it while more than one rider is racing, and TimeLeft
// exposes it for the HUD. Tick ends by checking for a sole survivor.
void EliminationRules::OnGo(RaceDirector& race) {
    clock_ = race.eliminationInterval;
}

void EliminationRules::Tick(RaceDirector& race, float dt) {
    if (race.StillRacing() > 1) {
        if (!clock_) clock_ = race.eliminationInterval;
        *clock_ -= dt;
        if (*clock_ <= 0.0f)
            if (Racer* last = race.LastStillIn()) {
                race.Eliminate(*last);
                // Restarts only after a rider has gone out, and from the full interval.
                clock_ = race.eliminationInterval;
            }
    }
    // Checked after the knock-out, so the survivor wins in the same tick.
    LastOneStandingWins(race);
}

float EliminationRules::TimeLeft(const RaceDirector& race) const {
    return race.phase() == RacePhase::Racing ? clock_.value_or(race.eliminationInterval) : -1.0f;
}

void EliminationRules::Readout(const RaceDirector& race, const Racer& /*player*/, RaceReadout& out) const {
    out.caption = "NEXT KNOCK-OUT";
    // The knock-out clock only runs once the race is on; before that it has no time to show.
    const float clock = race.timeLeft();
    const float left = std::max(clock, 0.0f);
    // Seconds round up, so 61.2 reads 1:02; -2 is a key no running clock can produce.
    const long seconds = clock < 0.0f ? -2 : static_cast<long>(std::ceil(left - 1e-4f));
    if (out.value.Changed(seconds)) {
        if (clock < 0.0f)
            out.value.Write("-:--");
        else
            out.value.Write("{}:{:02}", seconds / 60, seconds % 60);
    }
    out.value.warn = clock >= 0.0f && left < 5.0f;
    const Racer* last = race.LastStillIn();
    if (out.sub.Changed(WhoKey(race, last)) && last) out.sub.Write("OUT NEXT: {}", last->displayName);
    out.sub.warn = last && last->isPlayer;
}

bool EliminationRules::Wins(const RaceDirector& /*race*/, const Racer& racer) const {
    return racer.finished && racer.position == 1;
}

}  // namespace ks::kit
