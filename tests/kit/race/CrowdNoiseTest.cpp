// The crowd by the line follows the race: up for the countdown, a roar at GO, a cheer for each lap
// and each finish, calm in between.
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "kit/race/CrowdNoise.h"
#include "kit/race/RaceDirector.h"
#include "kit/race/Racer.h"
#include "OvalCourse.h"

namespace ks::kit {
namespace {

// Moves its racer round the course at a set speed once the race is on.
class Pacer : public Component {
  public:
    float speed = 40.0f;
    float at = -2.0f;
    void Update() override {
        auto* d = RaceDirector::instance.get();
        if (!d || d->phase() != RacePhase::Racing) return;
        at += speed * Time::deltaTime;
        transform().SetPosition(d->path->PointAt(at));
    }
};

TEST(CrowdNoise, RisesForTheStartRoarsAtGoAndCheersLapsAndFinishes) {
    Log::Init({.console = false});
    Engine engine;
    GameObject& stands = GameObject::Create("Crowd");
    auto& crowd = stands.AddComponent<CrowdNoise>();
    ASSERT_TRUE(crowd.source);
    EXPECT_EQ(crowd.source->spatialBlend, 1.0f);  // heard from the stands
    engine.RunFor(0.5);
    EXPECT_TRUE(crowd.source->isPlaying());  // murmuring with no race at all
    const float calm = crowd.source->volume;

    auto& race = GameObject::Create("Race");
    auto& director = race.AddComponent<RaceDirector>();
    director.path = test::OvalCourse(12.0f);
    director.settings.laps = 2;
    auto& rider = GameObject::Create("Player");
    auto& racer = rider.AddComponent<Racer>();
    racer.isPlayer = true;
    rider.AddComponent<Pacer>();
    rider.transform().SetPosition(director.path->PointAt(-2.0f));
    director.racers.emplace_back(&racer);

    engine.RunFor(1.0);
    ASSERT_EQ(director.phase(), RacePhase::Countdown);
    const float countdown = crowd.source->volume;
    EXPECT_GT(countdown, calm + 0.2f);
    engine.RunFor(2.3);
    ASSERT_EQ(director.phase(), RacePhase::Racing);
    EXPECT_GT(crowd.source->volume, countdown + 0.1f);  // GO
    EXPECT_GT(crowd.excitement(), 0.9f);

    engine.RunFor(6.0);  // down the back of the lap
    EXPECT_LT(crowd.excitement(), 0.2f);
    for (int i = 0; i < 1200 && racer.lap == 0; ++i) engine.Step(1.0 / 60.0);
    ASSERT_EQ(racer.lap, 1);
    engine.Step(1.0 / 60.0);
    EXPECT_GT(crowd.excitement(), 0.45f);  // through on the first lap
    engine.RunFor(5.0);
    for (int i = 0; i < 1200 && !racer.finished; ++i) engine.Step(1.0 / 60.0);
    ASSERT_TRUE(racer.finished);
    engine.Step(1.0 / 60.0);
    EXPECT_GT(crowd.excitement(), 0.9f);  // home
}

}  // namespace
}  // namespace ks::kit
