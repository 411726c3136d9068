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
        backwardsFor_ = still_ = 0.0f;
        return false;
    }
    // The course position moves with the physics steps, which need not come every frame: a frame
    // between two steps holds the watch, and the next step's travel counts over both frames. Only
    // standing still for a moment is a stop.
    if (std::fabs(moved) < kStillTravel) {
        still_ += dt;
        if (still_ >= kStop) backwardsFor_ = 0.0f;
        return showing();
    }
    const float span = dt + still_;
    still_ = 0.0f;
    backwardsFor_ = moved / span < -kSpeed ? backwardsFor_ + span : 0.0f;
    return showing();
}

}  // namespace ks::kit::hud
