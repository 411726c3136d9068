// The chase camera keeps a clear view of its rider (scenery and other riders pull it in), cuts to
// the road behind while look-back is held, and stays put to watch a bike whose race is over.
#include "kit/bike/ChaseCamera.h"

#include "BikeFixture.h"
#include "kit/input/TouchControls.h"

namespace ks::kit::test {
namespace {

class Chase : public BikeWorld {
  protected:
    void TearDown() override { TouchControls::Current().Release(); }

    ChaseCamera& Follow(BikeController& bike) {
        auto& chase = GameObject::Create("Main Camera").AddComponent<ChaseCamera>();
        chase.target = Ref<BikeController>(&bike);
        return chase;
    }
    static glm::vec3 At(const ChaseCamera& chase) { return chase.transform().position(); }
};

TEST_F(Chase, AWallOrARiderInTheWayPullsTheViewInShortOfIt) {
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
        // Short of the rider's body, whose front is a little ahead of the bike's root.
        {"rider", {20.0f, 0.8f, -5.0f}, {20.0f, 0.8f, -15.0f}, -10.0f + 0.18f + 0.35f, 0.1f},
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

}  // namespace
}  // namespace ks::kit::test
