#include "kit/input/SteeringAssist.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Mathf.h"
#include "engine/core/Transform.h"
#include "kit/bike/BikeController.h"
#include "kit/race/RacePath.h"
#include "kit/race/RacingLine.h"

namespace ks::kit {

BikeControl SteeringAssist::Apply(const BikeControl& wanted, const BikeController& bike, const RacePath& path,
                                  float distance, float dt) {
    BikeControl c = wanted;
    if (!enabled || path.empty()) return c;
    const float speed = std::max(0.0f, bike.speed());

    // Steer: the player's own when they give one (the pull picks up from there when they let go),
    // otherwise for a point on the racing line ahead, full lock about 25 degrees off.
    if (std::abs(wanted.steer) >= givenSteer) {
        steer_ = wanted.steer;
    } else {
        const float half = std::max(0.0f, path.width() * 0.5f - 1.2f);
        const float look = 6.0f + speed * 0.45f;
        const float line = std::clamp(path.At(distance + look).racingLine * 0.8f, -half, half);
        const Transform& t = bike.transform();
        const float angle = AngleTo(t.position(), t.forward(), path.OffsetPoint(distance + look, line));
        steer_ = Mathf::Damp(steer_, std::clamp(angle / 25.0f, -1.0f, 1.0f), 8.0f, dt);
        c.steer = steer_;
    }

    // Speed: no faster than the bends within braking reach allow on a careful rider's grip.
    const float tyres = std::max(bike.gripScale, 0.05f);
    const float grip = cornering * (0.85f + 0.3f * bike.stats.handling) * tyres;
    const float decel = 7.0f + 4.0f * bike.stats.braking;
    safeSpeed_ = BendSpeed(path, distance, speed, grip, decel);
    const float error = safeSpeed_ - speed;
    c.throttle = std::min(c.throttle, std::clamp(error / 3.0f + 0.2f, 0.0f, 1.0f));
    const float brake = std::clamp(-error / 4.0f, 0.0f, 1.0f);
    if (brake > 0.05f) c.throttle = 0.0f;
    c.brake = std::max(c.brake, brake);
    return c;
}

}  // namespace ks::kit
