// The bike on headless physics: standing, speed and braking by stats, turning, slopes and bumps,
// the grid hold, placing, crashes, and the player's live instance.
#include "BikeFixture.h"

#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace ks::kit::test {
namespace {

// Heading in degrees about +Y (0 = +Z, 90 = +X, so turning right grows it).
float HeadingDeg(const BikeController& b) {
    // With x as the first argument, a forward of (1, 0, 0) gives 90. The result lies within
    // -180..180 and jumps at the ends, so code that adds up a turn has to unwrap the differences.
    const glm::vec3 f = b.transform().forward();
    return glm::degrees(std::atan2(f.x, f.z));
}

}  // namespace

TEST_F(BikeWorld, ReleasedOnTheFlatItSettlesOnItsWheelsUpright) {
    Ground();
    BikeController& bike = Bike({}, {0.0f, 0.4f, 0.0f});
    Run(3.0);
    EXPECT_TRUE(bike.grounded());
    EXPECT_NEAR(bike.transform().position().y, 0.0f, 0.05f);  // wheels on the ground, root at contact
    EXPECT_LT(TiltDeg(bike), 2.0f);
    EXPECT_NEAR(bike.speed(), 0.0f, 0.05f);
    EXPECT_FALSE(bike.fallen());
    // The model's own part colliders are off, so they cannot fight the body.
    for (Collider* c : bike.leanPivot->GetComponentsInChildren<Collider>(true)) EXPECT_FALSE(c->enabled());
}

TEST_F(BikeWorld, TopSpeedAndPullGrowWithTheirStats) {
    Ground(8000.0f);
    struct Result {
        float top;
        double toHundred;
    };
    // Rides one bike flat out and returns its time to 100 km/h and its speed 45 s after that. At
    // 220 km/h (about 61 m/s) those 45 s cover some 2750 m, hence the 8000 m of ground.
    auto ride = [&](BikeStats stats) {
        BikeController& bike = Bike(stats);
        Run(0.5);
        bike.control.throttle = 1.0f;
        const double t = RunUntil([&] { return bike.speedKmh() >= 100.0f; }, 20.0);
        Run(45.0);
        Result r{bike.speedKmh(), t};
        EXPECT_LT(TiltDeg(bike), 3.0f);
        EXPECT_EQ(bike.gear(), 6);
        // The next bike starts at the same spot, so this one is destroyed and given a few frames
        // to be gone.
        Object::Destroy(&bike.gameObject());
        Run(0.1);
        return r;
    };
    // The first stat is varied here and the second in the next pair, with the others held at 0.5,
    // so each difference comes from one stat.
    const Result slow = ride({0.0f, 0.5f, 0.5f, 0.5f}), fast = ride({1.0f, 0.5f, 0.5f, 0.5f});
    EXPECT_NEAR(slow.top, 120.0f, 6.0f);
    EXPECT_NEAR(fast.top, 220.0f, 10.0f);
    const Result sluggish = ride({0.5f, 0.0f, 0.5f, 0.5f}), eager = ride({0.5f, 1.0f, 0.5f, 0.5f});
    EXPECT_LT(eager.toHundred, sluggish.toHundred * 0.8);
    EXPECT_GT(sluggish.toHundred, 2.0);
    EXPECT_LT(sluggish.toHundred, 8.0);
}

TEST_F(BikeWorld, BetterBrakesStopShorter) {
    Ground(4000.0f);
    auto stoppingDistance = [&](float braking) {
        BikeController& bike = Bike({0.5f, 0.5f, 0.5f, braking});
        Run(0.5);
        bike.control.throttle = 1.0f;
        RunUntil([&] { return bike.speedKmh() >= 100.0f; }, 20.0);
        bike.control = {0.0f, 1.0f, 0.0f, false};
        const glm::vec3 from = bike.transform().position();
        // Speed is signed and a held brake goes on into reverse, so the ride ends just above zero
        // instead of waiting for an exact stop.
        RunUntil([&] { return bike.speed() < 0.3f; }, 20.0);
        const float d = glm::length(bike.transform().position() - from);
        EXPECT_LT(TiltDeg(bike), 3.0f);
        Object::Destroy(&bike.gameObject());
        Run(0.1);
        return d;
    };
    const float weak = stoppingDistance(0.0f), strong = stoppingDistance(1.0f);
    EXPECT_LT(strong, weak * 0.8f);
    // From 100 km/h (27.8 m/s), stopping in 15 m would take about 26 m/s² and in 70 m about 5.5
    // m/s²; the two limits keep braking between those.
    EXPECT_GT(strong, 15.0f);  // still a motorbike, not a wall
    EXPECT_LT(weak, 70.0f);
}

TEST_F(BikeWorld, SteeringTurnsTheRightWayAndAHardLongTurnStaysUpright) {
    Ground(4000.0f);
    // Wide open ground for circling.
    GameObject& pad = GameObject::Create("Pad");
    pad.transform().SetPosition({-500.0f, 0.0f, -500.0f});
    // Three samples 500 m apart span 1000 m, so the pad reaches from -500 to 500 on both axes,
    // where the strip from Ground is 200 m wide.
    pad.AddComponent<HeightFieldCollider>(3, 3, std::vector<float>(9, 0.0f), glm::vec2(500.0f, 500.0f));

    BikeController& bike = Bike();
    Run(0.5);
    bike.control.throttle = 1.0f;
    RunUntil([&] { return bike.speedKmh() >= 90.0f; }, 20.0);
    bike.control.throttle = 0.3f;
    bike.control.steer = 1.0f;
    float maxRoll = 0.0f, maxLean = 0.0f;
    float turned = 0.0f, last = HeadingDeg(bike);
    for (int i = 0; i < 600; ++i) {
        engine.Step(kFrame);
        float h = HeadingDeg(bike), d = h - last;
        // Unwraps the step across the ±180 jump: from 179 to -179, d is -358 and becomes +2. This
        // holds while the bike turns less than half a circle in a frame.
        if (d > 180.0f) d -= 360.0f;
        if (d < -180.0f) d += 360.0f;
        turned += d;
        last = h;
        maxRoll = std::max(maxRoll, std::abs(RollDeg(bike)));
        // Taken without abs, so leaning right must read as positive; the left turn further down
        // expects a negative lean.
        maxLean = std::max(maxLean, bike.lean());
    }
    EXPECT_GT(turned, 180.0f);  // right steer turns right
    EXPECT_LT(maxRoll, 5.0f);   // the body stays up; only the model leans
    EXPECT_GT(maxLean, 20.0f);
    EXPECT_LE(maxLean, 40.5f);
    EXPECT_FALSE(bike.fallen());
    EXPECT_GT(bike.speedKmh(), 40.0f);

    bike.control.steer = -1.0f;
    turned = 0.0f;
    last = HeadingDeg(bike);
    for (int i = 0; i < 120; ++i) {
        engine.Step(kFrame);
        float h = HeadingDeg(bike), d = h - last;
        if (d > 180.0f) d -= 360.0f;
        if (d < -180.0f) d += 360.0f;
        turned += d;
        last = h;
    }
    EXPECT_LT(turned, -20.0f);
    EXPECT_LT(bike.lean(), 0.0f);
}

TEST_F(BikeWorld, LowGripSlidesInATurnAndShowsItsSlipAngle) {
    GameObject& pad = GameObject::Create("Pad");
    pad.transform().SetPosition({-200.0f, 0.0f, -200.0f});
    pad.AddComponent<HeightFieldCollider>(3, 3, std::vector<float>(9, 0.0f), glm::vec2(200.0f, 200.0f));
    // Runs the same ride with a different gripScale and returns the largest slip angle in 2 s of
    // full steer, whichever side the bike slides to.
    auto maxSlip = [&](float grip) {
        BikeController& bike = Bike();
        bike.gripScale = grip;
        Run(0.5);
        bike.control.throttle = 1.0f;
        RunUntil([&] { return bike.speedKmh() >= 80.0f; }, 20.0);
        bike.control.steer = 1.0f;
        float slip = 0.0f;
        for (int i = 0; i < 120; ++i) {
            engine.Step(kFrame);
            slip = std::max(slip, std::abs(bike.slipAngle()));
        }
        Object::Destroy(&bike.gameObject());
        Run(0.1);
        return slip;
    };
    EXPECT_LT(maxSlip(1.0f), 3.0f);
    EXPECT_GT(maxSlip(0.35f), 6.0f);
}

// Hills and bumps are where a raycast bike tips, bounces off or sinks in.
TEST_F(BikeWorld, StaysUprightOverTerrain) {
    struct Case {
        const char* name;
        std::function<float(float)> height;
    };
    const float slope = std::tan(glm::radians(15.0f));
    const Case cases[] = {
        {"15 degree hill",
         [slope](float z) {
             // Climbs for 40 m to about 10.7 m, stays level for 20 m and comes down over 40 m. The
             // pieces meet at the same height, so there are slopes to ride but no steps.
             if (z < 20.0f) return 0.0f;
             if (z < 60.0f) return (z - 20.0f) * slope;
             if (z < 80.0f) return 40.0f * slope;
             if (z < 120.0f) return (120.0f - z) * slope;
             return 0.0f;
         }},
        {"row of bumps",
         [](float z) {
             if (z < 20.0f || z > 80.0f) return 0.0f;
             // A bump starts every 3 m and fills the first 0.6 m as half a sine wave. At z = 23.3
             // the phase is 0.3, halfway through, so the height is the full 0.12 m.
             const float phase = std::fmod(z - 20.0f, 3.0f);
             return phase < 0.6f ? 0.12f * std::sin(phase / 0.6f * 3.14159f) : 0.0f;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The 0.2 m cell puts several height samples inside each 0.6 m bump; the default 0.5 m
        // would miss most of its shape.
        Ground(400.0f, c.height, 0.2f);
        BikeController& bike = Bike({}, {0.0f, c.height(0.0f), 0.0f});
        Run(0.5);
        bike.control.throttle = 0.8f;
        float maxRoll = 0.0f;
        // RunUntil calls the condition before each frame, so it also serves to record the roll
        // along the way. Both courses are flat again by z = 120, so passing 140 means the whole
        // course was ridden.
        RunUntil(
            [&] {
                maxRoll = std::max(maxRoll, std::abs(RollDeg(bike)));
                return bike.transform().position().z > 140.0f || bike.fallen();
            },
            30.0);
        EXPECT_GT(bike.transform().position().z, 140.0f);
        EXPECT_FALSE(bike.fallen());
        EXPECT_LT(maxRoll, 5.0f);
        EXPECT_LT(std::abs(bike.transform().position().x), 1.0f);  // still on its line
        // Removed along with the bike, or the next case's ground would overlap this one.
        Object::Destroy(GameObject::Find("Ground"));
        Object::Destroy(&bike.gameObject());
        Run(0.1);
    }
}

TEST_F(BikeWorld, HeldOnTheGridItRevsButDoesNotMove) {
    Ground();
    BikeController& bike = Bike();
    bike.held = true;
    Run(0.5);
    const glm::vec3 start = bike.transform().position();
    ASSERT_TRUE(bike.engineSource);
    const float idlePitch = bike.engineSource->pitch;
    EXPECT_TRUE(bike.engineSource->loop);
    EXPECT_EQ(bike.engineSource->spatialBlend, 1.0f);  // heard from where the bike is
    bike.control.throttle = 1.0f;
    Run(3.0);
    EXPECT_LT(glm::length(bike.transform().position() - start), 0.05f);
    EXPECT_GT(bike.revs(), 0.8f);
    EXPECT_GT(bike.engineSource->pitch, idlePitch * 2.0f);  // the engine note climbs with the revs
    // The throttle is still fully open, so letting go of the hold is enough to send it off.
    bike.held = false;
    Run(1.0);
    EXPECT_GT(bike.speed(), 3.0f);
}

TEST_F(BikeWorld, BrakeAtAStandstillReversesSlowly) {
    Ground();
    BikeController& bike = Bike();
    Run(0.5);
    bike.control.brake = 1.0f;
    Run(4.0);
    EXPECT_LT(bike.speed(), -1.0f);
    EXPECT_GT(bike.speed(), -3.5f);
}

TEST_F(BikeWorld, PlaceStopsItWhereAskedFacingTheWayGiven) {
    Ground();
    BikeController& bike = Bike();
    Run(0.5);
    bike.control.throttle = 1.0f;
    Run(4.0);
    const auto placed = bike.placeCount();
    bike.Place({3.0f, 0.0f, 50.0f}, {1.0f, 0.0f, 0.0f});
    // The throttle was still open from the ride; without clearing it the bike would drive away
    // from where it was placed.
    bike.control = {};
    EXPECT_EQ(bike.placeCount(), placed + 1);
    // Checked before a frame runs: Place itself must stop the bike.
    EXPECT_EQ(bike.speed(), 0.0f);
    Run(1.0);
    EXPECT_LT(glm::length(bike.transform().position() - glm::vec3(3.0f, 0.0f, 50.0f)), 0.1f);
    EXPECT_NEAR(HeadingDeg(bike), 90.0f, 1.0f);
    EXPECT_NEAR(bike.speed(), 0.0f, 0.1f);
    EXPECT_LT(TiltDeg(bike), 2.0f);
}

TEST_F(BikeWorld, AWallAtSpeedKnocksItDownButAConeOnlyJoltsIt) {
    Ground();
    // A light cone in the lane first, then a wall.
    GameObject& cone = GameObject::Create("Cone");
    cone.transform().SetPosition({0.0f, 0.3f, 40.0f});
    cone.AddComponent<BoxCollider>(glm::vec3(0.3f, 0.6f, 0.3f));
    // The Rigidbody lets the cone be knocked away, whereas the wall made by Block has none and
    // stays put.
    cone.AddComponent<Rigidbody>().SetMass(3.0f);
    Block("Wall", {0.0f, 1.5f, 150.0f}, {10.0f, 3.0f, 1.0f});

    BikeController& bike = Bike();
    Run(0.5);
    bike.control.throttle = 1.0f;
    // 5 m beyond the cone, so the bike has already met it when the checks run.
    RunUntil([&] { return bike.transform().position().z > 45.0f; }, 20.0);
    EXPECT_FALSE(bike.fallen());
    EXPECT_GT(bike.speedKmh(), 60.0f);
    EXPECT_LT(std::abs(RollDeg(bike)), 10.0f);

    RunUntil([&] { return bike.fallen(); }, 8.0);
    EXPECT_TRUE(bike.fallen());
    // The wall is 1 m thick around z = 150, so a bike beyond that would have gone through it.
    EXPECT_LT(bike.transform().position().z, 150.0f);
    // Placing it again stands it up.
    bike.control = {};
    bike.Place({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
    Run(1.5);
    EXPECT_FALSE(bike.fallen());
    EXPECT_LT(TiltDeg(bike), 2.0f);
}

TEST_F(BikeWorld, InstanceFollowsThePlayerTag) {
    Ground();
    BikeController& other = Bike({}, {5.0f, 0.0f, 0.0f});
    Run(0.1);
    EXPECT_FALSE(BikeController::instance);
    BikeController& player = Bike({}, {0.0f, 0.0f, 0.0f}, "Player");
    Run(0.1);
    EXPECT_EQ(BikeController::instance.get(), &player);
    // Losing an untagged bike must not clear the instance; losing the player itself, below, must.
    Object::Destroy(&other.gameObject());
    Run(0.1);
    EXPECT_EQ(BikeController::instance.get(), &player);
    Object::Destroy(&player.gameObject());
    Run(0.1);
    EXPECT_FALSE(BikeController::instance);
}

}  // namespace ks::kit::test
