// The HUD's reading of the riders' progress: gaps in seconds, the wrong-way watch, and the
// minimap's fit of a course into its square.
#include <gtest/gtest.h>

#include <vector>

#include "kit/hud/Minimap.h"
#include "kit/hud/RaceCues.h"
#include "kit/race/RacePath.h"

namespace ks::kit {
namespace {

// The expected values pin the divisor: 30 m at 10 and 20 m/s gives 2 s, so it is the mean pace of
// 15. With both stopped, 10 m gives 2 s, a floor of 5 m/s. In the last line a signed mean would be
// 0 and fall to that floor, giving 6 s, so each pace counts by its size.
TEST(GapSeconds, MetresOverTheirPaceWithAFloorForStoppedRiders) {
    EXPECT_FLOAT_EQ(hud::GapSeconds(30.0f, 10.0f, 20.0f), 2.0f);
    EXPECT_FLOAT_EQ(hud::GapSeconds(-30.0f, 10.0f, 20.0f), 2.0f) << "either order";
    EXPECT_FLOAT_EQ(hud::GapSeconds(10.0f, 0.0f, 0.0f), 2.0f) << "both stopped: walking pace";
    EXPECT_FLOAT_EQ(hud::GapSeconds(30.0f, -15.0f, 15.0f), 2.0f) << "a reversing rider still has a pace";
}

// Feeds `seconds` of riding at `rate` m/s along the course, 60 frames a second.
bool Ride(hud::WrongWayWatch& w, float rate, float seconds) {
    bool shown = false;
    // Adding a half rounds to the nearest frame, so 1.7 s makes 102 frames even if the float
    // product lands just under.
    for (int i = 0; i < static_cast<int>(seconds * 60.0f + 0.5f); ++i)
        shown = w.Update(1.0f / 60.0f, rate / 60.0f);
    return shown;
}

// The cases bracket the limits: the warning comes somewhere between 1.3 and 1.7 s, and at a speed
// between 2 and 12 m/s. The two short spells total 2.4 s, which would warn if the ride forward
// between them did not clear the time.
TEST(WrongWayWatch, WarnsOnlyAfterRidingBackwardsAtSpeedForAMoment) {
    struct Case {
        const char* name;
        std::vector<std::pair<float, float>> legs;  // m/s along the course, seconds
        bool shown;
    };
    for (const Case& c : std::vector<Case>{
             {"backwards at speed, long enough", {{-12.0f, 1.7f}}, true},
             {"backwards at speed, not yet", {{-12.0f, 1.3f}}, false},
             {"backwards slowly (a three-point turn)", {{-2.0f, 4.0f}}, false},
             {"riding on again clears it", {{-12.0f, 2.0f}, {12.0f, 0.1f}}, false},
             {"stopping clears it", {{-12.0f, 2.0f}, {0.0f, 0.1f}}, false},
             {"two short spells do not add up", {{-12.0f, 1.2f}, {10.0f, 0.2f}, {-12.0f, 1.2f}}, false},
         }) {
        SCOPED_TRACE(c.name);
        hud::WrongWayWatch w;
        bool shown = false;
        // One watch runs through all the legs and only the last leg's answer is kept.
        for (auto [rate, seconds] : c.legs) shown = Ride(w, rate, seconds);
        EXPECT_EQ(shown, c.shown);
    }
}

// The course position moves only on physics steps (50 a second), whatever the frame rate.
bool RideSteps(hud::WrongWayWatch& w, float rate, float seconds, float fps) {
    constexpr float kStep = 1.0f / 50.0f;
    bool shown = false;
    float physics = 0.0f, frame = 1.0f / fps;
    // The small margins here and in the step count keep float drift from dropping the last frame
    // or a step due on it.
    for (float t = frame; t <= seconds + 1e-4f; t += frame) {
        int steps = 0;
        for (; physics + kStep <= t + 1e-6f; physics += kStep) ++steps;
        shown = w.Update(frame, rate * kStep * static_cast<float>(steps));
    }
    return shown;
}

TEST(WrongWayWatch, FramesBetweenPhysicsStepsNeitherBreakNorFakeTheWatch) {
    struct Case {
        const char* name;
        float rate, seconds, fps;
        bool shown;
    };
    for (const Case& c : {
             Case{"backwards at speed, 60 frames a second", -12.0f, 2.0f, 60.0f, true},
             Case{"backwards at speed, 144 frames a second", -12.0f, 2.0f, 144.0f, true},
             Case{"backwards slowly, 144 frames a second", -2.0f, 4.0f, 144.0f, false},
         }) {
        SCOPED_TRACE(c.name);
        hud::WrongWayWatch w;
        EXPECT_EQ(RideSteps(w, c.rate, c.seconds, c.fps), c.shown);
    }
}

TEST(WrongWayWatch, AJumpStartsTheWatchOver) {
    hud::WrongWayWatch w;
    Ride(w, -12.0f, 1.2f);
    // 100 m in a sixtieth of a second is no riding speed, so the watch discards its 1.2 s. The
    // next 1.2 s stays quiet and 0.5 s more, 1.7 s in all, warns.
    EXPECT_FALSE(w.Update(1.0f / 60.0f, -100.0f)) << "respawned far back: not riding";
    EXPECT_FALSE(Ride(w, -12.0f, 1.2f)) << "the time before the jump does not count";
    EXPECT_TRUE(Ride(w, -12.0f, 0.5f));
    EXPECT_TRUE(w.Update(0.0f, 0.0f)) << "a paused frame keeps it";
    w.Reset();
    EXPECT_FALSE(w.showing());
}

TEST(MinimapFrame, FitsTheCourseInItsSquareKeepingItsShape) {
    const RacePath path({{-100, 0, 10}, {100, 0, 10}, {100, 0, 60}, {-100, 0, 60}}, 10.0f, true);
    // Half of 176 less the 14 of padding leaves 74 on each side of the centre, which the wider
    // axis, x, must fill.
    const MinimapFrame f = MinimapFrame::Fit(path, 176.0f, 14.0f);
    glm::vec2 lo{1e9f}, hi{-1e9f}, worldLo{1e9f}, worldHi{-1e9f};
    // The bounds come from the path's samples, not its four corner points, so the shape compared
    // is the one that is mapped.
    for (const auto& s : path.samples()) {
        lo = glm::min(lo, f.Map(s.point));
        hi = glm::max(hi, f.Map(s.point));
        worldLo = glm::min(worldLo, glm::vec2{s.point.x, s.point.z});
        worldHi = glm::max(worldHi, glm::vec2{s.point.x, s.point.z});
    }
    EXPECT_NEAR(lo.x, -74.0f, 0.5f);
    EXPECT_NEAR(hi.x, 74.0f, 0.5f);
    // The same scale both ways: a course much wider than deep is drawn so, centred.
    const glm::vec2 world = worldHi - worldLo;
    EXPECT_NEAR((hi.x - lo.x) / (hi.y - lo.y), world.x / world.y, 0.01f);
    EXPECT_NEAR(hi.y + lo.y, 0.0f, 0.5f);
    EXPECT_GT(f.Map({0, 0, 60}).y, f.Map({0, 0, 10}).y) << "far side (+z) is up";

    // An empty path has no extent to divide by, so the scale must come out as zero.
    EXPECT_FLOAT_EQ(MinimapFrame::Fit(RacePath{}, 176.0f, 14.0f).scale, 0.0f) << "no course, no map";
}

}  // namespace
}  // namespace ks::kit
