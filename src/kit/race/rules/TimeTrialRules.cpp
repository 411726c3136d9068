// The best lap is what counts.
#include "kit/race/rules/TimeTrialRules.h"

#include "engine/prefs/PlayerPrefs.h"
#include "kit/KitKeys.h"
#include "kit/hud/HudText.h"
#include "kit/race/RaceDirector.h"
#include "kit/race/Racer.h"

namespace ks::kit {

// Settles the player's result once and leaves it in recorded_, newBest_ and previous_, which
// Heading and Wins read afterwards. Other racers and earlier laps go straight to the base rules.
void TimeTrialRules::OnLine(RaceDirector& race, Racer& racer) {
    // The player's last line: weigh the best lap against the kept one before the finish is
    // announced, so whoever hears of it can tell a new best.
    if (racer.isPlayer && racer.racing() && racer.lap >= race.totalLaps() && !recorded_ &&
        racer.bestLapTime > 0.0) {
        // Set even when the course or bike has no name; nothing is then compared or stored, and
        // newBest_ stays false.
        recorded_ = true;
        if (!race.courseName.empty() && !racer.bikeName.empty()) {
            const std::string key = keys::BestTime(race.courseName, racer.bikeName);
            const float kept = PlayerPrefs::GetFloat(key, -1.0f);
            // A missing or non-positive stored time counts as no best, so the first valid lap
            // becomes one.
            previous_ = kept > 0.0f ? kept : -1.0;
            // Strictly faster: with 62.50 kept, 61.25 is a new best and 62.50 is not. previous_
            // keeps the old 62.50 for the heading after the store is overwritten.
            newBest_ = previous_ < 0.0 || racer.bestLapTime < previous_;
            if (newBest_) PlayerPrefs::SetFloat(key, static_cast<float>(racer.bestLapTime));
        }
    }
    RaceRules::OnLine(race, racer);
}

std::optional<ResultHeading> TimeTrialRules::Heading(const RaceDirector& /*race*/,
                                                     const Racer& player) const {
    if (!player.finished || !recorded_) return std::nullopt;
    ResultHeading h;
    const std::string lap = LapTime(player.bestLapTime);
    if (newBest_) {
        h.title = "NEW BEST TIME!";
        h.good = true;
        h.sub = previous_ > 0.0 ? fmt::format("Best lap {}, beating {}", lap, LapTime(previous_))
                                : fmt::format("Best lap {}, the first on this course and bike", lap);
    } else {
        h.title = fmt::format("BEST LAP {}", lap);
        // A lap of 63.75 against a kept 62.50 reads "1.25 s off the best time".
        h.sub = previous_ > 0.0 ? fmt::format("{:.2f} s off the best time, {}",
                                              player.bestLapTime - previous_, LapTime(previous_))
                                : std::string{};
    }
    return h;
}

bool TimeTrialRules::Wins(const RaceDirector& /*race*/, const Racer& racer) const {
    return racer.isPlayer && racer.finished && newBest_;
}

bool TimeTrialRules::Ahead(const RaceDirector& /*race*/, const Racer& a, const Racer& b) const {
    const bool ta = a.bestLapTime > 0.0, tb = b.bestLapTime > 0.0;
    // A racer with a timed lap ranks above one without; two timed racers compare laps, and
    // progress settles equal laps or two racers with none.
    if (ta != tb) return ta;
    if (ta && a.bestLapTime != b.bestLapTime) return a.bestLapTime < b.bestLapTime;
    return a.progress > b.progress;
}

std::string TimeTrialRules::ResultDetail(const RaceDirector& /*race*/, const Racer& racer) const {
    return racer.bestLapTime > 0.0 ? "Best " + LapTime(racer.bestLapTime) : "No lap";
}

void TimeTrialRules::Readout(const RaceDirector& race, const Racer& player, RaceReadout& out) const {
    out.caption = "BEST LAP";
    // The text is rebuilt only when the time changes by a hundredth; zero shows the placeholder.
    if (const long best = hud::Hundredths(player.bestLapTime); out.value.Changed(best)) {
        if (best > 0)
            hud::FormatRaceTime(std::back_inserter(out.value.text), player.bestLapTime);
        else
            out.value.Write("-:--.--");
    }
    const double lapTime = race.raceTime() - player.lapStartTime;
    if (out.sub.Changed(hud::Hundredths(lapTime))) {
        // The label goes first because the time is appended after it.
        out.sub.Write("THIS LAP ");
        hud::FormatRaceTime(std::back_inserter(out.sub.text), lapTime);
    }
}

}  // namespace ks::kit
