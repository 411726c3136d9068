// The pendulum as a hazard of the race: its look ahead matches the swing it then makes, and an AI
// rider timed to meet the bob eases off and passes it untouched, where a blind one is struck.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "content/RaceField.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/HeightFieldCollider.h"
#include "kit/ai/AIRider.h"
#include "kit/race/RaceDirector.h"
#include "kit/race/Racer.h"
#include "play/Pendulum.h"

namespace ks {
namespace {

class Strikes : public Component {
  public:
    int count = 0;
    void OnTriggerEnter(Collider&) override { ++count; }
};

// A gantry's swing as the levels hang one: the pivot high over the road, the bob 7.8 m below it.
Pendulum& HangPendulum(Scene& scene, float along, float speed) {
    auto& root = scene.CreateObject("Pendulum");
    root.transform().SetPosition({0.0f, 0.0f, along});
    auto& swing = root.AddChild("Swing");
    swing.transform().SetLocalPosition({0.0f, 9.6f, 0.0f});
    auto& pendulum = swing.AddComponent<Pendulum>();
    pendulum.speed = speed;
    auto& bob = swing.AddChild("Bob");
    bob.transform().SetLocalPosition({0.0f, -7.8f, 0.0f});
    bob.AddComponent<BoxCollider>(glm::vec3(1.8f)).SetTrigger(true);
    bob.AddComponent<Strikes>();
    pendulum.bob = &bob;
    pendulum.bobSize = glm::vec3(1.8f);
    return pendulum;
}

TEST(PendulumHazard, ItsLookAheadIsWhereTheSwingTakesTheBob) {
    Log::Init({.console = false});
    for (float speed : {1.0f, 1.2f, -1.0f}) {
        for (float seconds : {0.5f, 1.3f, 2.9f, 5.0f}) {
            Engine engine;
            Pendulum& p = HangPendulum(engine.activeScene(), 0.0f, speed);
            for (int i = 0; i < 37; ++i) p.FixedUpdate();  // somewhere in the first quarter
            const glm::vec3 predicted = p.BobAfter(seconds);
            for (int i = 0; i < int(seconds / Time::fixedDeltaTime + 0.5f); ++i) p.FixedUpdate();
            const glm::vec3 actual = p.bob->transform().position();
            EXPECT_NEAR(glm::length(predicted - actual), 0.0f, 0.02f)
                << "speed " << speed << ", " << seconds << " s";
            EXPECT_FALSE(p.ClearAt(0.0f, actual, 0.1f));
            EXPECT_TRUE(p.ClearAt(0.0f, actual + glm::vec3(0.0f, 0.0f, 2.0f), 0.5f));
        }
    }
}

TEST(PendulumHazard, WithoutABobNothingIsInTheWay) {
    Engine engine;
    auto& p = engine.activeScene().CreateObject("Swing").AddComponent<Pendulum>();
    EXPECT_TRUE(p.ClearAt(1.0f, p.transform().position(), 5.0f));
}

// A rider on a long straight with a pendulum 300 m on, swung so that a blind rider meets the bob.
int StrikesOnARiderThatSees(bool seesHazards, bool& through) {
    Log::Init({.console = false});
    Engine engine;
    Scene& scene = engine.activeScene();
    auto& ground = scene.CreateObject("Ground");
    ground.transform().SetPosition({-50.0f, 0.0f, -50.0f});
    ground.AddComponent<HeightFieldCollider>(3, 226, std::vector<float>(3 * 226, 0.0f),
                                             glm::vec2(50.0f, 4.0f));
    std::vector<glm::vec3> points;
    for (int i = 0; i <= 80; ++i) points.push_back({0.0f, 0.0f, float(i) * 10.0f});
    constexpr float kAt = 300.0f;
    Pendulum& pendulum = HangPendulum(scene, kAt, 1.0f);
    for (int i = 0; i < 37; ++i) pendulum.FixedUpdate();

    auto& director = scene.CreateObject("Race").AddComponent<kit::RaceDirector>();
    director.path = std::make_shared<kit::RacePath>(points, 12.0f, false);
    director.settings.laps = 1;
    director.countdownSeconds = 1.0f;
    director.AddHazard(pendulum);
    content::GridSlot slot;
    slot.position = {0.0f, 0.0f, 5.0f};
    slot.forward = {0.0f, 0.0f, 1.0f};
    kit::Racer& racer = content::AddRider(scene, "Rider", slot, 1, "Rider", false);
    auto& ai = content::AddOpponentAI(racer, 0, kit::AiDifficulty::Hard);
    ai.laneBias = 0.0f;
    ai.seesHazards = seesHazards;
    director.racers.emplace_back(&racer);
    through = false;
    for (int i = 0; i < 60 * 40 && !through; ++i) {
        engine.Step(1.0 / 60);
        through = racer.distance > kAt + 100.0f;
    }
    return pendulum.bob->GetComponent<Strikes>()->count;
}

TEST(PendulumHazard, ARiderThatSeesItPassesUntouchedWhereABlindOneIsStruck) {
    bool through = false;
    EXPECT_GT(StrikesOnARiderThatSees(false, through), 0) << "the swing no longer meets a blind rider";
    EXPECT_EQ(StrikesOnARiderThatSees(true, through), 0);
    EXPECT_TRUE(through) << "it waited and never went on";
}

}  // namespace
}  // namespace ks
