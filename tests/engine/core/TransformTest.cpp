// World and local transforms through a hierarchy, and the Euler helpers.
#include "engine/core/Engine.h"

#include <glm/gtc/epsilon.hpp>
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
