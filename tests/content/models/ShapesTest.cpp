// Faces inside a closed part are left out of a model: only those, however coarse the part's facets.
#include "content/models/Shapes.h"

#include <gtest/gtest.h>

#include <glm/gtc/matrix_transform.hpp>

namespace ks::content::shapes {
namespace {

// Every unit primitive, turned, stretched and mirrored: no point of its own surface (a corner or
// the middle of a face) counts as inside it, while its centre and points just short of each corner
// along the way in do.
TEST(Solid, ContainsItsInsideButNoPointOfItsSurface) {
    const glm::mat4 placed = glm::translate(glm::mat4(1.0f), {0.3f, 0.8f, -0.2f}) *
                             glm::rotate(glm::mat4(1.0f), 0.7f, glm::normalize(glm::vec3(1, 2, 3))) *
                             glm::scale(glm::mat4(1.0f), {-0.12f, 0.4f, 0.05f});
    for (const Mesh* unit :
         {&UnitBox(), &UnitCylinder(), &SmallUnitCylinder(), &UnitSphere(), &SmallUnitSphere()}) {
        const std::optional<Solid> solid = Solid::Of(*unit, placed);
        ASSERT_TRUE(solid);
        auto at = [&](glm::vec3 p) { return glm::vec3(placed * glm::vec4(p, 1.0f)); };
        EXPECT_TRUE(solid->Contains(at(glm::vec3(0.0f))));
        for (std::size_t t = 0; t + 2 < unit->indices.size(); t += 3) {
            const glm::vec3 a = unit->vertices[unit->indices[t]], b = unit->vertices[unit->indices[t + 1]],
                            c = unit->vertices[unit->indices[t + 2]];
            ASSERT_FALSE(solid->Contains(at((a + b + c) / 3.0f))) << "face " << t / 3;
            ASSERT_FALSE(solid->Contains(at(a))) << "corner of face " << t / 3;
            EXPECT_TRUE(solid->Contains(at(a * 0.9f))) << "inside face " << t / 3;
        }
    }
    EXPECT_FALSE(Solid::Of(UnitBox(), glm::scale(glm::mat4(1.0f), {1.0f, 0.0f, 1.0f})));  // flattened
    EXPECT_FALSE(Solid::Of(*Mesh::Box(glm::vec3(1.0f)), glm::mat4(1.0f)));  // not a shared primitive
}

TEST(WithoutHidden, DropsOnlyTheFacesWhollyInsideASolid) {
    const std::vector<Solid> box{*Solid::Of(UnitBox(), glm::mat4(1.0f))};
    const glm::mat4 small = glm::scale(glm::mat4(1.0f), glm::vec3(0.4f));
    const auto red = Tinted(UnitSphere(), {1, 0, 0, 1});

    // Wholly inside: nothing left.
    const auto inside = WithoutHidden(*red, small, box);
    ASSERT_TRUE(inside);
    EXPECT_TRUE(inside->indices.empty());
    // Nothing inside, or nothing to hide it: the mesh stays as it is.
    EXPECT_FALSE(WithoutHidden(*red, glm::translate(glm::mat4(1.0f), {3, 0, 0}) * small, box));
    EXPECT_FALSE(WithoutHidden(*red, small, {}));

    // Half out through the +X face: every face kept has a corner outside the box, in the source's
    // colours, and every face dropped had all three inside.
    const glm::mat4 half = glm::translate(glm::mat4(1.0f), {0.5f, 0, 0}) * small;
    const auto out = WithoutHidden(*red, half, box);
    ASSERT_TRUE(out);
    ASSERT_TRUE(out->IsValid());
    EXPECT_GT(out->indices.size(), red->indices.size() / 3);
    EXPECT_LT(out->indices.size(), red->indices.size() * 2 / 3);
    EXPECT_LT(out->vertices.size(), red->vertices.size());  // only the vertices still used
    for (const glm::vec4& c : out->colors) EXPECT_EQ(c, glm::vec4(1, 0, 0, 1));
    auto outside = [&](const Mesh& m, std::size_t t) {
        for (std::size_t k = 0; k < 3; ++k)
            if (glm::vec3(half * glm::vec4(m.vertices[m.indices[t + k]], 1.0f)).x >= 0.5f - 1e-4f)
                return true;
        return false;
    };
    std::size_t showing = 0;
    for (std::size_t t = 0; t + 2 < red->indices.size(); t += 3) showing += outside(*red, t);
    EXPECT_EQ(out->indices.size() / 3, showing);
    for (std::size_t t = 0; t + 2 < out->indices.size(); t += 3)
        EXPECT_TRUE(outside(*out, t)) << "face " << t / 3;
}

}  // namespace
}  // namespace ks::content::shapes
