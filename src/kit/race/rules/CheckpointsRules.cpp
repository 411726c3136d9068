// Racing the clock from checkpoint to checkpoint.
#include "kit/race/rules/CheckpointsRules.h"

#include <algorithm>
#include <cmath>

#include "kit/race/RaceDirector.h"
#include "kit/race/Racer.h"

namespace ks::kit {

void CheckpointsRules::OnLine(RaceDirector& race, Racer& racer) {
    racer.clock += race.checkpointTimeBonus;
    RaceRules::OnLine(race, racer);
}

void CheckpointsRules::OnCheckpoint(RaceDirector& race, Racer& racer) {
    racer.clock += race.checkpointTimeBonus;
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
    if (const long tenths = static_cast<long>(std::ceil(left * 10.0f - 1e-4f)); out.value.Changed(tenths))
        out.value.Write("{}.{}", tenths / 10, tenths % 10);
    out.value.warn = left < 5.0f;
    const long each = static_cast<long>(race.checkpoints.size());
    const long total = each * std::max(race.totalLaps(), 1);
    const long passed = std::clamp<long>(player.lap * each + player.nextCheckpoint, 0, total);
    if (out.sub.Changed(passed * 1000 + total)) out.sub.Write("CHECKPOINTS {}/{}", passed, total);
}

}  // namespace ks::kit
