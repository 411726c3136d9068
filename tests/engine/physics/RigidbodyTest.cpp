// Bodies on the fixed step: time scales, resting on terrain, forces, locks, teleports, and the
// world emptied when a scene goes.
#include "PhysicsFixture.h"
#include "engine/physics/HeightFieldCollider.h"
#include "engine/physics/Physics.h"

namespace ks::test {
namespace {

using RigidbodyTest = PhysicsFixture;

// Each case launches a ball at 1 m/s with no gravity and no angular drag, so distance in metres
// equals simulated seconds. At scale 0.01, 4 s of frames are 0.04 s of simulation and the ball may
// move only 0.04 m; at 0 it must not move.
TEST_F(RigidbodyTest, MovesOnScaledTimeOnly) {
    struct Case {
        float timeScale;
        float expected;  // metres after 4 s of frames at 1 m/s
    };
    for (Case c : {Case{1.0f, 4.0f}, Case{0.01f, 0.04f}, Case{0.0f, 0.0f}}) {
        Physics::SetGravity({0.0f, 0.0f, 0.0f});
        GameObject& ball = DynamicBall("Ball", {0.0f, 0.0f, 0.0f});
        Rigidbody& rb = *ball.GetComponent<Rigidbody>();
        rb.SetAngularDrag(0.0f);
        rb.SetVelocity({1.0f, 0.0f, 0.0f});
        // The scale is global, so it goes back to 1 straight after the run, before the next case
        // or test steps the engine.
        Time::timeScale = c.timeScale;
        engine.RunFor(4.0);
        Time::timeScale = 1.0f;
        EXPECT_NEAR(ball.transform().position().x, c.expected, 1e-3f) << "time scale " << c.timeScale;
        Object::Destroy(ball);
        // A frame of zero length runs between destroying this ball and creating the next at the
        // same spot; no simulated time passes in it.
        engine.Step(0.0);
    }
}

TEST_F(RigidbodyTest, SettlesOnAHeightFieldAtItsSurface) {
    // Flat at 3 m with one 9 m peak near a far corner: Bullet centres the grid on 6 m, so a missing
    // offset would leave the ball 3 m off.
    const int n = 16;
    std::vector<float> heights(n * n, 3.0f);
    // Sample 14 on both axes, 2 m apart from a corner at -10, puts the peak at x = z = -10 + 28 =
    // 18, which is where the ray below is aimed.
    heights[14 * n + 14] = 9.0f;
    GameObject& ground = GameObject::Create("Ground");
    ground.transform().SetPosition({-10.0f, 1.0f, -10.0f});
    // The object's position is the corner of the grid, not its middle: 15 gaps of 2 m carry it
    // from -10 to 20 on x and z, and its y of 1 is added to every height.
    ground.AddComponent<HeightFieldCollider>(n, n, heights, glm::vec2(2.0f, 2.0f));
    GameObject& ball = DynamicBall("Ball", {-4.0f, 8.0f, -4.0f}, 200.0f);
    Steps(200);
    // Object height 1, flat ground 3 and 0.5 from the ball's centre to its underside make 4.5. The
    // x check below shows that level ground didn't make it roll.
    EXPECT_NEAR(ball.transform().position().y, 1.0f + 3.0f + 0.5f, 0.03f);
    EXPECT_NEAR(ball.transform().position().x, -4.0f, 0.05f);

    auto hit = Physics::Raycast({{18.0f, 50.0f, 18.0f}, {0.0f, -1.0f, 0.0f}});  // over the peak
    // Stops the test here on a miss, since the next line reads through the hit.
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, 1.0f + 9.0f, 1e-2f);
}

TEST_F(RigidbodyTest, RestsOnABoxAndIsPlacedAgainWhenMovedByHand) {
    // Centred at -0.5 and 1 m thick, the floor has its top at y = 0, so the 1 m high crate comes
    // to rest with its centre at 0.5.
    StaticBox("Floor", {0.0f, -0.5f, 0.0f}, {20.0f, 1.0f, 20.0f});
    GameObject& crate = GameObject::Create("Crate");
    crate.transform().SetPosition({0.0f, 3.0f, 0.0f});
    Rigidbody& rb = crate.AddComponent<Rigidbody>();
    rb.SetMass(200.0f);
    crate.AddComponent<BoxCollider>(glm::vec3(1.0f, 1.0f, 2.0f));
    Steps(150);
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.03f);
    // The crate has to be asleep here, or the move below wouldn't show that setting the transform
    // wakes a sleeping body.
    EXPECT_TRUE(rb.IsSleeping());

    crate.transform().SetPosition({5.0f, 4.0f, 0.0f});  // a race reset puts the bike back on the start
    // Two steps are enough to take up the new position but too few to fall far, so y must still be
    // above 3.5. The floor reaches x = 10, so the crate lands on it again.
    Steps(2);
    EXPECT_NEAR(crate.transform().position().x, 5.0f, 1e-3f);
    EXPECT_GT(crate.transform().position().y, 3.5f);
    EXPECT_FALSE(rb.IsSleeping());
    Steps(150);
    EXPECT_NEAR(crate.transform().position().y, 0.5f, 0.03f);
}

TEST_F(RigidbodyTest, ForceModesChangeVelocityByMassOrNot) {
    Physics::SetGravity({0.0f, 0.0f, 0.0f});
    struct Case {
        ForceMode mode;
        glm::vec3 push;
        float expectedSpeed;  // after one step, 200 kg
    };
    const float dt = Time::fixedDeltaTime;
    // Force and Impulse are divided by the 200 kg: 2000 / 200 = 10 m/s² over one step, and 200 /
    // 200 = 1 m/s at once. Acceleration and VelocityChange ignore mass, so 10 and 1 go in as they
    // are.
    for (Case c : {Case{ForceMode::Force, {2000.0f, 0, 0}, 2000.0f / 200.0f * dt},
                   Case{ForceMode::Acceleration, {10.0f, 0, 0}, 10.0f * dt},
                   Case{ForceMode::Impulse, {200.0f, 0, 0}, 1.0f},
                   Case{ForceMode::VelocityChange, {1.0f, 0, 0}, 1.0f}}) {
        GameObject& ball = DynamicBall("Ball", {0.0f, 0.0f, 0.0f}, 200.0f);
        Rigidbody& rb = *ball.GetComponent<Rigidbody>();
        // The ball takes one step before the push and one after it, so the speed read is the gain
        // of a single step.
        Steps(1);
        rb.AddForce(c.push, c.mode);
        Steps(1);
        EXPECT_NEAR(rb.velocity().x, c.expectedSpeed, 1e-4f) << static_cast<int>(c.mode);
        Object::Destroy(ball);
        engine.Step(0.0);
    }
}

TEST_F(RigidbodyTest, FrozenRotationIgnoresTorqueAndKinematicIgnoresForces) {
    Physics::SetGravity({0.0f, 0.0f, 0.0f});
    GameObject& bike = DynamicBall("Bike", {0.0f, 0.0f, 0.0f}, 200.0f);
    Rigidbody& rb = *bike.GetComponent<Rigidbody>();
    rb.SetConstraints(kFreezeRotationX | kFreezeRotationZ);
    // The torque is equal on all three axes, so a spin about y alone can only come from the
    // constraints.
    rb.AddTorque({500.0f, 500.0f, 500.0f}, ForceMode::Impulse);
    Steps(10);
    glm::vec3 w = rb.angularVelocity();
    EXPECT_FLOAT_EQ(w.x, 0.0f);
    EXPECT_FLOAT_EQ(w.z, 0.0f);
    EXPECT_GT(w.y, 0.1f);  // yaw is free

    rb.SetKinematic(true);
    const glm::vec3 before = bike.transform().position();
    rb.AddForce({1000.0f, 0.0f, 0.0f}, ForceMode::Impulse);
    Steps(5);
    // Compared exactly, without a tolerance: an impulse must not move a kinematic body at all.
    EXPECT_EQ(bike.transform().position(), before);
}

TEST_F(RigidbodyTest, AKinematicPropPushesADynamicBody) {
    // A pendulum prop swept on the physics step knocks a crate aside.
    Physics::SetGravity({0.0f, 0.0f, 0.0f});
    GameObject& crate = DynamicBall("Crate", {0.0f, 0.0f, 0.0f}, 10.0f);
    GameObject& prop = KinematicBall("Prop", "Untagged", {-3.0f, 0.0f, 0.0f});
    // The prop goes 0.1 m per step from x = -3 to 0.9, passing through the crate's starting point
    // at 0.
    for (int i = 0; i < 40; ++i) {
        prop.transform().SetPosition({-3.0f + 0.1f * i, 0.0f, 0.0f});
        Steps(1);
    }
    EXPECT_GT(crate.transform().position().x, 0.5f);
    // Speed is checked as well as distance, because a crate merely pushed out of an overlap could
    // shift without gaining any velocity.
    EXPECT_GT(crate.GetComponent<Rigidbody>()->velocity().x, 1.0f);
}

TEST_F(RigidbodyTest, UnloadingASceneTakesItsBodiesOut) {
    engine.RegisterScene("Race", [](Scene& s) {
        GameObject& ground = s.CreateObject("Ground");
        ground.AddComponent<BoxCollider>(glm::vec3(50.0f, 1.0f, 50.0f));
        GameObject& bike = s.CreateObject("Bike");
        bike.transform().SetPosition({0.0f, 2.0f, 0.0f});
        bike.AddComponent<Rigidbody>();
        bike.AddComponent<SphereCollider>();
    });
    engine.RegisterScene("Menu", [](Scene&) {});
    // At x = 100 this ball is well clear of the Race ground, which ends at x = 25, so nothing
    // stops its fall.
    GameObject& kept = DynamicBall("Kept", {100.0f, 0.0f, 0.0f});
    // Must come before the first load, so that the ball outlives both scene changes. The count is
    // then ground, bike and ball in Race, and the ball alone in Menu.
    GameObject::DontDestroyOnLoad(kept);
    engine.LoadScene("Race");
    Steps(2);
    EXPECT_EQ(world.objectCount(), 3);
    engine.LoadScene("Menu");
    Steps(2);
    EXPECT_EQ(world.objectCount(), 1);
    EXPECT_LT(kept.transform().position().y, 0.0f);  // the survivor still falls
}

}  // namespace
}  // namespace ks::test
