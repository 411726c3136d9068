// Racing the clock from checkpoint to checkpoint.
#include "kit/race/rules/CheckpointsRules.h"

#include <algorithm>
#include <cmath>

#include "kit/race/RaceDirector.h"
#include "kit/race/Racer.h"

namespace ks::kit {

// Gives each racer a countdown that is topped up along the course and puts the racer out at zero.
// Plan turns the gate positions into seconds per stretch, which Gain pays out at gates and lines
// while TickRacer drains the clock. An empty stretches_ means no plan yet, so OnLine and
// OnCheckpoint build one when OnGo has not. Gain also stores the amount and time that Readout
// shows.
void CheckpointsRules::Plan(const RaceDirector& race) {
    stretches_.clear();
    const float length = race.path ? race.path->length() : 0.0f;
    if (length <= 0.0f) return;
    const bool closed = race.path->closed();
    // An Easy rider's time for a stretch, as its share of the lap.
    const float perMetre = race.easyLapTime() / length * race.checkpointSlack;
    float from = 0.0f;
    for (float at : race.checkpoints) {
        // Clamping to the previous gate keeps a stretch from going negative. Gates at 300 and 700
        // on a 1000 m lap, at 0.11 s per metre, give 33, 44 and 33 s.
        const float rel = std::clamp(closed ? race.path->Wrap(at - race.startDistance) : at, from, length);
        stretches_.push_back((rel - from) * perMetre);
        from = rel;
    }
    stretches_.push_back((length - from) * perMetre);
}

void CheckpointsRules::Gain(const RaceDirector& race, Racer& racer, std::size_t stretch) const {
    if (stretch >= stretches_.size()) return;
    racer.clockGain = stretches_[stretch];
    racer.clockGainAt = race.raceTime();
    racer.clock += racer.clockGain;
}

void CheckpointsRules::OnGo(RaceDirector& race) {
    Plan(race);
    if (stretches_.empty()) return;
    for (auto& r : race.racers)
        if (r) r->clock = stretches_.front() + race.checkpointStartSeconds;
}

void CheckpointsRules::OnLine(RaceDirector& race, Racer& racer) {
    if (stretches_.empty()) Plan(race);  // switched to mid-race
    // The line that ends the last lap adds no time, as no stretch follows it.
    if (racer.lap < race.totalLaps()) Gain(race, racer, 0);
    RaceRules::OnLine(race, racer);
}

void CheckpointsRules::OnCheckpoint(RaceDirector& race, Racer& racer) {
    if (stretches_.empty()) Plan(race);
    // Past gate n, the clock gets the stretch from it to the next gate (or the line).
    Gain(race, racer, static_cast<std::size_t>(std::max(racer.nextCheckpoint, 0)));
}

void CheckpointsRules::TickRacer(RaceDirector& race, Racer& racer, float dt) {
    racer.clock -= dt;
    if (racer.clock <= 0.0f) {
        racer.clock = 0.0f;
        race.Eliminate(racer);
    }
}

std::string CheckpointsRules::ResultText(const RaceDirector& race, const Racer& racer) const {
    return racer.eliminated ? "TIME UP" : RaceRules::ResultText(race, racer);
}

float CheckpointsRules::TimeLeft(const RaceDirector& race) const {
    const Racer* p = race.player();
    return p ? std::max(0.0f, p->clock) : -1.0f;
}

void CheckpointsRules::Readout(const RaceDirector& race, const Racer& player, RaceReadout& out) const {
    out.caption = "TIME LEFT";
    const float left = std::max(race.timeLeft(), 0.0f);
    // Tenths round up, so 12.34 s reads 12.4; the small offset keeps float noise from adding a
    // tenth.
    if (const long tenths = static_cast<long>(std::ceil(left * 10.0f - 1e-4f)); out.value.Changed(tenths))
        out.value.Write("{}.{}", tenths / 10, tenths % 10);
    out.value.warn = left < 5.0f;
    const long each = static_cast<long>(race.checkpoints.size());
    const long total = each * std::max(race.totalLaps(), 1);
    // On lap 1 with three gates a lap and nextCheckpoint 2, this is 1 * 3 + 2 = 5.
    const long passed = std::clamp<long>(player.lap * each + player.nextCheckpoint, 0, total);
    // For two seconds after a gate, the time it gave; then the gates passed.
    if (player.clockGainAt >= 0.0 && race.raceTime() - player.clockGainAt < 2.0) {
        const long gain = std::lround(player.clockGain * 10.0f);
        // Gain keys are negative and gate-count keys are not, so switching between the two texts
        // always rewrites the line.
        if (out.sub.Changed(-1 - gain)) out.sub.Write("+{}.{} S", gain / 10, gain % 10);
    } else if (out.sub.Changed(passed * 1000 + total)) {
        out.sub.Write("CHECKPOINTS {}/{}", passed, total);
    }
}

}  // namespace ks::kit
