// Points for sliding.
#include "kit/race/rules/DriftRules.h"

#include <cmath>

#include "kit/bike/BikeController.h"
#include "kit/race/RaceDirector.h"
#include "kit/race/Racer.h"

namespace ks::kit {

// Scores slides in two steps: TickRacer grows driftCombo while a slide holds, then moves it into
// score, the only figure Ahead sorts by. OnGrid scales down grip beforehand through driftGrip.
// Readout shows banked and pending points apart.
void DriftRules::OnGrid(RaceDirector& race) {
    for (auto& r : race.racers)
        if (r && r->bike) r->bike->gripScale *= race.driftGrip;
}

void DriftRules::OnLine(RaceDirector& race, Racer& racer) {
    // Banked before the base rule, which may finish the racer here.
    racer.score += racer.driftCombo;
    racer.driftCombo = 0.0f;
    RaceRules::OnLine(race, racer);
}

void DriftRules::TickRacer(RaceDirector& race, Racer& racer, float dt) {
    BikeController* bike = racer.bike.get();
    if (!bike) return;
    const float slip = std::abs(bike->slipAngle());
    if (bike->grounded() && slip >= race.driftMinAngle && std::abs(bike->speed()) >= race.driftMinSpeed) {
        // Ten degrees over the minimum at speed 20 earns (10 + 5) * 20 * 0.2 = 60 points a second.
        racer.driftCombo += dt * (slip - race.driftMinAngle + 5.0f) * std::abs(bike->speed()) * 0.2f;
        racer.driftCalm = 0.0f;
    } else if (racer.driftCombo > 0.0f) {
        // A gap of up to 0.4 s keeps the combo open, so a resumed slide adds to it.
        racer.driftCalm += dt;
        if (racer.driftCalm > 0.4f) {  // the slide ended cleanly: bank it
            racer.score += racer.driftCombo;
            racer.driftCombo = 0.0f;
        }
    }
}

bool DriftRules::Ahead(const RaceDirector& /*race*/, const Racer& a, const Racer& b) const {
    return a.score > b.score;
}

std::string DriftRules::ResultDetail(const RaceDirector& /*race*/, const Racer& racer) const {
    return fmt::format("{} pts", static_cast<int>(std::lround(racer.score)));
}

void DriftRules::Readout(const RaceDirector& /*race*/, const Racer& player, RaceReadout& out) const {
    out.caption = "DRIFT POINTS";
    if (const long points = std::lround(player.score); out.value.Changed(points))
        out.value.Write("{}", points);
    // Changed runs first so that a combo back at zero still clears the old text.
    if (const long combo = std::lround(player.driftCombo); out.sub.Changed(combo) && combo > 0)
        out.sub.Write("+{} COMBO", combo);
}

}  // namespace ks::kit
