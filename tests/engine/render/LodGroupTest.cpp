// Levels of detail: the camera's distance picks the level, a band round each limit keeps it from
// flickering, and a far copy keeps the model's shape and colours with far fewer triangles.
#include "engine/render/LodGroup.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace ks {
namespace {

TEST(LodPick, DistanceChoosesTheLevelWithABandRoundEachLimit) {
    const std::vector<float> limits{20.0f, 50.0f};
    struct Case {
        int current;
        float distance;
        int expected;
    } cases[] = {
        {0, 5.0f, 0},  {0, 21.0f, 0}, {0, 22.5f, 1}, {1, 19.0f, 1}, {1, 17.5f, 0},
        {0, 80.0f, 2}, {2, 3.0f, 0},  {2, 46.0f, 2}, {2, 44.0f, 1}, {7, 80.0f, 2},  // out of range clamps
        {-3, 5.0f, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LodGroup::PickLevel(c.current, c.distance, limits, 0.1f), c.expected)
            << "from " << c.current << " at " << c.distance;
    EXPECT_EQ(LodGroup::PickLevel(0, 1000.0f, {}, 0.1f), 0);  // one level only
}

class LodGroupTest : public ::testing::Test {
  protected:
    void SetUp() override { Log::Init({.console = false}); }
    Engine engine;
};

TEST_F(LodGroupTest, TheMainCameraSwapsEveryRendererAndComesBackWithoutFlicker) {
    auto nearMesh = Mesh::Sphere(1.0f, 24, 16), farMesh = Mesh::Sphere(1.0f, 6, 4);
    GameObject& model = GameObject::Create("Model");
    auto& part = model.AddChild("Part").AddComponent<MeshRenderer>(nearMesh, Material::Create());
    auto& still = model.AddChild("Still").AddComponent<MeshRenderer>(nearMesh, Material::Create());
    auto& lod = model.AddComponent<LodGroup>();
    lod.distances = {30.0f};
    lod.Add(part, {nearMesh, farMesh});
    lod.Add(still, {nearMesh});  // no far mesh: keeps its own

    GameObject& eye = GameObject::Create("Eye");
    eye.SetTag("MainCamera");
    eye.AddComponent<Camera>();
    auto at = [&](float z) {
        eye.transform().SetLocalPosition({0, 0, z});
        engine.Step(1.0 / 60.0);
    };
    at(10.0f);
    EXPECT_EQ(part.mesh, nearMesh);
    at(40.0f);
    EXPECT_EQ(lod.level(), 1);
    EXPECT_EQ(part.mesh, farMesh);
    EXPECT_EQ(still.mesh, nearMesh);
    at(29.0f);  // inside the band: stays far
    EXPECT_EQ(part.mesh, farMesh);
    at(20.0f);
    EXPECT_EQ(part.mesh, nearMesh);

    // A narrow view makes the model look bigger, so the far level waits.
    eye.GetComponent<Camera>()->fieldOfView = 20.0f;
    at(60.0f);
    EXPECT_EQ(part.mesh, nearMesh);

    // A part destroyed under it is left alone, the rest still switch.
    Object::Destroy(part.gameObject());
    engine.Step(1.0 / 60.0);
    eye.GetComponent<Camera>()->fieldOfView = 60.0f;
    at(60.0f);
    EXPECT_EQ(lod.level(), 1);
}

// A mesh replaced from outside (a rider dressed in other colours) becomes the new full level and
// its far copy is made from it: the group never brings the old mesh back.
TEST_F(LodGroupTest, AMeshReplacedFromOutsideIsTheOneItsFarLevelsComeFrom) {
    auto oldMesh = Mesh::Sphere(1.0f, 24, 16);
    GameObject& model = GameObject::Create("Model");
    auto& part = model.AddChild("Part").AddComponent<MeshRenderer>(oldMesh, Material::Create());
    auto& lod = model.AddComponent<LodGroup>();
    lod.distances = {30.0f};
    lod.cells = {0.2f};
    lod.Add(part, {oldMesh, SimplifiedMesh(*oldMesh, 0.2f)});
    GameObject& eye = GameObject::Create("Eye");
    eye.SetTag("MainCamera");
    eye.AddComponent<Camera>();
    eye.transform().SetLocalPosition({0, 0, 10.0f});
    engine.Step(1.0 / 60.0);

    auto dressed = Mesh::Sphere(1.0f, 24, 16, glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
    part.mesh = dressed;
    eye.transform().SetLocalPosition({0, 0, 40.0f});
    engine.Step(1.0 / 60.0);
    ASSERT_EQ(lod.level(), 1);
    ASSERT_TRUE(part.mesh);
    EXPECT_NE(part.mesh, oldMesh);
    ASSERT_FALSE(part.mesh->colors.empty());
    EXPECT_FLOAT_EQ(part.mesh->colors.front().g, 0.0f);  // the far copy wears the new colour
    eye.transform().SetLocalPosition({0, 0, 10.0f});
    engine.Step(1.0 / 60.0);
    EXPECT_EQ(part.mesh, dressed);
}

TEST(SimplifiedMesh, KeepsTheShapeAndColoursWithAFractionOfTheTriangles) {
    auto ball = Mesh::Sphere(1.0f, 48, 32, {0.8f, 0.1f, 0.1f, 1.0f});
    const auto far = SimplifiedMesh(*ball, 0.4f);
    ASSERT_TRUE(far->IsValid());
    EXPECT_LT(far->indices.size() * 4, ball->indices.size());
    EXPECT_GT(far->indices.size(), 30u);  // still a ball, not a speck
    const Bounds a = ball->bounds(), b = far->bounds();
    EXPECT_LT(glm::length(a.min - b.min) + glm::length(a.max - b.max), 0.5f);
    for (const glm::vec4& c : far->colors) EXPECT_NEAR(c.r, 0.8f, 1e-4f);
    for (const glm::vec3& n : far->normals) EXPECT_NEAR(glm::length(n), 1.0f, 1e-3f);

    // A box's corners are shared by faces that point different ways: they stay apart, so the box
    // keeps its flat faces instead of shading like a ball.
    auto box = Mesh::Box({1, 1, 1});
    const auto hard = SimplifiedMesh(*box, 0.3f);
    EXPECT_EQ(hard->indices.size(), box->indices.size());
    for (const glm::vec3& n : hard->normals)
        EXPECT_NEAR(std::max({std::abs(n.x), std::abs(n.y), std::abs(n.z)}), 1.0f, 1e-4f);

    Mesh empty;
    EXPECT_TRUE(SimplifiedMesh(empty, 0.1f)->indices.empty());
}

}  // namespace
}  // namespace ks
