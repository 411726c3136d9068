// Riding the racing line: aim ahead, brake for what is coming, look out for the others.
#include "kit/ai/AIRider.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "kit/bike/BikeController.h"
#include "kit/race/RaceDirector.h"
#include "kit/race/RaceHazard.h"
#include "kit/race/Racer.h"
#include "kit/race/RacingLine.h"

namespace ks::kit {

float AIRider::PaceOf(AiDifficulty difficulty) {
    switch (difficulty) {
        case AiDifficulty::Easy:
            return 0.78f;
        case AiDifficulty::Hard:
            return 1.0f;
        default:
            return 0.89f;
    }
}

float AIRider::CorneringOf(AiDifficulty difficulty) {
    switch (difficulty) {
        case AiDifficulty::Easy:
            return 5.5f;
        case AiDifficulty::Hard:
            return 9.0f;
        default:
            return 7.0f;
    }
}

float AIRider::SlideOf(AiDifficulty difficulty) {
    switch (difficulty) {
        case AiDifficulty::Easy:
            return 0.12f;
        case AiDifficulty::Hard:
            return 0.25f;
        default:
            return 0.2f;
    }
}

void AIRider::Awake() {
    bike_ = Ref<BikeController>(gameObject().GetComponent<BikeController>());
    racer_ = Ref<Racer>(gameObject().GetComponent<Racer>());
}

float AIRider::CornerSpeed(float distance, float speed, float slide) const {
    // The fastest speed now from which every bend within braking reach can still be taken, on the
    // tyres' grip as it is (a drift race's is lower), and a little over it to slide on purpose.
    const RaceDirector* director = RaceDirector::instance.get();
    const RacePath& path = *director->path;
    const float tyres = bike_ ? std::max(bike_->gripScale, 0.05f) : 1.0f;
    const float grip = CorneringOf(difficulty) * (0.85f + 0.3f * (bike_ ? bike_->stats.handling : 0.5f)) *
                       tyres * (1.0f + slide);
    const float decel = 7.0f + 4.0f * (bike_ ? bike_->stats.braking : 0.5f);
    return BendSpeed(path, distance, speed, grip, decel);
}

float AIRider::Avoidance(const RaceDirector& director, const Racer& me) const {
    // Another rider close ahead on our line: pick the side with more room and go round.
    const RacePath& path = *director.path;
    const float half = std::max(0.0f, path.width() * 0.5f - 1.2f);
    float shift = 0.0f;
    for (const auto& other : director.racers) {
        if (!other || other.get() == &me || other->eliminated) continue;
        const float ahead = path.Delta(me.distance, other->distance);
        if (ahead < -2.0f || ahead > 14.0f) continue;
        const float side = other->lateral - lateral_;
        if (std::abs(side) > 2.2f) continue;
        const float room = 2.4f - std::abs(side);
        float dir = side > 0.0f ? -1.0f : 1.0f;  // pass on the side away from it
        if (other->lateral + dir * 2.4f > half || other->lateral + dir * 2.4f < -half) dir = -dir;
        shift += dir * room * (1.0f - std::max(0.0f, ahead) / 16.0f);
    }
    return shift;
}

namespace {

// Where the bike and a hazard can meet: this far either side of its crossing (the hazard's half,
// the bike's half and a little room).
constexpr float kHazardReach = 2.4f;
constexpr float kHazardBraking = 5.0f;  // m/s²: a plan well inside what the brakes can
constexpr float kSlowestPass = 4.0f;    // m/s: below this the pass itself takes too long

}  // namespace

float AIRider::FastestPass(const RaceHazard& hazard, glm::vec3 at, glm::vec3 aim, const Approach& road,
                           float speed, float cruise) const {
    // Bike and rider as two balls over the road, round the wheels and the rider's shoulders.
    constexpr float kBody = 0.45f, kLow = 0.55f, kHigh = 1.1f;
    constexpr float kStep = 0.04f;  // seconds between the looks at what the hazard will do
    constexpr int kLooks = 200;     // eight seconds ahead
    const glm::vec3 low = at + glm::vec3(0.0f, kLow, 0.0f), high = at + glm::vec3(0.0f, kHigh, 0.0f);
    const glm::vec3 low2 = aim + glm::vec3(0.0f, kLow, 0.0f), high2 = aim + glm::vec3(0.0f, kHigh, 0.0f);
    const bool two = glm::distance(at, aim) > 0.3f;
    std::array<short, kLooks + 1> blocked{};  // blocked looks before each look
    for (int i = 0; i < kLooks; ++i) {
        const float t = float(i) * kStep;
        const bool clear = hazard.ClearAt(t, low, kBody) && hazard.ClearAt(t, high, kBody) &&
                           (!two || (hazard.ClearAt(t, low2, kBody) && hazard.ClearAt(t, high2, kBody)));
        blocked[std::size_t(i + 1)] = short(blocked[std::size_t(i)] + (clear ? 0 : 1));
    }
    // A pass that reaches the hazard's reach after `seconds` and rides through it at `through`
    // m/s, with a little room for the guess.
    auto clear = [&](float seconds, float through) {
        const float slack = 0.05f + 0.02f * seconds;
        const int first = std::max(0, int(std::floor((seconds - slack) / kStep)));
        const int last =
            int(std::ceil((seconds + 2.0f * kHazardReach / std::max(through, 1.0f) + slack) / kStep));
        if (last >= kLooks) return false;  // beyond what was looked at
        return blocked[std::size_t(last + 1)] == blocked[std::size_t(first)];
    };
    // Riding the approach at no more than `pace`: gathering speed at the bike's pick-up, braking
    // for the bends as it will, and easing down to `pace` at a rate well inside its brakes.
    auto passes = [&](float pace) {
        float v = speed, seconds = 0.0f;
        for (std::size_t k = 0; k < road.steps; ++k) {
            const float most = std::min(pace, road.bend[k + 1]);
            const float next =
                most > v
                    ? std::min(most, std::sqrt(v * v + 2.0f * pickUp_ * road.step))
                    : std::max(most, std::sqrt(std::max(0.0f, v * v - 2.0f * kHazardBraking * road.step)));
            seconds += road.step / std::max(0.5f * (v + next), 0.5f);
            v = next;
        }
        if (v > pace + 0.5f) return false;  // too close to get down to it
        return clear(seconds, v);
    };
    if (passes(cruise)) return cruise;
    for (float pace = cruise - 0.5f; pace >= kSlowestPass; pace -= 0.5f)
        if (passes(pace)) return pace;
    return -1.0f;
}

void AIRider::TimeHazards(const RaceDirector& director, const Racer& me, float speed, float cap,
                          float slide) {
    const RacePath& path = *director.path;
    const float cruise = cap;
    // The nearest hazard ahead. Within its reach the rider holds the line it chose and rides on.
    const RaceHazard* hazard = nullptr;
    float before = 0.0f, crossing = 0.0f;
    for (const auto& spot : director.hazards) {
        const RaceHazard* h = spot.hazard.get();
        if (!h) continue;
        const float b = path.Delta(me.distance, spot.distance) - kHazardReach;
        if (b < -2.0f * kHazardReach || b > 12.0f + 3.0f * std::max(speed, cruise)) continue;
        if (!hazard || b < before) {
            hazard = h;
            before = b;
            crossing = spot.distance;
        }
    }
    hazardPace_ = -1.0f;
    if (!hazard) {
        dodging_ = false;
        return;
    }
    if (before <= 0.0f) return;

    // Short of the road's edge, so a bend after it finds the bike where it can turn in.
    const float half = std::max(0.0f, path.width() * 0.5f - 2.0f);
    const float seconds = before / std::max(speed, 1.0f);
    // The speeds the bends on the way allow, as this rider will brake for them.
    Approach road;
    road.step = before / float(road.steps);
    for (std::size_t k = 0; k <= road.steps; ++k)
        road.bend[k] = CornerSpeed(me.distance + float(k) * road.step, cap, slide);

    // Its line first (where the bike is, not where it aims: in a bend the two can be metres
    // apart), then the line it chose last, then a little and a lot to either side: the fastest
    // pass, and the nearest line of those as fast.
    const float now = me.lateral;
    std::array<float, 6> lines{now, dodging_ ? dodge_ : now, now - 1.2f, now + 1.2f, now - 2.4f, now + 2.4f};
    // Off its line only on a straight: round a bend the bike needs the road it has.
    bool straight = true;
    for (float d = before - 40.0f; d <= before + 2.0f * kHazardReach + 30.0f && straight; d += 5.0f)
        straight = std::abs(path.CurvatureAt(me.distance + d)) < 1.0f / 300.0f;
    float bestPace = -1.0f, bestLine = now;
    for (std::size_t i = 0; i < (straight ? lines.size() : 1); ++i) {
        const float line = i == 0 ? now : std::clamp(lines[i], -half, half);
        if (i > 0 && std::abs(line - now) < 0.3f) continue;
        if (seconds < 0.8f + 0.4f * std::abs(line - now)) continue;  // no time to get across
        const glm::vec3 at = path.OffsetPoint(crossing, line);
        // Round a bend it may end up anywhere between where it is and where it aims.
        const float pace = FastestPass(*hazard, at, straight ? at : path.OffsetPoint(crossing, lateral_),
                                       road, speed, cruise);
        if (pace > bestPace + 0.25f) {
            bestPace = pace;
            bestLine = line;
        }
        if (bestPace >= cruise) break;
    }
    if (bestPace < 0.0f) return;  // nothing helps: slowing would only keep it in the way longer
    hazardPace_ = bestPace;
    // On a straight it holds the line it timed the pass on.
    dodging_ = straight;
    if (straight && (std::abs(bestLine - now) >= 0.3f || std::abs(dodge_ - now) >= 0.3f)) dodge_ = bestLine;
}

void AIRider::Update() {
    BikeController* bike = bike_.get();
    Racer* me = racer_.get();
    const RaceDirector* director = RaceDirector::instance.get();
    if (!bike || !me || !director || !director->path || director->path->empty()) return;
    BikeControl& c = bike->control;
    const RacePath& path = *director->path;
    const float dt = std::max(Time::deltaTime, 1e-4f);
    const float speed = std::max(0.0f, bike->speed());
    const float half = std::max(0.0f, path.width() * 0.5f - 1.2f);
    // Out of the race, over the line, or the race over: the director holds the bike, so it brakes
    // to a stop, and the rider steers it along the road in its lane meanwhile. The director may no
    // longer track it, so it finds its own place on the road.
    const bool done =
        director->phase() == RacePhase::Finished || (!me->racing() && director->phase() != RacePhase::Grid);
    float distance = me->distance;
    if (done) {
        along_ = path.Project(bike->transform().position(), along_ < 0.0f ? distance : along_).distance;
        distance = along_;
    }

    // Where on the road to be: the racing line, this rider's own lane, and room around the others.
    const float look = 6.0f + speed * 0.45f;
    const auto ahead = path.At(distance + look);
    if (!done) {
        const float line = dodging_ ? dodge_ : ahead.racingLine * 0.8f + laneBias;
        const float wanted = std::clamp(line + Avoidance(*director, *me), -half, half);
        lateral_ = Mathf::Ease(lateral_, wanted, 2.0f, dt);
    }

    // Steer for that point: the angle to it, scaled so full lock is about 25 degrees off.
    const Transform& t = bike->transform();
    glm::vec3 target = path.OffsetPoint(distance + look, lateral_);
    if (!path.closed()) {
        // Past the end of an open course the road runs on straight (its run-out): aim along that.
        const RacePath::Sample end = path.At(path.length());
        const float past = std::max(0.0f, glm::dot(t.position() - end.point, end.tangent));
        const float over = distance + look + past - path.length();
        if (over > 0.0f) target = end.point + end.right * lateral_ + end.tangent * over;
    }
    float angle = AngleTo(t.position(), t.forward(), target);  // + is to the right
    // Sliding on purpose: into a bend, turn in harder than the line asks, so the tail steps out.
    const bool drift = director->settings.raceType == RaceType::Drift;
    const float slide = drift ? SlideOf(difficulty) : 0.0f;
    if (slide > 0.0f && std::abs(ahead.curvature) > 1.0f / 120.0f) angle *= 1.0f + 2.0f * slide;
    const float steer = std::clamp(angle / 25.0f, -1.0f, 1.0f);
    steer_ = Mathf::Ease(steer_, steer, 8.0f, dt);
    c.steer = steer_;
    if (done) {
        c.throttle = 0.0f;
        c.brake = speed > 0.5f ? 1.0f : 0.0f;  // not into reverse once stopped
        c.reset = false;
        return;
    }

    // How fast: the difficulty's share of the bike, capped by the bends ahead, a little catch-up.
    float pace = PaceOf(difficulty) * (1.0f + paceVariation);
    if (catchUp) {
        if (const Racer* player = director->player(); player && player != me) {
            const float gap = player->progress - me->progress;  // + the player is ahead
            pace *= 1.0f + std::clamp(gap / 400.0f, -0.05f, 0.04f);
        }
    }
    const float cap = bike->topSpeed() * pace;
    targetSpeed_ = std::min(cap, CornerSpeed(me->distance, speed, slide));
    // How quickly this bike gathers speed, seen on full throttle, for the timing of a hazard.
    if (lastSpeed_ >= 0.0f && c.throttle > 0.9f && speed > 2.0f)
        pickUp_ = Mathf::Ease(pickUp_, std::clamp((speed - lastSpeed_) / dt, 1.0f, 12.0f), 4.0f, dt);
    lastSpeed_ = speed;
    // The plan for the hazard ahead, looked at again ten times a second.
    if (seesHazards && !director->hazards.empty() && director->phase() == RacePhase::Racing) {
        replan_ -= dt;
        if (replan_ <= 0.0f) {
            TimeHazards(*director, *me, speed, cap, slide);
            replan_ = 0.1f;
        }
        if (hazardPace_ > 0.0f) targetSpeed_ = std::min(targetSpeed_, hazardPace_);
    } else {
        dodging_ = false;
        hazardPace_ = -1.0f;
    }
    if (director->phase() != RacePhase::Racing) {
        c.throttle = director->phase() == RacePhase::Countdown ? 0.4f : 0.0f;  // rev on the grid
        c.brake = 0.0f;
        return;
    }
    const float error = targetSpeed_ - speed;
    c.throttle = std::clamp(error / 3.0f + 0.2f, 0.0f, 1.0f);
    c.brake = std::clamp(-error / 4.0f, 0.0f, 1.0f);
    if (c.brake > 0.05f) c.throttle = 0.0f;
    c.reset = false;
}

}  // namespace ks::kit
