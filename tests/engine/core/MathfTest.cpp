// Stepping and easing a value towards its goal: never past it, never away from it, still at dt 0.
#include "engine/core/Mathf.h"

#include <glm/glm.hpp>
#include <gtest/gtest.h>

#include <cmath>

namespace ks::test {
namespace {

TEST(Mathf, MoveTowardsStepsWithoutOvershooting) {
    struct Case {
        float from, to, step, expected;
    };
    const Case cases[] = {
        {0.0f, 1.0f, 0.25f, 0.25f},   // up
        {1.0f, 0.0f, 0.25f, 0.75f},   // down
        {0.9f, 1.0f, 0.5f, 1.0f},     // a step past the goal stops on it
        {-0.9f, -1.0f, 0.5f, -1.0f},  // from either side
        {0.5f, 0.5f, 0.1f, 0.5f},     // already there
        {0.2f, 1.0f, 0.0f, 0.2f},     // no step (dt 0)
        {0.2f, 1.0f, -0.5f, 0.2f},    // a negative step never pushes it away
        {0.2f, -1.0f, -0.5f, 0.2f},
    };
    for (const Case& c : cases)
        EXPECT_FLOAT_EQ(Mathf::MoveTowards(c.from, c.to, c.step), c.expected)
            << c.from << " -> " << c.to << " by " << c.step;
}

TEST(Mathf, DampIsFrameRateIndependentAndNeverPassesTheGoal) {
    // A rate of ln 2 halves the gap each second, in one step or sixty.
    const float rate = std::log(2.0f);
    EXPECT_FLOAT_EQ(Mathf::Damp(0.0f, 10.0f, rate, 1.0f), 5.0f);
    float v = 0.0f;
    for (int i = 0; i < 60; ++i) v = Mathf::Damp(v, 10.0f, rate, 1.0f / 60.0f);
    EXPECT_NEAR(v, 5.0f, 1e-4f);

    EXPECT_FLOAT_EQ(Mathf::Damp(3.0f, 10.0f, 8.0f, 0.0f), 3.0f);   // dt 0
    EXPECT_FLOAT_EQ(Mathf::Damp(3.0f, 10.0f, 8.0f, -1.0f), 3.0f);  // a clock that ran back
    const float late = Mathf::Damp(3.0f, 10.0f, 8.0f, 100.0f);     // a huge stall lands on it
    EXPECT_LE(late, 10.0f);
    EXPECT_NEAR(late, 10.0f, 1e-5f);

    const glm::vec3 d = Mathf::Damp(glm::vec3(0.0f), glm::vec3(2.0f, -4.0f, 0.0f), rate, 1.0f);
    EXPECT_NEAR(glm::length(d - glm::vec3(1.0f, -2.0f, 0.0f)), 0.0f, 1e-6f);
}

TEST(Mathf, EaseClosesItsShareAndStopsOnTheGoal) {
    EXPECT_FLOAT_EQ(Mathf::Ease(0.0f, 1.0f, 3.0f, 0.1f), 0.3f);
    EXPECT_FLOAT_EQ(Mathf::Ease(0.0f, 1.0f, 3.0f, 1.0f), 1.0f);   // a share past 1 is the whole gap
    EXPECT_FLOAT_EQ(Mathf::Ease(0.4f, 1.0f, 3.0f, 0.0f), 0.4f);   // dt 0
    EXPECT_FLOAT_EQ(Mathf::Ease(0.4f, 1.0f, 3.0f, -1.0f), 0.4f);  // and no further from the goal
}

}  // namespace
}  // namespace ks::test
