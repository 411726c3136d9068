// The traps on the straights, and the best speed at each.
#include "kit/race/rules/SpeedTrapRules.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "kit/bike/BikeController.h"
#include "kit/race/RaceDirector.h"
#include "kit/race/Racer.h"

namespace ks::kit {
namespace {

constexpr float kStraight = 1.0f / 250.0f;  // curvature below this is a straight (radius over 250 m)
constexpr float kShortest = 80.0f;          // metres: a shorter straight is no place for a trap
constexpr float kTrapAt = 0.6f;             // along the straight: flat out, short of the braking

}  // namespace

void SpeedTrapRules::Place(const RaceDirector& race) {
    placed_ = true;
    traps_.clear();
    const RacePath* path = race.path.get();
    if (!path || path->empty()) return;
    const float length = path->length();
    const bool closed = path->closed();
    // Walk a lap from the start line in 2 m steps, noting each run of straight road.
    struct Run {
        float from, to;
    };
    std::vector<Run> runs;
    const float origin = closed ? race.startDistance : 0.0f;
    std::optional<float> from;
    for (float s = 0.0f; s <= length; s += 2.0f) {
        const bool straight = std::abs(path->CurvatureAt(origin + s)) < kStraight;
        if (straight && !from) from = s;
        if ((!straight || s + 2.0f > length) && from) {
            runs.push_back({*from, s});
            from.reset();
        }
    }
    // On a loop, a straight through the start line is one straight.
    if (closed && runs.size() > 1 && runs.front().from <= 0.0f && runs.back().to + 2.0f > length) {
        runs.front().from = runs.back().from - length;
        runs.pop_back();
    }
    std::erase_if(runs, [](const Run& r) { return r.to - r.from < kShortest; });
    std::sort(runs.begin(), runs.end(),
              [](const Run& a, const Run& b) { return a.to - a.from > b.to - b.from; });
    if (runs.size() > kMaxTraps) runs.resize(kMaxTraps);
    for (const Run& r : runs) {
        float at = r.from + kTrapAt * (r.to - r.from);
        if (at < 0.0f) at += length;
        traps_.push_back(at);
    }
    std::sort(traps_.begin(), traps_.end());
}

void SpeedTrapRules::OnGrid(RaceDirector& race) {
    Place(race);
    records_.clear();
}

void SpeedTrapRules::TickRacer(RaceDirector& race, Racer& racer, float dt) {
    if (!placed_) Place(race);  // switched to mid-race
    if (traps_.empty() || !race.path) return;
    Record& rec = records_[&racer];
    rec.best.resize(traps_.size(), 0.0f);
    if (racer.lap != rec.lap) {
        rec.lap = racer.lap;
        rec.next = 0;
    }
    const BikeController* bike = racer.bike.get();
    if (racer.respawnTimer >= 0.0f || (bike && bike->fallen())) rec.spoiled = true;
    const float length = race.path->length();
    const float lapProgress =
        race.path->closed() ? racer.progress - static_cast<float>(racer.lap) * length : racer.progress;
    // A bike's own speedometer; a rider without one (a scripted test rider), how fast it came along.
    const float along =
        rec.lastProgress && dt > 0.0f ? (racer.progress - *rec.lastProgress) / dt * 3.6f : 0.0f;
    rec.lastProgress = racer.progress;
    while (rec.next < static_cast<int>(traps_.size()) &&
           lapProgress >= traps_[static_cast<std::size_t>(rec.next)]) {
        float kmh = bike ? std::abs(bike->speedKmh()) : std::max(along, 0.0f);
        if (rec.spoiled) kmh = 0.0f;
        rec.spoiled = false;
        racer.lastTrapSpeed = kmh;
        float& best = rec.best[static_cast<std::size_t>(rec.next)];
        best = std::max(best, kmh);
        ++rec.next;
    }
    racer.score =
        std::accumulate(rec.best.begin(), rec.best.end(), 0.0f) / static_cast<float>(rec.best.size());
}

const SpeedTrapRules::Record* SpeedTrapRules::RecordOf(const Racer& racer) const {
    const auto it = records_.find(&racer);
    return it == records_.end() || it->second.best.size() != traps_.size() ? nullptr : &it->second;
}

std::vector<float> SpeedTrapRules::Bests(const Racer& racer) const {
    const Record* rec = RecordOf(racer);
    return rec ? rec->best : std::vector<float>(traps_.size(), 0.0f);
}

bool SpeedTrapRules::Ahead(const RaceDirector& /*race*/, const Racer& a, const Racer& b) const {
    return a.score > b.score;
}

std::string SpeedTrapRules::ResultDetail(const RaceDirector& /*race*/, const Racer& racer) const {
    std::string text;
    for (float best : Bests(racer)) text += fmt::format("{}{}", text.empty() ? "" : " / ", std::lround(best));
    return text.empty() ? "-" : text + " km/h";
}

void SpeedTrapRules::Readout(const RaceDirector& /*race*/, const Racer& player, RaceReadout& out) const {
    out.caption = "LAST SPEED TRAP";
    if (const long trap = std::lround(player.lastTrapSpeed); out.value.Changed(trap))
        out.value.Write("{} KM/H", trap);
    const Record* rec = RecordOf(player);
    if (!rec) return;
    long key = 0;
    for (float b : rec->best) key = key * 1000 + std::lround(b);
    if (out.sub.Changed(key)) {
        out.sub.Write("BEST");
        for (std::size_t i = 0; i < rec->best.size(); ++i)
            out.sub.Write("{}{}", i ? " / " : " ", std::lround(rec->best[i]));
    }
}

}  // namespace ks::kit
