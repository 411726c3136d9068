// Running a race: countdown, progress, positions, respawns and results, by the race type's rules.
#include "kit/race/RaceDirector.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "kit/ai/AIRider.h"
#include "kit/bike/BikeController.h"
#include "kit/race/RaceHazard.h"
#include "kit/race/Racer.h"
#include "kit/race/rules/RaceRules.h"

namespace ks::kit {

namespace {

// An Easy rider's lap: its share of the slowest bike's top speed on the straights, the bends at
// the sideways grip it dares, braking before them and picking up speed after them as a rider does.
float EasyLapTime(const RacePath& path, float topSpeed, float grip) {
    constexpr float kBraking = 8.0f, kPickUp = 4.0f;  // m/s², gentler than a bike can
    const auto& samples = path.samples();
    const std::size_t n = samples.size();
    const float most = AIRider::PaceOf(AiDifficulty::Easy) * topSpeed;
    const float lateral = AIRider::CorneringOf(AiDifficulty::Easy) * grip;
    std::vector<float> v(n);
    for (std::size_t i = 0; i < n; ++i) {
        const float k = std::abs(samples[i].curvature);
        v[i] = k > 1e-5f ? std::min(most, std::sqrt(lateral / k)) : most;
    }
    auto gap = [&](std::size_t i) { return std::max(samples[i + 1].distance - samples[i].distance, 0.01f); };
    // Two rounds each way, so that a closed course's speeds settle across its seam.
    for (int round = 0; round < (path.closed() ? 2 : 1); ++round) {
        for (std::size_t i = n - 1; i-- > 0;)
            v[i] = std::min(v[i], std::sqrt(v[i + 1] * v[i + 1] + 2.0f * kBraking * gap(i)));
        if (path.closed()) v[n - 1] = std::min(v[n - 1], v[0]);
        for (std::size_t i = 0; i + 1 < n; ++i)
            v[i + 1] = std::min(v[i + 1], std::sqrt(v[i] * v[i] + 2.0f * kPickUp * gap(i)));
        if (path.closed()) v[0] = std::min(v[0], v[n - 1]);
    }
    double seconds = 0.0;
    for (std::size_t i = 0; i + 1 < n; ++i) seconds += gap(i) / std::max(0.5f * (v[i] + v[i + 1]), 1.0f);
    return static_cast<float>(seconds);
}

}  // namespace

RaceDirector::RaceDirector() = default;
RaceDirector::~RaceDirector() = default;

RaceRules& RaceDirector::rules() const {
    if (!rules_ || (!ownRules_ && rulesType_ != settings.raceType)) {
        // The old rules may be the caller further up the stack (a listener that switched the type
        // while they ran): they stay alive until the next switch.
        retired_ = std::move(rules_);
        rules_ = MakeRaceRules(settings.raceType);
        rulesType_ = settings.raceType;
        ++rulesGeneration_;
    }
    return *rules_;
}

void RaceDirector::SetRules(std::unique_ptr<RaceRules> rules) {
    retired_ = std::move(rules_);
    ownRules_ = rules != nullptr;  // none: back to the kit's own for settings.raceType
    rules_ = std::move(rules);
    if (ownRules_) ++rulesGeneration_;
}

int RaceDirector::totalLaps() const {
    if (!path || !path->closed()) return 1;
    return rules().Laps(*this);
}

float RaceDirector::timeLeft() const {
    return rules().TimeLeft(*this);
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

int RaceDirector::StillRacing() const {
    int racing = 0;
    for (const auto& r : racers)
        if (r && r->racing()) ++racing;
    return racing;
}

Racer* RaceDirector::LastStillIn() const {
    Racer* last = nullptr;
    for (const auto& ref : racers)
        if (Racer* r = ref.get(); r && r->racing() && (!last || r->position > last->position)) last = r;
    return last;
}

int RaceDirector::FinishPlace(const Racer& racer) const {
    const auto it = std::find(finishOrder_.begin(), finishOrder_.end(), &racer);
    return it == finishOrder_.end() ? 1 << 20 : static_cast<int>(it - finishOrder_.begin());
}

void RaceDirector::SortStandings(std::vector<Racer*>& live) const {
    live.clear();
    for (const auto& r : racers)
        if (r) live.push_back(r.get());
    auto outRank = [&](const Racer* r) {  // later out ranks higher
        const auto it = std::find(outOrder_.begin(), outOrder_.end(), r);
        return it == outOrder_.end() ? -1 : static_cast<int>(it - outOrder_.begin());
    };
    const RaceRules& rules = this->rules();
    const bool over = phase_ == RacePhase::Finished;
    // The knocked out stand behind everyone still in, whatever the race type, and once the race
    // is over those who never finished (DNF) behind those who did.
    std::stable_sort(live.begin(), live.end(), [&](const Racer* a, const Racer* b) {
        if (a->eliminated != b->eliminated) return !a->eliminated;
        if (a->eliminated) return outRank(a) > outRank(b);
        if (over && a->finished != b->finished) return a->finished;
        return rules.Ahead(*this, *a, *b);
    });
}

std::string RaceDirector::ResultText(const Racer& racer) const {
    return rules().ResultText(*this, racer);
}

std::string RaceDirector::ResultDetail(const Racer& racer) const {
    return rules().ResultDetail(*this, racer);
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
        r->lapsDown = 0;
        r->safeDistance = proj.distance;
        // The checkpoints race's clock, set in every race so that rules switched to mid-race (the
        // HUD test panel does) find it full rather than run out.
        r->clock = startingTime;
    }
    rules().OnGrid(*this);
    // The course's extent, and the pace an Easy rider would make round it on the field's bikes
    // and tyres (the race type may have changed the grip).
    boundsMin_ = boundsMax_ = path->samples().front().point;
    for (const auto& sample : path->samples()) {
        boundsMin_ = glm::min(boundsMin_, sample.point);
        boundsMax_ = glm::max(boundsMax_, sample.point);
    }
    float top = 0.0f, grip = 1.0f;
    for (const auto& r : racers)
        if (r && r->bike) {
            top = top > 0.0f ? std::min(top, r->bike->topSpeed()) : r->bike->topSpeed();
            grip = std::min(grip, r->bike->gripScale);
        }
    easyLapTime_ = EasyLapTime(*path, top > 0.0f ? top : 30.0f, grip);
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
                rules().OnGo(*this);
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
    RaceRules& rules = this->rules();
    rules.Tick(*this, dt);  // a knock-out or a win there places the field again itself
    if (rules.Over(*this)) EndRace();
}

void RaceDirector::Track(Racer& racer, float dt) {
    if (racer.eliminated) return;
    const glm::vec3 pos = racer.transform().position();
    const auto proj = path->Project(pos, racer.distance);
    const float step =
        path->closed() ? path->Delta(racer.distance, proj.distance) : proj.distance - racer.distance;
    racer.distance = proj.distance;
    racer.lateral = proj.lateral;
    racer.progress += step;
    // Beyond the kerbs the ground is rough: cutting a corner across the grass does not pay.
    if (racer.bike)
        racer.bike->terrainDrag = std::abs(proj.lateral) > path->width() * 0.5f + 1.5f ? offRoadDrag : 0.0f;
    if (racer.finished) return;

    RaceRules& rules = this->rules();
    const float length = path->length();
    if (path->closed()) {
        while (racer.progress >= static_cast<float>(racer.lap + 1) * length && racer.racing())
            CrossLine(racer);
    } else if (racer.lap == 0 && racer.progress >= length - 0.5f) {
        racer.lap = 1;  // the end of an open course is its one line
        rules.OnLine(*this, racer);
    }
    if (!racer.racing()) return;

    // Checkpoints (and the speed traps standing at them) in the order of the lap.
    const float lapProgress =
        path->closed() ? racer.progress - static_cast<float>(racer.lap) * length : racer.progress;
    while (racer.nextCheckpoint < static_cast<int>(checkpoints.size())) {
        const float at = checkpoints[static_cast<std::size_t>(racer.nextCheckpoint)];
        const float rel = path->closed() ? path->Wrap(at - startDistance) : at;
        if (lapProgress < rel) break;
        ++racer.nextCheckpoint;
        rules.OnCheckpoint(*this, racer);
    }
    rules.TickRacer(*this, racer, dt);
    if (racer.racing()) CheckRespawn(racer, dt);
}

void RaceDirector::CrossLine(Racer& racer) {
    ++racer.lap;
    racer.nextCheckpoint = 0;
    racer.lastLapTime = raceTime_ - racer.lapStartTime;
    racer.lapStartTime = raceTime_;
    if (racer.bestLapTime <= 0.0 || racer.lastLapTime < racer.bestLapTime)
        racer.bestLapTime = racer.lastLapTime;
    rules().OnLine(*this, racer);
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
    const bool gone = OutOfTheWorld(racer);  // under the ground or far beyond the course: at once
    const bool off = std::abs(racer.lateral) > half + offCourseMargin || bike->fallen() || gone;
    if (!off && std::abs(racer.lateral) <= half && bike->grounded())
        racer.safeDistance = path->Wrap(racer.distance - 3.0f);  // a little back, clear of what was hit
    racer.offCourseTime = off ? racer.offCourseTime + dt : 0.0f;
    if (bike->control.reset || gone || racer.offCourseTime >= offCourseSeconds) {
        racer.respawnTimer = 0.0f;
        racer.fade = 0.0f;
        racer.driftCombo = 0.0f;  // a crash loses the slide under way
    }
}

bool RaceDirector::OutOfTheWorld(const Racer& racer) const {
    const glm::vec3 pos = racer.transform().position();
    if (pos.y < path->PointAt(racer.distance).y - floorDepth) return true;
    const glm::vec3 margin(boundsMargin);
    return glm::any(glm::lessThan(pos, boundsMin_ - margin)) ||
           glm::any(glm::greaterThan(pos, boundsMax_ + margin));
}

void RaceDirector::ParkOnTheRoad(Racer& racer) {
    // At the road's edge where it left the course, at a standstill and held there, out of the way
    // of those still racing.
    BikeController* bike = racer.bike.get();
    if (!bike) return;
    const float at = racer.finished ? racer.distance : racer.safeDistance;
    const float edge = std::max(0.0f, path->width() * 0.5f - 1.0f);
    bike->Place(path->OffsetPoint(at, racer.lateral < 0.0f ? -edge : edge), path->TangentAt(at));
    bike->held = true;
    const auto proj = path->Project(bike->transform().position(), at);
    racer.distance = proj.distance;
    racer.lateral = proj.lateral;
}

double RaceDirector::fieldDoneAt() const {
    if (fieldDoneAt_ >= 0.0) return fieldDoneAt_;
    for (const auto& r : racers)
        if (r && !r->isPlayer) return -1.0;
    // Alone on the course: the player has as long as an Easy rider would take.
    if (phase_ != RacePhase::Racing && phase_ != RacePhase::Finished) return -1.0;
    return static_cast<double>(easyLapTime_) * totalLaps();
}

void RaceDirector::NoteFieldDone() {
    if (fieldDoneAt_ >= 0.0) return;
    for (const auto& r : racers)
        if (r && !r->isPlayer && r->racing()) return;
    fieldDoneAt_ = raceTime_;
}

void RaceDirector::Eliminate(Racer& racer) {
    if (!racer.racing()) return;
    racer.eliminated = true;
    outOrder_.push_back(&racer);
    if (racer.bike) racer.bike->held = true;
    if (racer.isPlayer)
        playerDoneAt_ = raceTime_;
    else
        NoteFieldDone();
    UpdatePositions();
    racerEliminated.Invoke(racer);
}

void RaceDirector::FinishRacer(Racer& racer) {
    if (!racer.racing()) return;
    racer.finished = true;
    racer.finishTime = raceTime_;
    // Points of a slide under way count at the finish, however it came.
    racer.score += racer.driftCombo;
    racer.driftCombo = 0.0f;
    finishOrder_.push_back(&racer);
    // The first home sets the gaps: whoever it has lapped stays that many laps down.
    if (finishOrder_.size() == 1 && path && path->closed() && path->length() > 0.0f)
        for (auto& r : racers)
            if (r && r->racing())
                r->lapsDown = std::max(
                    0, static_cast<int>(std::floor((racer.progress - r->progress) / path->length())));
    if (racer.isPlayer)
        playerDoneAt_ = raceTime_;
    else
        NoteFieldDone();
    if (racer.bike) racer.bike->held = true;  // brakes on: it stops on the road past the line
    UpdatePositions();                        // listeners read the place it finished in
    racerFinished.Invoke(racer);
}

void RaceDirector::EndRace() {
    if (phase_ == RacePhase::Finished) return;
    phase_ = RacePhase::Finished;
    countdownValue_ = -1;
    HoldBikes(true);  // nobody is tracked any more: whoever is still riding brakes to a stop too
    std::string table;
    int place = 1;
    for (const Racer* r : Standings()) {
        const std::string detail = ResultDetail(*r);
        table += fmt::format("{}{} {} {}{}{}", place > 1 ? ", " : "", place, r->displayName, ResultText(*r),
                             detail.empty() ? "" : " ", detail);
        ++place;
    }
    Log::Info("Race over: {}", table);
    raceFinished.Invoke();
}

void RaceDirector::LateUpdate() {
    if (phase_ == RacePhase::Grid || !path || path->empty()) return;
    for (auto& r : racers) {
        if (!r || r->racing() || !r->bike) continue;
        // Out of the race or over the line, and even once the race is over, a bike never leaves
        // the world.
        if (OutOfTheWorld(*r)) ParkOnTheRoad(*r);
        if (!r->finished) continue;
        // Over the line, a bike brakes to a stop where it is and waits there, whoever rides it:
        // the rider's controls have had their say for this frame.
        BikeController& bike = *r->bike;
        if (bike.held) continue;
        if (std::abs(bike.speed()) < 0.5f && bike.grounded()) {
            bike.held = true;
            continue;
        }
        bike.control.throttle = 0.0f;
        bike.control.brake = 0.8f;
        bike.control.reset = false;
    }
}

void RaceDirector::UpdatePositions() {
    SortStandings(order_);
    int place = 1;
    for (Racer* r : order_) r->position = place++;
}

void RaceDirector::AddHazard(RaceHazard& hazard) {
    if (!path || path->empty()) return;
    hazards.push_back({Ref<RaceHazard>(&hazard), path->Project(hazard.crossing()).distance});
}

void RaceDirector::OnDestroy() {
    if (instance.get() == this) instance = {};
}

}  // namespace ks::kit
