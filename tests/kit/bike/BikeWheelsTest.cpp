// The drawn wheels of a ridden bike: rolled by the ground covered, still when the bike is, and the
// front one turned by the steering.
#include "BikeFixture.h"

#include <glm/gtc/quaternion.hpp>

namespace ks::kit::test {
namespace {

// How far a wheel has rolled about its axle, radians, forwards positive (its top moving to +Z).
float SpinOf(const GameObject& wheel) {
    const glm::vec3 up = wheel.transform().localRotation() * glm::vec3(0, 1, 0);
    return std::atan2(up.z, up.y);
}

// The front wheel's turn about its local Y, degrees, positive to the right.
float SteerOf(const GameObject& wheel) {
    const glm::vec3 axle = wheel.transform().localRotation() * glm::vec3(1, 0, 0);
    return glm::degrees(std::atan2(-axle.z, axle.x));
}

float Wrapped(float radians) {
    return std::remainder(radians, 6.2831853f);
}

class BikeWheels : public BikeWorld {
  protected:
    BikeController& WheeledBike() {
        BikeController& bike = Bike({}, glm::vec3(0.0f), nullptr, true);
        front = bike.frontWheel.get();
        rear = bike.rearWheel.get();
        return bike;
    }
    // Steps `seconds` of frames, adding up each wheel's turn frame by frame (a frame turns a wheel
    // well under half a revolution at these speeds, so the wrapped difference is the real one).
    glm::vec2 Roll(double seconds) {
        glm::vec2 total(0.0f);
        for (double t = 0.0; t < seconds; t += kFrame) {
            const float f0 = front ? SpinOf(*front) : 0.0f, r0 = rear ? SpinOf(*rear) : 0.0f;
            engine.Step(kFrame);
            if (front) total.x += Wrapped(SpinOf(*front) - f0);
            if (rear) total.y += Wrapped(SpinOf(*rear) - r0);
        }
        return total;
    }
    GameObject* front = nullptr;
    GameObject* rear = nullptr;
};

}  // namespace

TEST_F(BikeWheels, MakeRideableFindsTheWheelsAtAnyDepthAndAModelWithoutThemStillRides) {
    Ground();
    BikeController& wheeled = WheeledBike();
    EXPECT_EQ(front, wheeled.leanPivot->FindChild("Fork/FrontWheel"));
    EXPECT_EQ(rear, wheeled.leanPivot->FindChild("RearWheel"));

    BikeController& bare = Bike({}, {5.0f, 0.0f, 0.0f});
    EXPECT_FALSE(bare.frontWheel);
    EXPECT_FALSE(bare.rearWheel);
    bare.control.throttle = 1.0f;
    Run(2.0);
    EXPECT_GT(bare.speed(), 5.0f);
}

TEST_F(BikeWheels, RidingForwardsRollsEachWheelByTheDistanceOverItsRadius) {
    Ground();
    BikeController& bike = WheeledBike();
    Run(0.5);
    const glm::vec3 start = bike.visualPosition();
    bike.control.throttle = 1.0f;
    const glm::vec2 turned = Roll(4.0);
    const float distance = glm::length(bike.visualPosition() - start);
    ASSERT_GT(distance, 20.0f);
    EXPECT_NEAR(turned.x, distance / 0.34f, distance / 0.34f * 0.01f);
    EXPECT_NEAR(turned.y, distance / 0.33f, distance / 0.33f * 0.01f);

    // Backing up rolls them the other way.
    bike.Place(bike.transform().position(), bike.transform().forward());
    bike.control = {};
    bike.control.brake = 1.0f;
    Run(1.0);
    EXPECT_LT(Roll(2.0).y, -1.0f);

    // A wheel that is gone is left alone; the other keeps rolling.
    Object::Destroy(front);
    front = nullptr;
    bike.Place(bike.transform().position(), bike.transform().forward());
    bike.control = {};
    bike.control.throttle = 1.0f;
    EXPECT_GT(Roll(1.0).y, 5.0f);
}

TEST_F(BikeWheels, AStandstillOrAJumpLeavesTheWheelsStill) {
    Ground();
    BikeController& bike = WheeledBike();
    Run(0.5);
    const glm::vec2 settled = Roll(1.0);
    EXPECT_NEAR(settled.x, 0.0f, 0.02f);
    EXPECT_NEAR(settled.y, 0.0f, 0.02f);

    // Revving on the grid does not spin them either.
    bike.held = true;
    bike.control.throttle = 1.0f;
    EXPECT_NEAR(Roll(1.0).y, 0.0f, 0.02f);

    // A respawn 80 m up the road is a jump, not 80 m of rolling.
    bike.held = false;
    bike.control = {};
    const float before = SpinOf(*rear);
    bike.Place({0.0f, 0.0f, 80.0f}, {0.0f, 0.0f, 1.0f});
    engine.Step(kFrame);
    EXPECT_NEAR(Wrapped(SpinOf(*rear) - before), 0.0f, 0.02f);
}

TEST_F(BikeWheels, FullSteerTurnsTheFrontWheelAboutItsUpAxisMostWhenSlow) {
    Ground();
    BikeController& bike = WheeledBike();
    Run(0.5);
    bike.control.steer = 1.0f;
    Run(0.5);
    EXPECT_GT(bike.steerAngle(), 20.0f);
    EXPECT_NEAR(SteerOf(*front), bike.steerAngle(), 0.5f);
    EXPECT_NEAR(SteerOf(*rear), 0.0f, 0.01f);
    bike.control.steer = -1.0f;
    Run(0.5);
    EXPECT_NEAR(SteerOf(*front), bike.steerAngle(), 0.5f);
    EXPECT_LT(SteerOf(*front), -20.0f);

    // At speed the same full lock is only a nudge.
    bike.control.steer = 0.0f;
    bike.control.throttle = 1.0f;
    Run(8.0);
    bike.control.steer = 1.0f;
    Run(0.3);
    EXPECT_GT(SteerOf(*front), 0.0f);
    EXPECT_LT(SteerOf(*front), 5.0f);
    EXPECT_NEAR(SteerOf(*front), bike.steerAngle(), 0.5f);
}

}  // namespace ks::kit::test
