// The chase camera keeps a clear view of its rider (scenery pulls it in, a rival close behind makes
// it rise), widens a little near top speed, cuts to the road behind while look-back is held, and
// stays put to watch a bike whose race is over.
#include "kit/bike/ChaseCamera.h"

#include "BikeFixture.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "kit/input/TouchControls.h"

namespace ks::kit::test {
namespace {

// Stands in for the window's renderer: the camera keeps its view clear only while someone watches.
struct Viewer : EngineModule {
    bool presents() const override { return true; }
};

class Chase : public BikeWorld {
  protected:
    void SetUp() override {
        BikeWorld::SetUp();
        if (watched) engine.AddModule<Viewer>();
    }
    void TearDown() override { TouchControls::Current().Release(); }
    bool watched = true;

    ChaseCamera& Follow(BikeController& bike, bool withCamera = false) {
        GameObject& g = GameObject::Create("Main Camera");
        if (withCamera) g.AddComponent<Camera>();
        auto& chase = g.AddComponent<ChaseCamera>();
        chase.target = Ref<BikeController>(&bike);
        return chase;
    }
    static glm::vec3 At(const ChaseCamera& chase) { return chase.transform().position(); }
};

TEST_F(Chase, AWallInTheWayPullsTheViewInShortOfItButARiderDoesNot) {
    Ground();
    Block("Wall", {0.0f, 2.0f, -10.0f}, {20.0f, 4.0f, 0.5f});
    Bike({}, {20.0f, 0.0f, -10.0f});  // another rider, standing across the second line
    Run(0.1);
    struct Case {
        const char* what;
        glm::vec3 pivot, wanted;
        float expectedZ, tolerance;
    };
    const Case cases[] = {
        {"clear road", {0.0f, 1.7f, 0.0f}, {0.0f, 2.0f, -5.0f}, -5.0f, 0.01f},
        {"wall", {0.0f, 1.7f, -6.0f}, {0.0f, 2.0f, -12.0f}, -10.0f + 0.25f + 0.35f, 0.05f},
        // The camera rises over a rider instead.
        {"rider", {20.0f, 0.8f, -5.0f}, {20.0f, 0.8f, -15.0f}, -15.0f, 0.01f},
    };
    for (const Case& c : cases) {
        const glm::vec3 p = ChaseCamera::Unblocked(c.pivot, c.wanted, 0.35f);
        EXPECT_NEAR(p.z, c.expectedZ, c.tolerance) << c.what;
    }
}

TEST_F(Chase, TheCameraNeverStandsBehindAWallAtTheRidersBack) {
    Ground();
    BikeController& bike = Bike();
    Block("Wall", {0.0f, 2.0f, -3.0f}, {20.0f, 6.0f, 0.5f});
    ChaseCamera& chase = Follow(bike);
    Run(0.5);
    EXPECT_GT(At(chase).z, -3.0f + 0.25f);
    EXPECT_LT(At(chase).z, bike.transform().position().z);
}

TEST_F(Chase, ARivalRightBehindLiftsTheViewOverItSmoothlyAndItComesDownOnceItHasGone) {
    Ground();
    BikeController& bike = Bike();
    ChaseCamera& chase = Follow(bike);
    Run(0.5);
    const glm::vec3 clear = At(chase);
    // The rider's seat, seen from the camera: the first bike on the line should be the rider's own.
    const auto sightFirst = [&] {
        const glm::vec3 seat = bike.visualPosition() + glm::vec3(0.0f, 1.0f, 0.0f);
        const glm::vec3 from = At(chase);
        const auto hit = Physics::Raycast(Ray{from, glm::normalize(seat - from)}, glm::distance(seat, from),
                                          1 << BikeController::kLayer);
        return hit ? hit->collider->gameObject().GetComponentInParent<BikeController>() : nullptr;
    };
    // Tracks the camera's largest move in one frame while `seconds` pass.
    const auto largestStep = [&](double seconds) {
        float largest = 0.0f;
        for (double t = 0.0; t < seconds; t += kFrame) {
            const glm::vec3 before = At(chase);
            engine.Step(kFrame);
            largest = std::max(largest, glm::distance(At(chase), before));
        }
        return largest;
    };

    // A rival arrives on the player's tail, a hand's width between the wheels.
    BikeController& rival = Bike({}, {0.0f, 0.0f, 40.0f});
    Run(0.1);
    ASSERT_EQ(sightFirst(), &bike);
    rival.Place({0.0f, 0.0f, -2.5f}, {0.0f, 0.0f, 1.0f});
    ASSERT_NE(sightFirst(), &bike) << "the rival stands between the camera and the rider";
    EXPECT_LT(largestStep(1.5), 0.12f) << "the camera eases up, it does not jump";
    EXPECT_GT(chase.rise(), 0.5f);
    EXPECT_LE(chase.rise(), chase.riseLimit);
    EXPECT_NEAR(At(chase).z, clear.z, 0.05f) << "risen, not pulled in to the rider's back";
    EXPECT_EQ(sightFirst(), &bike);
    const glm::vec3 toSeat = glm::normalize(bike.visualPosition() + glm::vec3(0.0f, 1.0f, 0.0f) - At(chase));
    EXPECT_GT(glm::dot(chase.transform().forward(), toSeat), std::cos(glm::radians(20.0f)))
        << "the rider stays well inside the view";

    rival.Place({0.0f, 0.0f, 40.0f}, {0.0f, 0.0f, 1.0f});
    EXPECT_LT(largestStep(3.0), 0.12f) << "and eases down again";
    EXPECT_NEAR(chase.rise(), 0.0f, 0.01f);
    EXPECT_NEAR(At(chase).y, clear.y, 0.02f);
}

TEST_F(Chase, OnlyARivalBetweenTheCameraAndTheRiderLiftsIt) {
    Ground();
    BikeController& bike = Bike();
    BikeController& rival = Bike({}, {0.0f, 0.0f, 40.0f});
    ChaseCamera& chase = Follow(bike);
    struct Case {
        const char* where;
        glm::vec3 at;
        bool lifts;
    };
    for (const Case& c :
         {Case{"right behind", {0.0f, 0.0f, -2.5f}, true},
          Case{"behind, a little to the side", {0.7f, 0.0f, -3.0f}, true},
          Case{"alongside", {1.4f, 0.0f, 0.0f}, false}, Case{"behind the camera", {0.0f, 0.0f, -9.0f}, false},
          Case{"ahead", {0.0f, 0.0f, 4.0f}, false}}) {
        SCOPED_TRACE(c.where);
        rival.Place(c.at, {0.0f, 0.0f, 1.0f});
        chase.Snap();
        EXPECT_EQ(chase.rise() > 0.3f, c.lifts) << chase.rise();
    }
}

// The camera casts its sight lines only near a rival, so every part of a bike a line can strike must
// lie within the reach the bike declares, and a bike that declares none is always looked for.
TEST_F(Chase, EveryPartOfABikeASightLineCanStrikeIsWithinItsReach) {
    Ground();
    BikeController& bike = Bike();
    Run(0.1);
    const glm::vec3 root = bike.transform().position();
    int hits = 0;
    for (int yaw = 0; yaw < 360; yaw += 15)
        for (int pitch = -60; pitch <= 60; pitch += 15)
            for (const float height : {0.2f, 0.6f, 1.0f, 1.5f}) {
                const float y = glm::radians(float(yaw)), p = glm::radians(float(pitch));
                const glm::vec3 dir{std::cos(p) * std::sin(y), std::sin(p), std::cos(p) * std::cos(y)};
                const glm::vec3 aim = root + glm::vec3(0.0f, height, 0.0f);
                const auto hit =
                    Physics::Raycast(Ray{aim - dir * 10.0f, dir}, 10.0f, 1 << BikeController::kLayer);
                if (!hit) continue;
                ++hits;
                EXPECT_LE(glm::distance(hit->point, root), bike.colliderReach) << yaw << " " << pitch;
            }
    EXPECT_GT(hits, 100);

    // A rival put together by hand, not by MakeRideable: one box on the bikes' layer, right behind.
    BikeController& rider = Bike({}, {30.0f, 0.0f, 0.0f});
    ChaseCamera& chase = Follow(rider);
    GameObject& rival = GameObject::Create("Hand-made rival");
    rival.SetLayer(BikeController::kLayer);
    rival.transform().SetPosition({30.0f, 0.0f, -2.5f});
    GameObject& body = rival.AddChild("Body");
    body.SetLayer(BikeController::kLayer);
    body.AddComponent<BoxCollider>(glm::vec3(0.6f, 3.0f, 1.0f)).SetCenter({0.0f, 1.5f, 0.0f});
    rival.AddComponent<BikeController>();
    Run(0.1);
    chase.Snap();
    EXPECT_GT(chase.rise(), 0.3f);
}

TEST_F(Chase, TheViewWidensALittleNearTopSpeedButNotLookingBack) {
    Ground();
    BikeController& bike = Bike();
    ChaseCamera& chase = Follow(bike, true);
    Camera& camera = *chase.gameObject().GetComponent<Camera>();
    Run(0.2);
    const float atRest = camera.fieldOfView;
    EXPECT_NEAR(atRest, chase.baseFieldOfView, 0.01f);
    bike.control.throttle = 1.0f;
    RunUntil([&] { return bike.speed() > 0.97f * bike.topSpeed(); }, 40.0);
    ASSERT_GT(bike.speed(), 0.97f * bike.topSpeed());
    Run(1.0);
    EXPECT_GT(camera.fieldOfView, atRest + 0.5f * chase.extraFieldOfView);
    EXPECT_LE(camera.fieldOfView, chase.baseFieldOfView + chase.extraFieldOfView + 1e-3f);
    EXPECT_LE(chase.extraFieldOfView, 8.0f) << "a slight widening, not a fish-eye";
    TouchControls::Current().lookBack = true;
    Run(kFrame * 2);
    EXPECT_NEAR(camera.fieldOfView, chase.baseFieldOfView, 0.01f);
}

TEST_F(Chase, LookBackShowsTheRoadBehindWhileHeld) {
    Ground();
    BikeController& bike = Bike();
    ChaseCamera& chase = Follow(bike);
    Run(0.2);
    EXPECT_LT(At(chase).z, -3.0f);
    TouchControls::Current().lookBack = true;
    Run(kFrame * 2);
    EXPECT_TRUE(chase.lookingBack());
    EXPECT_GT(At(chase).z, 3.0f);  // in front of the bike, facing back along the road
    EXPECT_LT(chase.transform().forward().z, 0.0f);
    TouchControls::Current().lookBack = false;
    Run(kFrame * 2);
    EXPECT_LT(At(chase).z, -3.0f);
    EXPECT_EQ(KeyBindings::Defaults().keys(RaceAction::LookBack)[0], KeyCode::C);
}

TEST_F(Chase, ASettledCameraWatchesTheBikeRideOnAndMovesUpOnlyWhenItIsFarOff) {
    Ground();
    BikeController& bike = Bike();
    ChaseCamera& chase = Follow(bike);
    Run(0.2);
    chase.Settle();
    const glm::vec3 settledAt = At(chase);
    bike.control.throttle = 1.0f;
    RunUntil([&] { return bike.transform().position().z > 15.0f; }, 10.0);
    ASSERT_GT(bike.transform().position().z, 15.0f);
    EXPECT_LT(glm::distance(At(chase), settledAt), 1.0f);
    const glm::vec3 toBike = glm::normalize(bike.visualPosition() - At(chase));
    EXPECT_GT(glm::dot(chase.transform().forward(), toBike), 0.95f);  // still watching it
    RunUntil([&] { return bike.transform().position().z > 60.0f; }, 20.0);
    ASSERT_GT(bike.transform().position().z, 60.0f);
    Run(2.0);
    EXPECT_LT(glm::distance(At(chase), bike.visualPosition()), chase.settleRange + 15.0f);
}

// Headless nobody sees the view: the camera still follows its rider, but casts no rays to keep
// clear of the wall at the rider's back.
class UnwatchedChase : public Chase {
  protected:
    void SetUp() override {
        watched = false;
        Chase::SetUp();
    }
};

TEST_F(UnwatchedChase, FollowsTheRiderWithoutKeepingClearOfTheScenery) {
    Ground();
    BikeController& bike = Bike();
    Block("Wall", {0.0f, 2.0f, -3.0f}, {20.0f, 6.0f, 0.5f});
    ChaseCamera& chase = Follow(bike);
    Run(0.5);
    EXPECT_LT(At(chase).z, -3.0f) << "where it wants to be, behind the wall";
    EXPECT_NEAR(At(chase).x, bike.transform().position().x, 0.5f);
}

}  // namespace
}  // namespace ks::kit::test
