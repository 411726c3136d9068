// Riding the racing line: aim ahead, brake for what is coming, look out for the others.
#include "kit/ai/AIRider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "kit/bike/BikeController.h"
#include "kit/race/RaceDirector.h"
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
        const float wanted =
            std::clamp(ahead.racingLine * 0.8f + laneBias + Avoidance(*director, *me), -half, half);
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
    targetSpeed_ = std::min(bike->topSpeed() * pace, CornerSpeed(me->distance, speed, slide));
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
