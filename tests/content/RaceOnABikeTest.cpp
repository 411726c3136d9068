// A real bike in a race: leaving the course or asking for a reset fades out, puts the bike back on
// the road at the last point it passed, and fades in; a finished bike stops on the road and none
// leaves the world; speed traps and drifts score what it does.
#include <gtest/gtest.h>

#include <memory>

#include "content/models/Bikes.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/HeightFieldCollider.h"
#include "kit/bike/BikeController.h"
#include "kit/race/RaceDirector.h"
#include "kit/race/Racer.h"

namespace ks::kit {
namespace {

class RaceOnABike : public ::testing::Test {
  protected:
    void SetUp() override {
        Log::Init({.console = false});
        const int n = 65;  // 256 m of flat ground, the course and well beyond it
        auto& ground = GameObject::Create("Ground");
        ground.transform().SetPosition({-128.0f, 0.0f, -60.0f});
        ground.AddComponent<HeightFieldCollider>(n, n, std::vector<float>(n * n, 0.0f), glm::vec2(4.0f));
        director = &GameObject::Create("Race").AddComponent<RaceDirector>();
        director->path = path;
        director->settings.laps = 1;
        director->countdownSeconds = 1.0f;
        auto& root = GameObject::Create("PlayerBike");
        root.SetTag("Player");
        auto& model = root.AddChild("Model");
        content::BuildBike(0, model);
        bike = &MakeRideable(root, model, BikeStats{});
        bike->Place(path->PointAt(2.0f), path->TangentAt(2.0f));
        racer = &root.AddComponent<Racer>();
        racer->isPlayer = true;
        director->racers.emplace_back(racer);
    }

    void Ride(double seconds, float throttle) {
        for (int i = 0; i < seconds * 60; ++i) {
            bike->control.throttle = throttle;
            engine.Step(1.0 / 60);
        }
    }

    Engine engine;
    // A straight 150 m road, point to point, 12 m wide.
    std::shared_ptr<RacePath> path =
        std::make_shared<RacePath>(std::vector<glm::vec3>{{0, 0, 0}, {0, 0, 150}}, 12.0f, false);
    RaceDirector* director = nullptr;
    BikeController* bike = nullptr;
    Racer* racer = nullptr;
};

TEST_F(RaceOnABike, LeavingTheCourseFadesAndPutsTheBikeBackWhereItLeft) {
    Ride(1.0 + 3.0, 1.0f);
    const float passed = racer->distance;
    ASSERT_GT(passed, 20.0f);
    // Thrown 30 m off to the side.
    bike->Place(bike->transform().position() + glm::vec3(30, 0, 0), {0, 0, 1});
    Ride(1.0, 0.0f);
    EXPECT_EQ(racer->respawnTimer, -1.0f);  // not yet: a moment off the road is forgiven
    Ride(1.0, 0.0f);
    EXPECT_GT(racer->fade, 0.0f);
    Ride(1.5, 0.0f);
    EXPECT_EQ(racer->fade, 0.0f);
    EXPECT_LT(std::abs(racer->lateral), path->width() * 0.5f);
    EXPECT_NEAR(racer->distance, passed, 8.0f);  // a little behind where it went off
    EXPECT_FALSE(bike->fallen());
}

TEST_F(RaceOnABike, TheGrassBesideTheRoadIsSlower) {
    Ride(1.0 + 5.0, 1.0f);
    const float onRoad = bike->speed();
    bike->Place(path->OffsetPoint(2.0f, 8.5f), path->TangentAt(2.0f));  // past the kerb, not lost
    Ride(5.0, 1.0f);
    EXPECT_LT(racer->respawnTimer, 0.0f);
    EXPECT_GT(std::abs(racer->lateral), 7.5f);
    EXPECT_LT(bike->speed(), onRoad * 0.8f);
}

TEST_F(RaceOnABike, AResetComesBackAtOnceAndARideOnFinishes) {
    Ride(1.0 + 2.0, 1.0f);
    bike->control.reset = true;
    engine.Step(1.0 / 60);
    bike->control.reset = false;
    EXPECT_GE(racer->respawnTimer, 0.0f);
    Ride(1.2, 0.0f);
    EXPECT_LT(racer->respawnTimer, 0.0f);
    Ride(20.0, 1.0f);
    EXPECT_TRUE(racer->finished);
    EXPECT_EQ(director->phase(), RacePhase::Finished);
}

// Holds the throttle open every frame, as a player's controls would.
class FullThrottle : public Component {
  public:
    void Update() override { gameObject().GetComponent<BikeController>()->control.throttle = 1.0f; }
};

// Over the line a bike brakes to a stop on the road, even with the throttle still held, and waits
// there.
TEST_F(RaceOnABike, AFinishedBikeBrakesToAStopOnTheRoad) {
    bike->gameObject().AddComponent<FullThrottle>();
    engine.RunFor(1.0 + 20.0);
    ASSERT_TRUE(racer->finished);
    engine.RunFor(8.0);
    EXPECT_TRUE(bike->held);
    EXPECT_LT(std::abs(bike->speed()), 0.5f);
    const glm::vec3 at = bike->transform().position();
    EXPECT_LT(at.z, 150.0f + 80.0f) << "stopped within a run-out's length";
    EXPECT_LT(std::abs(at.x), path->width() * 0.5f);
    engine.RunFor(3.0);
    EXPECT_LT(glm::length(bike->transform().position() - at), 0.2f);
}

// No bike ever leaves the world: under the ground or far beyond the course, racing or not, it is
// taken back at once.
TEST_F(RaceOnABike, ABikeUnderTheGroundOrFarAwayIsTakenBackAtOnce) {
    Ride(1.0 + 3.0, 1.0f);
    bike->Place({0.0f, -30.0f, 30.0f}, {0, 0, 1});  // fell through the ground
    engine.Step(1.0 / 60);
    EXPECT_GE(racer->respawnTimer, 0.0f) << "no second and a half of grace down there";
    Ride(1.2, 0.0f);
    EXPECT_GT(bike->transform().position().y, -1.0f);

    Ride(20.0, 1.0f);
    ASSERT_TRUE(racer->finished);
    for (const glm::vec3 lost : {glm::vec3{0.0f, -200.0f, 160.0f}, glm::vec3{600.0f, 0.0f, 160.0f}}) {
        bike->Place(lost, {0, 0, 1});
        engine.Step(1.0 / 60);
        const glm::vec3 back = bike->transform().position();
        EXPECT_GT(back.y, -1.0f);
        EXPECT_LT(std::abs(back.x), path->width() * 0.5f);
        EXPECT_TRUE(bike->held);
    }
}

// The straight road has its trap well along it, and the bike's own speed there is what it scores.
TEST_F(RaceOnABike, TheSpeedTrapTakesTheBikesSpeedOnTheStraight) {
    director->settings.raceType = RaceType::SpeedTrap;
    Ride(1.0 + 12.0, 1.0f);
    EXPECT_GT(racer->lastTrapSpeed, 60.0f);  // full throttle from a standstill
    EXPECT_LT(racer->lastTrapSpeed, bike->topSpeed() * 3.6f + 1.0f);
    EXPECT_FLOAT_EQ(racer->score, racer->lastTrapSpeed);  // one trap: its speed is the score
}

TEST_F(RaceOnABike, DriftPointsComeFromHeldSlides) {
    director->settings.raceType = RaceType::Drift;
    director->path =
        std::make_shared<RacePath>(std::vector<glm::vec3>{{0, 0, 0}, {0, 0, 150}}, 200.0f, false);
    Ride(1.0 + 3.0, 1.0f);
    EXPECT_EQ(racer->score + racer->driftCombo, 0.0f);  // straight ahead: no slide, no points
    bike->gripScale = 0.3f;                             // ice
    for (int i = 0; i < 3 * 60; ++i) {
        bike->control.throttle = 1.0f;
        bike->control.steer = 1.0f;
        engine.Step(1.0 / 60);
    }
    EXPECT_GT(racer->score + racer->driftCombo, 0.0f);
    bike->gripScale = 1.0f;
    Ride(2.0, 0.3f);
    EXPECT_EQ(racer->driftCombo, 0.0f);  // the slide ended: its points were banked
    EXPECT_GT(racer->score, 0.0f);
}

}  // namespace
}  // namespace ks::kit
