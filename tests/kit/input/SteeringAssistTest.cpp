// The steering assist: the player's steer wins, no steer pulls towards the racing line, and a rider
// who only holds the throttle gets round the bends on the road instead of riding off at the first.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "../race/OvalCourse.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/input/InputModule.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/HeightFieldCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "kit/bike/BikeController.h"
#include "kit/input/PlayerInput.h"
#include "kit/input/SteeringAssist.h"
#include "kit/race/RaceDirector.h"
#include "kit/race/Racer.h"

namespace ks::kit {
namespace {

// A bike standing on the oval's first straight (heading +Z, the road 12 m wide about x = 0).
TEST(SteeringAssist, ThePlayersSteerWinsAndNoSteerPullsTowardsTheLine) {
    Log::Init({.console = false});
    Engine engine;
    const auto path = test::OvalCourse(12.0f);
    GameObject& g = GameObject::Create("Bike");
    auto& bike = g.AddComponent<BikeController>();
    struct Case {
        const char* what;
        float x;      // where the bike stands across the road
        float steer;  // the player's own
        float brake;  // the player's own
        bool enabled;
        float low, high;  // the steer that reaches the bike
    };
    for (const Case& c : {Case{"left of the road, no steer", -9.0f, 0.0f, 0.0f, true, 0.05f, 1.0f},
                          Case{"right of the road, no steer", 9.0f, 0.0f, 0.0f, true, -1.0f, -0.05f},
                          Case{"left of the road, steering left", -9.0f, -0.6f, 0.0f, true, -0.6f, -0.6f},
                          Case{"right of the road, steering right", 9.0f, 0.3f, 0.0f, true, 0.3f, 0.3f},
                          Case{"left of the road, assist off", -9.0f, 0.0f, 0.7f, false, 0.0f, 0.0f}}) {
        SCOPED_TRACE(c.what);
        g.transform().SetPosition({c.x, 0.0f, 20.0f});
        g.transform().LookAt({c.x, 0.0f, 40.0f});
        SteeringAssist assist;
        assist.enabled = c.enabled;
        BikeControl wanted;
        wanted.throttle = 1.0f;
        wanted.steer = c.steer;
        wanted.brake = c.brake;
        BikeControl out;
        for (int i = 0; i < 30; ++i) out = assist.Apply(wanted, bike, *path, 20.0f, 1.0f / 60.0f);
        EXPECT_GE(out.steer, c.low);
        EXPECT_LE(out.steer, c.high);
        EXPECT_GE(out.brake, c.brake) << "the player's brake is never taken away";
        EXPECT_FLOAT_EQ(out.throttle, 1.0f) << "standing still, nothing ahead to slow for";
    }
}

struct Lap {
    float widest = 0.0f;  // the furthest off the centre line, metres
    int respawns = 0;
    int laps = 0;
};

// A throttle-only rider on the 400 m oval over flat ground for 45 s of racing.
Lap ThrottleOnly(bool assisted) {
    Engine engine;
    engine.AddModule<PhysicsWorld>();
    engine.AddModule<InputModule>();
    test::FlatGround();

    auto& director = GameObject::Create("RaceDirector").AddComponent<RaceDirector>();
    director.path = test::OvalCourse(12.0f);
    director.settings.laps = 20;
    GameObject& root = GameObject::Create("Rider");
    auto& bike = test::RideableTestBike(root);
    bike.Place({0.0f, 0.0f, -4.0f}, {0, 0, 1});
    auto& racer = root.AddComponent<Racer>();
    racer.isPlayer = true;
    auto& input = root.AddComponent<PlayerInput>();
    input.autoAcceleration = true;
    input.assist.enabled = assisted;
    director.racers.emplace_back(&racer);

    Lap out;
    bool fading = false;
    constexpr double kFrame = 1.0 / 60.0;
    for (int frame = 0; frame < 60 * 60; ++frame) {
        engine.Step(kFrame);
        if (director.phase() != RacePhase::Racing) continue;
        if (director.raceTime() > 45.0) break;
        out.widest = std::max(out.widest, std::abs(racer.lateral));
        if (racer.respawnTimer >= 0.0f && !fading) ++out.respawns;
        fading = racer.respawnTimer >= 0.0f;
    }
    out.laps = racer.lap;
    return out;
}

TEST(SteeringAssist, AThrottleOnlyRiderStaysOnTheRoadRoundTheBends) {
    Log::Init({.console = false});
    Time::timeScale = 1.0f;
    const Lap alone = ThrottleOnly(false);
    EXPECT_GT(alone.widest, 6.0f) << "without help the rider should leave the road at the first bend";
    const Lap helped = ThrottleOnly(true);
    std::printf("throttle only: %.1f m wide, %d respawns, %d laps; assisted: %.1f m, %d respawns, %d laps\n",
                alone.widest, alone.respawns, alone.laps, helped.widest, helped.respawns, helped.laps);
    EXPECT_LT(helped.widest, 6.0f) << "off the road";
    EXPECT_EQ(helped.respawns, 0);
    EXPECT_GE(helped.laps, 2) << "two laps of 400 m in 45 s is a walking pace for a bike";
}

}  // namespace
}  // namespace ks::kit
