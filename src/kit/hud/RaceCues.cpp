#include "kit/hud/RaceCues.h"

#include <algorithm>
#include <cmath>

namespace ks::kit::hud {

float GapSeconds(float metres, float speedA, float speedB) {
    constexpr float kFloor = 5.0f;  // m/s
    const float pace = std::max(0.5f * (std::fabs(speedA) + std::fabs(speedB)), kFloor);
    return std::fabs(metres) / pace;
}

bool WrongWayWatch::Update(float dt, float progress) {
    if (!(dt > 0.0f)) return showing();
    if (!primed_ || !std::isfinite(progress) || std::fabs(progress - last_) > kJump) {
        primed_ = std::isfinite(progress);
        last_ = progress;
        backwardsFor_ = 0.0f;
        return false;
    }
    const float rate = (progress - last_) / dt;
    last_ = progress;
    backwardsFor_ = rate < -kSpeed ? backwardsFor_ + dt : 0.0f;
    return showing();
}

void WrongWayWatch::Reset() {
    primed_ = false;
    backwardsFor_ = 0.0f;
}

}  // namespace ks::kit::hud
