// What every race type does unless it says otherwise: a race of laps, won by whoever finishes
// first, and over once nobody is racing.
#include "kit/race/rules/RaceRules.h"

#include <algorithm>
#include <cmath>

#include "kit/race/RaceDirector.h"
#include "kit/race/RacePath.h"
#include "kit/race/Racer.h"
#include "kit/race/rules/CheckpointsRules.h"
#include "kit/race/rules/CircuitRules.h"
#include "kit/race/rules/DriftRules.h"
#include "kit/race/rules/EliminationRules.h"
#include "kit/race/rules/LapKnockoutRules.h"
#include "kit/race/rules/SpeedTrapRules.h"
#include "kit/race/rules/TimeTrialRules.h"

namespace ks::kit {

std::unique_ptr<RaceRules> MakeRaceRules(RaceType type) {
    switch (type) {
        case RaceType::Circuit:
            return std::make_unique<CircuitRules>();
        case RaceType::LapKnockout:
            return std::make_unique<LapKnockoutRules>();
        case RaceType::TimeTrial:
            return std::make_unique<TimeTrialRules>();
        case RaceType::SpeedTrap:
            return std::make_unique<SpeedTrapRules>();
        case RaceType::Checkpoints:
            return std::make_unique<CheckpointsRules>();
        case RaceType::Elimination:
            return std::make_unique<EliminationRules>();
        case RaceType::Drift:
            return std::make_unique<DriftRules>();
    }
    return std::make_unique<CircuitRules>();  // a value outside the list races as a circuit
}

int RaceRules::Laps(const RaceDirector& race) const {
    return std::max(1, race.settings.laps);
}

void RaceRules::OnLine(RaceDirector& race, Racer& racer) {
    if (racer.lap >= race.totalLaps()) race.FinishRacer(racer);
}

bool RaceRules::Over(const RaceDirector& race) const {
    if (race.StillRacing() == 0) return true;
    const double doneAt = race.playerDoneAt();
    if (doneAt >= 0.0) return race.raceTime() - doneAt >= race.finishGrace;
    // The field is home and the player is still out there: it gets as long again, then a DNF.
    const Racer* player = race.player();
    const double fieldAt = race.fieldDoneAt();
    return player && player->racing() && fieldAt >= 0.0 && race.raceTime() - fieldAt >= race.finishGrace;
}

bool RaceRules::Ahead(const RaceDirector& race, const Racer& a, const Racer& b) const {
    if (a.finished != b.finished) return a.finished;
    if (a.finished) return race.FinishPlace(a) < race.FinishPlace(b);
    return a.progress > b.progress;
}

bool RaceRules::Wins(const RaceDirector& /*race*/, const Racer& racer) const {
    return racer.finished && racer.position <= 3;
}

std::string RaceRules::ResultText(const RaceDirector& race, const Racer& racer) const {
    if (racer.eliminated) return "OUT";
    const Racer* first = race.finishers().empty() ? nullptr : race.finishers().front();
    if (racer.finished && (!first || first == &racer)) return LapTime(racer.finishTime);
    if (!racer.finished && race.phase() == RacePhase::Finished) return "DNF";
    if (!first) return "RACING";  // nobody home yet to measure from
    if (racer.lapsDown > 0) return fmt::format("+{} LAP{}", racer.lapsDown, racer.lapsDown > 1 ? "S" : "");
    double gap = (racer.finished ? racer.finishTime : race.raceTime()) - first->finishTime;
    // Still on the way: when it will be home at its pace so far (never less than it is already down).
    if (!racer.finished && race.path && !race.path->empty() && race.raceTime() > 1.0) {
        const double goal =
            race.path->closed() ? race.totalLaps() * race.path->length() : race.path->length();
        const double pace = racer.progress / race.raceTime();
        if (pace > 1.0)
            gap = std::max(gap,
                           race.raceTime() + std::max(goal - racer.progress, 0.0) / pace - first->finishTime);
    }
    return fmt::format("+{:.2f}", std::max(gap, 0.0));
}

std::string RaceRules::LapTime(double seconds) {
    if (seconds < 0.0) seconds = 0.0;
    const int hundredths = static_cast<int>(std::lround(seconds * 100.0));
    return fmt::format("{}:{:02}.{:02}", hundredths / 6000, (hundredths / 100) % 60, hundredths % 100);
}

void RaceRules::LastOneStandingWins(RaceDirector& race) {
    if (race.racers.size() > 1 && race.StillRacing() == 1 && race.finishers().empty())
        if (Racer* last = race.LastStillIn()) race.FinishRacer(*last);
}

long RaceRules::WhoKey(const RaceDirector& race, const Racer* who) {
    if (!who) return 0;
    for (std::size_t i = 0; i < race.racers.size(); ++i)
        if (race.racers[i].get() == who) return static_cast<long>(i) + 1;
    return 0;
}

}  // namespace ks::kit
