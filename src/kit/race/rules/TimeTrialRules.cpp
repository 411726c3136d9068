// The best lap is what counts.
#include "kit/race/rules/TimeTrialRules.h"

#include "kit/hud/HudText.h"
#include "kit/race/RaceDirector.h"
#include "kit/race/Racer.h"

namespace ks::kit {

bool TimeTrialRules::Ahead(const RaceDirector& /*race*/, const Racer& a, const Racer& b) const {
    const bool ta = a.bestLapTime > 0.0, tb = b.bestLapTime > 0.0;
    if (ta != tb) return ta;
    if (ta && a.bestLapTime != b.bestLapTime) return a.bestLapTime < b.bestLapTime;
    return a.progress > b.progress;
}

std::string TimeTrialRules::ResultText(const RaceDirector& race, const Racer& racer) const {
    if (racer.eliminated) return RaceRules::ResultText(race, racer);
    return racer.bestLapTime > 0.0 ? "Best " + LapTime(racer.bestLapTime) : "No lap";
}

void TimeTrialRules::Readout(const RaceDirector& race, const Racer& player, RaceReadout& out) const {
    out.caption = "BEST LAP";
    if (const long best = hud::Hundredths(player.bestLapTime); out.value.Changed(best)) {
        if (best > 0)
            hud::FormatRaceTime(std::back_inserter(out.value.text), player.bestLapTime);
        else
            out.value.Write("-:--.--");
    }
    const double lapTime = race.raceTime() - player.lapStartTime;
    if (out.sub.Changed(hud::Hundredths(lapTime))) {
        out.sub.Write("THIS LAP ");
        hud::FormatRaceTime(std::back_inserter(out.sub.text), lapTime);
    }
}

}  // namespace ks::kit
