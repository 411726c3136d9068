#include "kit/hud/RaceCues.h"

#include <algorithm>
#include <cmath>

namespace ks::kit::hud {

float GapSeconds(float metres, float speedA, float speedB) {
    constexpr float kFloor = 5.0f;  // m/s
    const float pace = std::max(0.5f * (std::fabs(speedA) + std::fabs(speedB)), kFloor);
    return std::fabs(metres) / pace;
}

bool WrongWayWatch::Update(float dt, float moved) {
    if (!(dt > 0.0f)) return showing();  // paused: as it was
    if (!std::isfinite(moved) || std::fabs(moved) > kJump) {
        backwardsFor_ = 0.0f;
        return false;
    }
    backwardsFor_ = moved / dt < -kSpeed ? backwardsFor_ + dt : 0.0f;
    return showing();
}

}  // namespace ks::kit::hud
