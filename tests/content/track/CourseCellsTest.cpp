// The course drawn from cells: meshes that look alike and lie in one cell become one renderer,
// every triangle still drawn exactly where it was and facing the same way, even from a mirrored
// or turned object, and what is blended is left as it is.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "content/track/Course.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/MeshRenderer.h"

using namespace ks;

namespace {

std::shared_ptr<Material> Paint(float specular, bool transparent = false) {
    auto m = Material::Create();
    m->specular = specular;
    m->transparent = transparent;
    return m;
}

// Each triangle's corners in world space, rounded so that the same triangle reached through other
// matrices compares equal.
std::vector<std::array<long, 3>> WorldTriangles(const std::vector<MeshRenderer*>& renderers) {
    std::vector<std::array<long, 3>> out;
    for (MeshRenderer* r : renderers) {
        const glm::mat4 m = r->transform().localToWorldMatrix();
        const Mesh& mesh = *r->mesh;
        for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
            glm::vec3 p[3];
            for (int k = 0; k < 3; ++k)
                p[k] = glm::vec3(m * glm::vec4(mesh.vertices[mesh.indices[t + k]], 1.0f));
            for (const glm::vec3& c : p)
                out.push_back({std::lround(c.x * 1e3f), std::lround(c.y * 1e3f), std::lround(c.z * 1e3f)});
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<MeshRenderer*> Drawn(GameObject& root) {
    std::vector<MeshRenderer*> out;
    for (MeshRenderer* r : root.GetComponentsInChildren<MeshRenderer>(true))
        if (r->enabled() && r->mesh) out.push_back(r);
    return out;
}

}  // namespace

TEST(CourseCellsTest, AlikeNeighboursShareADrawAndEveryTriangleStaysPut) {
    Log::Init({.console = false});
    Engine engine;
    GameObject& root = GameObject::Create("Course");
    root.transform().SetPosition({5, 1, -3});
    const auto box = Mesh::Box(glm::vec3(1.0f));
    auto add = [&](const char* name, glm::vec3 at, std::shared_ptr<Material> m) -> GameObject& {
        GameObject& o = root.AddChild(name);
        o.transform().SetLocalPosition(at);
        o.AddComponent<MeshRenderer>(box, std::move(m));
        return o;
    };
    add("Trunks", {2, 0, 2}, Paint(0.05f));
    add("Crowns", {20, 3, 30}, Paint(0.05f));  // the same look in the same cell: one draw with the trunks
    GameObject& far = add("Bushes", {400, 0, 10}, Paint(0.05f));  // the same look, another cell
    far.transform().SetLocalEulerAngles({0, 30, 0});
    far.transform().SetLocalScale({-1, 2, 1});  // mirrored: the winding must be turned back
    add("Bales", {4, 0, 4}, Paint(0.1f));       // another look
    GameObject& glass = add("Glass", {6, 0, 6}, Paint(0.05f, true));

    const auto before = WorldTriangles(Drawn(root));
    content::CutIntoCells(root);
    const auto after = Drawn(root);

    EXPECT_EQ(WorldTriangles(after), before);
    std::vector<std::string> names;
    for (MeshRenderer* r : after) names.push_back(r->gameObject().name());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"BalesCell0", "Glass", "TrunksCell0", "TrunksCell1"}));
    // Each cell knows what it was cut from, part by part, for counting what a frame draws.
    using Parts = std::vector<std::pair<std::string, std::size_t>>;
    auto parts = [&](const char* cell) {
        return root.FindChild("Cells")->FindChild(cell)->GetComponent<content::CellContents>()->parts;
    };
    EXPECT_EQ(parts("TrunksCell0"), (Parts{{"Trunks", 12}, {"Crowns", 12}}));
    EXPECT_EQ(parts("TrunksCell1"), (Parts{{"Bushes", 12}}));
    EXPECT_EQ(glass.GetComponent<MeshRenderer>()->mesh, box);
    EXPECT_FALSE(root.FindChild("Trunks")->GetComponent<MeshRenderer>()->enabled());
    // Every triangle winds the way its normals face, the mirrored object's too, so back faces are
    // the ones culled.
    for (MeshRenderer* r : after) {
        const Mesh& m = *r->mesh;
        for (std::size_t t = 0; t + 2 < m.indices.size(); t += 3) {
            const glm::vec3 a = m.vertices[m.indices[t]], b = m.vertices[m.indices[t + 1]],
                            c = m.vertices[m.indices[t + 2]];
            EXPECT_GT(glm::dot(glm::cross(b - a, c - a), m.normals[m.indices[t]]), 0.0f)
                << r->gameObject().name();
        }
    }
}

// Scenery is cut finer than the ground, whose cells carry the far hills out to the fog: a look
// spread over one ground cell comes apart in four, the ground beside it stays one piece, and no
// triangle of either is lost or doubled on the way.
TEST(CourseCellsTest, SceneryIsCutFinerThanTheGround) {
    Log::Init({.console = false});
    Engine engine;
    GameObject& root = GameObject::Create("Course");
    GameObject& ground = root.AddChild("Ground");
    ground.transform().SetLocalPosition({60, 0, 60});
    ground.AddComponent<MeshRenderer>(Mesh::Plane({118, 118}, 8), Paint(0.0f));
    const auto box = Mesh::Box(glm::vec3(1.0f));
    for (float x : {10.0f, 110.0f})
        for (float z : {10.0f, 110.0f}) {
            GameObject& tree = root.AddChild("Trunks");
            tree.transform().SetLocalPosition({x, 0, z});
            tree.AddComponent<MeshRenderer>(box, Paint(0.05f));
        }

    const auto before = WorldTriangles(Drawn(root));
    content::CutIntoCells(root, &ground);
    const auto after = Drawn(root);

    EXPECT_EQ(WorldTriangles(after), before);
    std::vector<std::string> names;
    for (MeshRenderer* r : after) names.push_back(r->gameObject().name());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"GroundCell0", "TrunksCell0", "TrunksCell1", "TrunksCell2",
                                               "TrunksCell3"}));
}
