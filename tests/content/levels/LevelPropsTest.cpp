// The pendulum's swing and the floating stone's bob.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/Light.h"
#include "play/Pendulum.h"
#include "play/StoneFloat.h"

namespace ks {
namespace {

class PropsTest : public ::testing::Test {
  protected:
    void SetUp() override { Log::Init({.console = false}); }
    void TearDown() override { Time::fixedDeltaTime = 0.02f; }
    // The swing's angle about z, degrees in (-180, 180].
    static float Angle(const Pendulum& p) {
        const glm::vec3 right = p.transform().localRotation() * glm::vec3(1, 0, 0);
        return glm::degrees(std::atan2(right.y, right.x));
    }
    Engine engine;
};

TEST_F(PropsTest, PendulumSwingsAsATriangleWaveAboutItsConfiguredOrientation) {
    auto& p = GameObject::Create("Pendulum").AddComponent<Pendulum>();
    p.speed = 1.0f;
    float highest = -1e9f, lowest = 1e9f;
    int steps = 0;
    // One whole swing: four quarters of 51 steps (the step landing on 1.0 stays in its quarter).
    while (!(p.phase == 0 && steps > 0 && p.timer < 0.01f) && steps < 1000) {
        p.FixedUpdate();
        ++steps;
        highest = std::max(highest, Angle(p));
        lowest = std::min(lowest, Angle(p));
    }
    EXPECT_EQ(steps, 4 * 51);
    // 1 - 0.02k summed over a quarter's steps: about 25 × speed either side at a 0.02 s step.
    EXPECT_NEAR(highest, 24.5f, 0.6f);
    EXPECT_NEAR(lowest, -25.5f, 1.5f);  // the way back runs a step or two further
    EXPECT_NEAR(Angle(p), 0.0f, 1.5f);  // back in the middle, to within a step
}

TEST_F(PropsTest, PendulumSpeedSetsTheSideAndZeroHoldsItStill) {
    for (float speed : {0.0f, -1.0f, 2.0f}) {
        auto& p = GameObject::Create("Pendulum").AddComponent<Pendulum>();
        p.speed = speed;
        for (int i = 0; i < 51; ++i) p.FixedUpdate();  // to the end of the first quarter
        if (speed == 0.0f)
            EXPECT_FLOAT_EQ(Angle(p), 0.0f);
        else
            EXPECT_NEAR(Angle(p), 24.5f * speed, 0.6f * std::abs(speed)) << speed;
    }
}

TEST_F(PropsTest, PendulumStaysInItsQuarterWhenTheTimerLandsOnOne) {
    Time::fixedDeltaTime = 0.25f;
    auto& p = GameObject::Create("Pendulum").AddComponent<Pendulum>();
    for (int i = 0; i < 4; ++i) p.FixedUpdate();
    EXPECT_EQ(p.phase, 0);
    EXPECT_FLOAT_EQ(p.timer, 1.0f);
    p.FixedUpdate();
    EXPECT_EQ(p.phase, 1);
    EXPECT_FLOAT_EQ(p.timer, 0.0f);
    EXPECT_FLOAT_EQ(Pendulum::StepAngle(1, 0.0f, 1.0f), 0.0f);
    EXPECT_FLOAT_EQ(Pendulum::StepAngle(2, 0.25f, 2.0f), -1.5f);
    EXPECT_FLOAT_EQ(Pendulum::StepAngle(3, 0.5f, 2.0f), 1.0f);
}

TEST_F(PropsTest, StoneBobsInItsBandWithItsLightInStep) {
    auto& stone = GameObject::Create("Stone");
    stone.transform().SetPosition({4.0f, 12.0f, -7.0f});
    auto& light = stone.AddChild("Glow").AddComponent<Light>();
    auto& bob = stone.AddComponent<StoneFloat>();
    bob.speed = 2.0f;
    bob.Start();
    struct Case {
        double time;
        float height, intensity;
    };
    const float quarter = 3.14159265f / 4.0f;  // sin(2t) = 1 at t = π/4
    for (const Case& c :
         {Case{0.0, -1.0f, 0.6f}, Case{quarter, -0.7f, 0.9f}, Case{3 * quarter, -1.3f, 0.3f}}) {
        Time::time = c.time;
        bob.Update();
        EXPECT_NEAR(stone.transform().position().y, c.height, 1e-4f) << c.time;
        EXPECT_NEAR(light.intensity, c.intensity, 1e-4f) << c.time;
        EXPECT_FLOAT_EQ(stone.transform().position().x, 4.0f);
        EXPECT_FLOAT_EQ(stone.transform().position().z, -7.0f);
    }
}

TEST_F(PropsTest, StoneWithoutALightNeitherGlowsNorMoves) {
    auto& stone = GameObject::Create("Stone");
    stone.transform().SetPosition({0.0f, 5.0f, 0.0f});
    auto& glow = stone.AddChild("Glow");
    glow.AddComponent<Light>();
    glow.SetActive(false);  // a light on an inactive child is not the stone's
    auto& bob = stone.AddComponent<StoneFloat>();
    bob.speed = 1.0f;
    bob.Start();
    Time::time = 1.0;
    bob.Update();
    EXPECT_FALSE(bob.light);
    EXPECT_FLOAT_EQ(stone.transform().position().y, 5.0f);
}

}  // namespace
}  // namespace ks
