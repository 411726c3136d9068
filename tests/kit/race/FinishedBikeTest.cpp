// A bike whose race is done stops on the road: over the line (finished by the rules or by a gate
// outside the director), or still riding when the race ends. It must not roll on into the fields
// or ride round in circles once nobody tracks it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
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

// Only the test finishes anyone, wherever it likes on the course.
class GateRules : public RaceRules {
  public:
    void OnLine(RaceDirector&, Racer&) override {}
    bool Over(const RaceDirector&) const override { return false; }
};

enum class Done { Finished, RaceEnded };

struct RideOut {
    float speedAtDone = 0.0f;  // m/s when its race ended
    float speedAfter = 0.0f;   // m/s some seconds later
    float widestLateral = 0.0f;
    float travelled = 0.0f;  // metres along the road from where its race ended
};

// One AI rider on the 400 m oval over flat ground, done in the middle of the first bend (a right
// hander, 31.8 m radius from 100 m to 200 m along), then watched for eight seconds.
RideOut Ride(Done how) {
    Engine engine;
    engine.AddModule<PhysicsWorld>();
    std::vector<float> h(3 * 401, 0.0f);
    GameObject& ground = GameObject::Create("Ground");
    ground.transform().SetPosition({-100.0f, 0.0f, -100.0f});
    ground.AddComponent<HeightFieldCollider>(3, 401, std::move(h), glm::vec2(100.0f, 1.0f));

    auto& director = GameObject::Create("RaceDirector").AddComponent<RaceDirector>();
    director.path = test::OvalCourse(12.0f);
    director.SetRules(std::make_unique<GateRules>());
    GameObject& root = GameObject::Create("Rider");
    GameObject& model = root.AddChild("Model");
    GameObject& front = model.AddChild("FrontWheelCollider");
    front.transform().SetLocalPosition({0.0f, 0.34f, 0.74f});
    front.AddComponent<BoxCollider>(glm::vec3(0.2f, 0.68f, 0.68f));
    GameObject& rear = model.AddChild("RearWheelCollider");
    rear.transform().SetLocalPosition({0.0f, 0.33f, -0.74f});
    rear.AddComponent<BoxCollider>(glm::vec3(0.2f, 0.66f, 0.66f));
    auto& bike = MakeRideable(root, model, {});
    bike.Place({0.0f, 0.0f, -4.0f}, {0, 0, 1});
    auto& racer = root.AddComponent<Racer>();
    racer.displayName = "Ann";
    root.AddComponent<AIRider>().difficulty = AiDifficulty::Hard;
    director.racers.emplace_back(&racer);

    constexpr double kFrame = 1.0 / 60.0;
    for (int frame = 0;
         frame < 60 * 40 && !(director.phase() == RacePhase::Racing && racer.progress > 130.0f); ++frame)
        engine.Step(kFrame);
    RideOut out;
    out.speedAtDone = bike.speed();
    const float doneAt = racer.distance;
    if (how == Done::Finished)
        director.FinishRacer(racer);
    else
        director.EndRace();
    float along = doneAt;
    for (int frame = 0; frame < 60 * 8; ++frame) {
        engine.Step(kFrame);
        const auto where = director.path->Project(bike.transform().position(), along);
        along = where.distance;
        out.widestLateral = std::max(out.widestLateral, std::abs(where.lateral));
    }
    out.speedAfter = std::abs(bike.speed());
    out.travelled = director.path->Delta(doneAt, along);
    return out;
}

TEST(FinishedBike, BrakesToAStopOnTheRoad) {
    Log::Init({.console = false});
    Time::timeScale = 1.0f;
    for (Done how : {Done::Finished, Done::RaceEnded}) {
        SCOPED_TRACE(how == Done::Finished ? "finished" : "race ended");
        const RideOut out = Ride(how);
        ASSERT_GT(out.speedAtDone, 10.0f) << "the rider was not yet under way in the bend";
        EXPECT_LT(out.speedAfter, 0.3f) << "still rolling";
        EXPECT_LT(out.widestLateral, 6.0f) << "off the road";
        EXPECT_LT(out.travelled, 40.0f) << "a stop, not a roll";
    }
}

}  // namespace
}  // namespace ks::kit
