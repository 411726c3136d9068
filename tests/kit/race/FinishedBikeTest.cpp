// A bike whose race is done stops on the road: over the line (finished by the rules or by a gate
// outside the director), or still riding when the race ends. It must not roll on into the fields,
// ride round in circles once nobody tracks it, or turn back at the end of a point-to-point road.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/HeightFieldCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "kit/ai/AIRider.h"
#include "kit/bike/BikeController.h"
#include "kit/race/RaceDirector.h"
#include "kit/race/Racer.h"
#include "kit/race/rules/RaceRules.h"
#include "OvalCourse.h"

namespace ks::kit {
namespace {

enum class Done { Finished, RaceEnded };

struct RideOut {
    float speedAtDone = 0.0f;  // m/s when its race ended
    float speedAfter = 0.0f;   // m/s some seconds later
    float widestLateral = 0.0f;
    float travelled = 0.0f;  // metres from where its race ended
};

// One AI rider over flat ground, watched for eight seconds from when its race is done: on the
// 400 m oval in the middle of the first bend (a right-hander, 31.8 m radius from 100 m to 200 m
// along), or 2 m before the end of a straight 120 m road, where it rides on into the run-out.
RideOut Ride(Done how, bool oval) {
    Engine engine;
    engine.AddModule<PhysicsWorld>();
    test::FlatGround();

    auto& director = GameObject::Create("RaceDirector").AddComponent<RaceDirector>();
    director.path =
        oval ? test::OvalCourse(12.0f)
             : std::make_shared<RacePath>(std::vector<glm::vec3>{{0, 0, 0}, {0, 0, 120}}, 12.0f, false);
    const float doneAt = oval ? 130.0f : 118.0f;
    director.SetRules(std::make_unique<test::GateRules>());
    GameObject& root = GameObject::Create("Rider");
    auto& bike = test::RideableTestBike(root);
    bike.Place({0.0f, 0.0f, -4.0f}, {0, 0, 1});
    auto& racer = root.AddComponent<Racer>();
    racer.displayName = "Ann";
    root.AddComponent<AIRider>().difficulty = AiDifficulty::Hard;
    director.racers.emplace_back(&racer);

    constexpr double kFrame = 1.0 / 60.0;
    for (int frame = 0;
         frame < 60 * 40 && !(director.phase() == RacePhase::Racing && racer.progress > doneAt); ++frame)
        engine.Step(kFrame);
    RideOut out;
    out.speedAtDone = bike.speed();
    const glm::vec3 from = bike.transform().position();
    if (how == Done::Finished)
        director.FinishRacer(racer);
    else
        director.EndRace();
    float along = racer.distance;
    for (int frame = 0; frame < 60 * 8; ++frame) {
        engine.Step(kFrame);
        const glm::vec3 at = bike.transform().position();
        const auto where = director.path->Project(at, along);
        along = where.distance;
        // Past the end of the straight the run-out carries it on: off the road is off to the side.
        out.widestLateral = std::max(out.widestLateral, oval ? std::abs(where.lateral) : std::abs(at.x));
    }
    out.speedAfter = std::abs(bike.speed());
    out.travelled = glm::length(bike.transform().position() - from);
    return out;
}

TEST(FinishedBike, BrakesToAStopOnTheRoad) {
    Log::Init({.console = false});
    Time::timeScale = 1.0f;
    for (bool oval : {true, false})
        for (Done how : {Done::Finished, Done::RaceEnded}) {
            SCOPED_TRACE(std::string(oval ? "oval, " : "straight, ") +
                         (how == Done::Finished ? "finished" : "race ended"));
            const RideOut out = Ride(how, oval);
            ASSERT_GT(out.speedAtDone, 10.0f) << "the rider was not yet under way";
            EXPECT_LT(out.speedAfter, 0.3f) << "still rolling";
            EXPECT_LT(out.widestLateral, 6.0f) << "off the road";
            // Braking at 6 m/s² at the least, below any bike's brakes: a stop, not a roll.
            EXPECT_LT(out.travelled, out.speedAtDone * out.speedAtDone / (2.0f * 6.0f)) << out.speedAtDone;
        }
}

}  // namespace
}  // namespace ks::kit
