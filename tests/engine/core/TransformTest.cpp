// World and local transforms through a hierarchy, and the Euler helpers.
#include "engine/core/Engine.h"

#include <glm/gtc/epsilon.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <gtest/gtest.h>

namespace ks::test {
namespace {

void ExpectNear(const glm::vec3& a, const glm::vec3& b) {
    EXPECT_TRUE(glm::all(glm::epsilonEqual(a, b, 1e-4f))) << a.x << "," << a.y << "," << a.z;
}

TEST(TransformTest, ChildrenFollowTheirParentAndReparentingKeepsTheWorldPose) {
    Engine engine;
    GameObject& parent = GameObject::Create("Parent");
    parent.transform().SetLocalPosition({10, 0, 0});
    parent.transform().SetLocalEulerAngles({0, 90, 0});
    parent.transform().SetLocalScale({2, 2, 2});
    GameObject& child = parent.AddChild("Child");
    child.transform().SetLocalPosition({0, 0, 1});
    // +Z turned 90 degrees about Y points along +X, scaled by 2.
    ExpectNear(child.transform().position(), {12, 0, 0});
    ExpectNear(child.transform().forward(), {1, 0, 0});

    child.SetParent(nullptr);
    ExpectNear(child.transform().position(), {12, 0, 0});
    ExpectNear(child.transform().forward(), {1, 0, 0});
    EXPECT_EQ(parent.childCount(), 0u);
}

// The world matrix built from scratch, up the whole parent chain, with nothing kept.
glm::mat4 Fresh(const Transform& t) {
    glm::mat4 local = glm::translate(glm::mat4(1.0f), t.localPosition()) * glm::mat4_cast(t.localRotation()) *
                      glm::scale(glm::mat4(1.0f), t.localScale());
    return t.parent() ? Fresh(*t.parent()) * local : local;
}

// World poses are kept until something above moves; a move stops going down at a Transform that
// is stale already, so every order of moves and reads must still come out as if built afresh.
TEST(TransformTest, AKeptWorldPoseFollowsEveryMoveAboveItAndOnlyThose) {
    Engine engine;
    GameObject& top = GameObject::Create("Top");
    GameObject& mid = top.AddChild("Mid");
    GameObject& leaf = mid.AddChild("Leaf");
    GameObject& other = GameObject::Create("Other");
    mid.transform().SetLocalPosition({0, 0, 2});
    leaf.transform().SetLocalPosition({0, 1, 1});
    Transform& t = leaf.transform();
    auto expectFresh = [&](const char* what) {
        SCOPED_TRACE(what);
        ExpectNear(t.position(), glm::vec3(Fresh(t)[3]));
        ExpectNear(t.forward(), glm::normalize(glm::vec3(Fresh(t)[2])));
    };
    expectFresh("first read");
    std::uint64_t seen = t.version();

    other.transform().SetPosition({50, 0, 0});
    mid.AddChild("Sibling").transform().SetLocalPosition({9, 9, 9});
    EXPECT_EQ(t.version(), seen) << "nothing above it moved";

    // Moved twice above before a read: the second move stops at the stale middle.
    top.transform().SetPosition({10, 0, 0});
    mid.transform().SetLocalEulerAngles({0, 90, 0});
    expectFresh("two moves above");
    EXPECT_NE(t.version(), seen);
    seen = t.version();

    // Only the rotation read back, then a move above: the kept matrix must not survive it.
    top.transform().SetLocalScale(glm::vec3(2.0f));
    (void)t.rotation();
    top.transform().SetLocalEulerAngles({0, 0, 30});
    expectFresh("rotation read between moves");
    EXPECT_NE(t.version(), seen);

    leaf.SetParent(&other, false);
    seen = t.version();
    expectFresh("re-parented");
    other.transform().SetPosition({-5, 3, 0});
    expectFresh("new parent moved");
    EXPECT_NE(t.version(), seen);
    seen = t.version();
    top.transform().SetPosition({0, 0, 0});
    EXPECT_EQ(t.version(), seen) << "the old parent no longer moves it";
}

TEST(TransformTest, EulerAnglesRoundTripAndLookAtFacesTheTarget) {
    for (glm::vec3 e : {glm::vec3{10, 20, 30}, glm::vec3{0, 270, 0}, glm::vec3{350, 5, 180}})
        ExpectNear(Transform::ToEuler(Transform::FromEuler(e)), e);
    Engine engine;
    GameObject& cam = GameObject::Create("Camera");
    cam.transform().SetPosition({0, 5, -10});
    cam.transform().LookAt({0, 0, 0});
    ExpectNear(cam.transform().forward(), glm::normalize(glm::vec3{0, -5, 10}));
}

}  // namespace
}  // namespace ks::test
