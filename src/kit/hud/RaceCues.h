// What the HUD reads off a rider's progress that the race director does not keep: how many
// seconds apart two riders are, and whether the player has been riding the wrong way.
#pragma once

namespace ks::kit::hud {

// Seconds between two riders `metres` apart along the course, at the pace of the two (m/s).
// A pair crawling or stopped is reckoned at a walking-pace floor, so the gap stays a figure.
float GapSeconds(float metres, float speedA, float speedB);

// Watches how far the player moves along the course each frame (metres, + forwards, measured the
// short way round so the start line is no seam) and says when it has been going backwards at
// speed for long enough to warn. Stopping or riding on clears it at once; a jump (a respawn)
// starts the watch over.
class WrongWayWatch {
  public:
    static constexpr float kSpeed = 4.0f;         // m/s backwards along the course that counts
    static constexpr float kSeconds = 1.5f;       // that long before the warning shows
    static constexpr float kJump = 60.0f;         // metres in one frame: a teleport, not riding
    static constexpr float kStillTravel = 1e-4f;  // metres in a frame that are no travel at all
    static constexpr float kStop = 0.08f;         // seconds with no travel that make a stop

    // Feeds one frame; returns whether the warning shows now.
    bool Update(float dt, float moved);
    void Reset() { backwardsFor_ = still_ = 0.0f; }
    bool showing() const { return backwardsFor_ >= kSeconds; }

  private:
    float backwardsFor_ = 0.0f;
    float still_ = 0.0f;  // seconds since the position last moved
};

}  // namespace ks::kit::hud
