// Running a race: countdown, progress, positions, each race type's rules, respawns and results.
#include "kit/race/RaceDirector.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "kit/bike/BikeController.h"
#include "kit/race/Racer.h"

namespace ks::kit {

namespace {

std::string LapTime(double seconds) {
    if (seconds < 0.0) seconds = 0.0;
    const int hundredths = static_cast<int>(std::lround(seconds * 100.0));
    return fmt::format("{}:{:02}.{:02}", hundredths / 6000, (hundredths / 100) % 60, hundredths % 100);
}

// Speed traps and drifts rank by points, not by who is ahead on the road.
bool ScoredBy(RaceType type) { return type == RaceType::SpeedTrap || type == RaceType::Drift; }

}  // namespace

int RaceDirector::totalLaps() const {
    if (!path || !path->closed()) return 1;
    if (settings.raceType == RaceType::LapKnockout) {
        // One rider goes out at each line until one is left; alone, it is a plain race of laps.
        const int field = static_cast<int>(racers.size());
        return field > 1 ? field - 1 : std::max(1, settings.laps);
    }
    return std::max(1, settings.laps);
}

float RaceDirector::timeLeft() const {
    if (settings.raceType == RaceType::Checkpoints) {
        const Racer* p = player();
        return p ? std::max(0.0f, p->clock) : -1.0f;
    }
    if (settings.raceType == RaceType::Elimination) return phase_ == RacePhase::Racing ? clock_ : -1.0f;
    return -1.0f;
}

Racer* RaceDirector::player() const {
    for (const auto& r : racers)
        if (r && r->isPlayer) return r.get();
    return nullptr;
}

std::vector<Racer*> RaceDirector::Standings() const {
    std::vector<Racer*> live;
    SortStandings(live);
    return live;
}

void RaceDirector::SortStandings(std::vector<Racer*>& live) const {
    live.clear();
    for (const auto& r : racers)
        if (r) live.push_back(r.get());
    auto outRank = [&](const Racer* r) {  // later out ranks higher
        const auto it = std::find(outOrder_.begin(), outOrder_.end(), r);
        return it == outOrder_.end() ? -1 : static_cast<int>(it - outOrder_.begin());
    };
    auto finishRank = [&](const Racer* r) {
        const auto it = std::find(finishOrder_.begin(), finishOrder_.end(), r);
        return it == finishOrder_.end() ? 1 << 20 : static_cast<int>(it - finishOrder_.begin());
    };
    const RaceType type = settings.raceType;
    std::stable_sort(live.begin(), live.end(), [&](const Racer* a, const Racer* b) {
        if (a->eliminated != b->eliminated) return !a->eliminated;
        if (a->eliminated) return outRank(a) > outRank(b);
        if (ScoredBy(type)) return a->score > b->score;
        if (type == RaceType::TimeTrial) {
            const bool ta = a->bestLapTime > 0.0, tb = b->bestLapTime > 0.0;
            if (ta != tb) return ta;
            if (ta && a->bestLapTime != b->bestLapTime) return a->bestLapTime < b->bestLapTime;
            return a->progress > b->progress;
        }
        if (a->finished != b->finished) return a->finished;
        if (a->finished) return finishRank(a) < finishRank(b);
        return a->progress > b->progress;
    });
}

std::string RaceDirector::ResultText(const Racer& racer) const {
    if (racer.eliminated) return settings.raceType == RaceType::Checkpoints ? "TIME UP" : "OUT";
    switch (settings.raceType) {
        case RaceType::SpeedTrap: return fmt::format("{} km/h", static_cast<int>(std::lround(racer.score)));
        case RaceType::Drift: return fmt::format("{} pts", static_cast<int>(std::lround(racer.score)));
        case RaceType::TimeTrial:
            return racer.bestLapTime > 0.0 ? "Best " + LapTime(racer.bestLapTime) : "No lap";
        default: break;
    }
    if (racer.finished) return LapTime(racer.finishTime);
    if (phase_ == RacePhase::Finished) return "DNF";
    return fmt::format("Lap {}/{}", std::min(racer.lap + 1, totalLaps()), totalLaps());
}

void RaceDirector::Start() {
    instance = Ref<RaceDirector>(this);
    if (!path || path->empty()) {
        Log::Error("The race has no course to run on; the riders stay on the grid.");
        return;
    }
    for (auto& r : racers) {
        if (!r) continue;
        const auto proj = path->Project(r->transform().position());
        r->distance = proj.distance;
        r->lateral = proj.lateral;
        r->progress = path->closed() ? path->Delta(startDistance, proj.distance) : proj.distance;
        r->lap = 0;
        r->safeDistance = proj.distance;
        r->clock = startingTime;
        if (settings.raceType == RaceType::Drift && r->bike) r->bike->gripScale *= driftGrip;
    }
    HoldBikes(true);
    UpdatePositions();
    if (startOnStart) StartCountdown();
}

void RaceDirector::StartCountdown() {
    if (phase_ != RacePhase::Grid || !path || path->empty()) return;
    phase_ = RacePhase::Countdown;
    countdownTime_ = 0.0;
    countdownValue_ = static_cast<int>(std::ceil(countdownSeconds));
    countdownStarted.Invoke();
    countdownTick.Invoke(countdownValue_);
}

void RaceDirector::HoldBikes(bool hold) {
    for (auto& r : racers)
        if (r && r->bike) r->bike->held = hold;
}

void RaceDirector::Update() {
    const float dt = Time::deltaTime;
    if (phase_ == RacePhase::Countdown) {
        countdownTime_ += dt;
        const int value = std::max(0, static_cast<int>(std::ceil(countdownSeconds - countdownTime_ - 1e-6)));
        if (value != countdownValue_) {
            countdownValue_ = value;
            countdownTick.Invoke(value);
            if (value == 0) {
                phase_ = RacePhase::Racing;
                raceTime_ = 0.0;
                clock_ = eliminationInterval;
                HoldBikes(false);
                raceStarted.Invoke();
            }
        }
        return;
    }
    if (phase_ != RacePhase::Racing) return;
    raceTime_ += dt;
    // "GO!" stays up for a second.
    if (countdownValue_ == 0 && raceTime_ >= 1.0) countdownValue_ = -1;
    for (auto& r : racers)
        if (r) Track(*r, dt);
    UpdatePositions();
    ApplyRules(dt);  // a knock-out or a win there places the field again itself
}

void RaceDirector::Track(Racer& racer, float dt) {
    if (racer.eliminated) return;
    const glm::vec3 pos = racer.transform().position();
    const auto proj = path->Project(pos, racer.distance);
    const float step = path->closed() ? path->Delta(racer.distance, proj.distance) : proj.distance - racer.distance;
    racer.distance = proj.distance;
    racer.lateral = proj.lateral;
    racer.progress += step;
    // Beyond the kerbs the ground is rough: cutting a corner across the grass does not pay.
    if (racer.bike) racer.bike->terrainDrag = std::abs(proj.lateral) > path->width() * 0.5f + 1.5f ? offRoadDrag : 0.0f;
    if (racer.finished) return;

    const float length = path->length();
    if (path->closed()) {
        while (racer.progress >= static_cast<float>(racer.lap + 1) * length && racer.racing()) CrossLine(racer);
    } else if (racer.progress >= length - 0.5f) {
        racer.lap = 1;
        Finish(racer);
        return;
    }
    if (!racer.racing()) return;

    // Checkpoints (and the speed traps standing at them) in the order of the lap.
    const float lapProgress = path->closed() ? racer.progress - static_cast<float>(racer.lap) * length : racer.progress;
    while (racer.nextCheckpoint < static_cast<int>(checkpoints.size())) {
        const float at = checkpoints[static_cast<std::size_t>(racer.nextCheckpoint)];
        const float rel = path->closed() ? path->Wrap(at - startDistance) : at;
        if (lapProgress < rel) break;
        ++racer.nextCheckpoint;
        if (settings.raceType == RaceType::Checkpoints) racer.clock += checkpointTimeBonus;
        if (settings.raceType == RaceType::SpeedTrap) {
            racer.lastTrapSpeed = racer.bike ? std::abs(racer.bike->speedKmh()) : 0.0f;
            racer.score += racer.lastTrapSpeed;
        }
    }
    if (settings.raceType == RaceType::Checkpoints) {
        racer.clock -= dt;
        if (racer.clock <= 0.0f) {
            racer.clock = 0.0f;
            Eliminate(racer);
            return;
        }
    }
    if (settings.raceType == RaceType::Drift) Drift(racer, dt);
    CheckRespawn(racer, dt);
}

void RaceDirector::CrossLine(Racer& racer) {
    ++racer.lap;
    racer.nextCheckpoint = 0;
    racer.lastLapTime = raceTime_ - racer.lapStartTime;
    racer.lapStartTime = raceTime_;
    if (racer.bestLapTime <= 0.0 || racer.lastLapTime < racer.bestLapTime) racer.bestLapTime = racer.lastLapTime;
    if (settings.raceType == RaceType::Checkpoints) racer.clock += checkpointTimeBonus;
    if (settings.raceType == RaceType::Drift) {
        racer.score += racer.driftCombo;
        racer.driftCombo = 0.0f;
    }

    if (settings.raceType == RaceType::LapKnockout && racers.size() > 1) {
        // The last rider still in to complete this lap goes out at the line.
        bool anyBehind = false;
        for (const auto& r : racers)
            if (r && r.get() != &racer && r->racing() && r->lap < racer.lap) anyBehind = true;
        if (!anyBehind) {
            Eliminate(racer);
            return;
        }
    }
    if (racer.lap >= totalLaps()) Finish(racer);
}

void RaceDirector::ApplyRules(float dt) {
    // Positions were just brought up to date: the last one still in is the one placed lowest.
    int racing = 0;
    Racer* last = nullptr;
    for (const auto& ref : racers) {
        Racer* r = ref.get();
        if (!r || !r->racing()) continue;
        ++racing;
        if (!last || r->position > last->position) last = r;
    }
    const bool knockouts = settings.raceType == RaceType::LapKnockout || settings.raceType == RaceType::Elimination;
    if (settings.raceType == RaceType::Elimination && racing > 1) {
        clock_ -= dt;
        if (clock_ <= 0.0f && last) {
            Eliminate(*last);
            clock_ = eliminationInterval;
            --racing;
        }
    }
    if (knockouts && racers.size() > 1 && racing == 1 && finishOrder_.empty()) {
        // The last one standing wins.
        for (auto& r : racers)
            if (r && r->racing()) Finish(*r);
        racing = 0;
    }
    const bool playerDone = playerDoneAt_ >= 0.0 && raceTime_ - playerDoneAt_ >= finishGrace;
    if (racing == 0 || playerDone) EndRace();
}

void RaceDirector::Drift(Racer& racer, float dt) {
    BikeController* bike = racer.bike.get();
    if (!bike) return;
    const float slip = std::abs(bike->slipAngle());
    if (bike->grounded() && slip >= driftMinAngle && std::abs(bike->speed()) >= driftMinSpeed) {
        racer.driftCombo += dt * (slip - driftMinAngle + 5.0f) * std::abs(bike->speed()) * 0.2f;
        racer.driftCalm = 0.0f;
    } else if (racer.driftCombo > 0.0f) {
        racer.driftCalm += dt;
        if (racer.driftCalm > 0.4f) {  // the slide ended cleanly: bank it
            racer.score += racer.driftCombo;
            racer.driftCombo = 0.0f;
        }
    }
}

void RaceDirector::CheckRespawn(Racer& racer, float dt) {
    BikeController* bike = racer.bike.get();
    if (!bike) return;
    const float half = path->width() * 0.5f;
    if (racer.respawnTimer >= 0.0f) {
        const float before = racer.respawnTimer;
        racer.respawnTimer += dt;
        if (before < respawnFadeSeconds && racer.respawnTimer >= respawnFadeSeconds) {
            const float at = racer.safeDistance;
            bike->Place(path->OffsetPoint(at, std::clamp(racer.lateral, -half * 0.5f, half * 0.5f)),
                        path->TangentAt(at));
            racer.progress += path->closed() ? path->Delta(racer.distance, at) : at - racer.distance;
            racer.distance = at;
            racer.offCourseTime = 0.0f;
        }
        const float t = racer.respawnTimer / std::max(respawnFadeSeconds, 1e-3f);
        racer.fade = t < 1.0f ? t : std::max(0.0f, 2.0f - t);
        if (t >= 2.0f) {
            racer.respawnTimer = -1.0f;
            racer.fade = 0.0f;
        }
        return;
    }
    const glm::vec3 pos = racer.transform().position();
    const bool below = pos.y < path->PointAt(racer.distance).y - 8.0f;
    const bool off = std::abs(racer.lateral) > half + offCourseMargin || bike->fallen() || below;
    if (!off && std::abs(racer.lateral) <= half && bike->grounded())
        racer.safeDistance = path->Wrap(racer.distance - 3.0f);  // a little back, clear of what was hit
    racer.offCourseTime = off ? racer.offCourseTime + dt : 0.0f;
    if (bike->control.reset || below || racer.offCourseTime >= offCourseSeconds) {
        racer.respawnTimer = 0.0f;
        racer.fade = 0.0f;
        racer.driftCombo = 0.0f;  // a crash loses the slide under way
    }
}

void RaceDirector::Eliminate(Racer& racer) {
    if (!racer.racing()) return;
    racer.eliminated = true;
    outOrder_.push_back(&racer);
    if (racer.bike) racer.bike->held = true;
    if (racer.isPlayer) playerDoneAt_ = raceTime_;
    UpdatePositions();
    racerEliminated.Invoke(racer);
}

void RaceDirector::Finish(Racer& racer) {
    if (!racer.racing()) return;
    racer.finished = true;
    racer.finishTime = raceTime_;
    if (settings.raceType == RaceType::Drift) {
        racer.score += racer.driftCombo;
        racer.driftCombo = 0.0f;
    }
    finishOrder_.push_back(&racer);
    if (racer.isPlayer) playerDoneAt_ = raceTime_;
    UpdatePositions();  // listeners read the place it finished in
    racerFinished.Invoke(racer);
}

void RaceDirector::EndRace() {
    if (phase_ == RacePhase::Finished) return;
    phase_ = RacePhase::Finished;
    countdownValue_ = -1;
    std::string table;
    int place = 1;
    for (const Racer* r : Standings()) {
        table += fmt::format("{}{} {} {}", place > 1 ? ", " : "", place, r->displayName, ResultText(*r));
        ++place;
    }
    Log::Info("Race over: {}", table);
    raceFinished.Invoke();
}

void RaceDirector::UpdatePositions() {
    SortStandings(order_);
    int place = 1;
    for (Racer* r : order_) r->position = place++;
}

void RaceDirector::OnDestroy() {
    if (instance.get() == this) instance = {};
}

}  // namespace ks::kit
