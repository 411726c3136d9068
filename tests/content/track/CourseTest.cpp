// The preset courses as a rider's wheels and the race see them: a road collider exactly under the
// tarmac, ground that stays below it, a grid behind the line, checkpoints in race order, barriers
// to bump off, and a setting that keeps off the road.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "content/track/Course.h"
#include "content/track/CoursePresets.h"
#include "engine/core/Engine.h"
#include "engine/core/EngineModule.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/render/MeshRenderer.h"
#include "support/Viewer.h"

using namespace ks;
using namespace ks::content;

namespace {

// Builds each preset course afresh for a test and probes it with raycasts, path projections and
// the triangles of the drawn cells. A preset row gives a name, a function that makes the
// description and the lap length to accept; the fixture turns it into a description and a course,
// which the parameterised tests read. Probe points are a distance along the path and an offset
// across it, so one pattern of probes fits courses of different shape. A second fixture leaves the
// building to its tests, for an open course and one with too few points.
struct Preset {
    const char* name;
    CourseDesc (*make)();
    float minLength, maxLength;
};

// Starts 5 m above the point and reaches 15 m below it. The first collider on the way down wins,
// so a test that wants the ground has to take the road away first.
std::optional<RaycastHit> Down(glm::vec3 over) {
    return Physics::Raycast({over + glm::vec3(0, 5, 0), {0, -1, 0}}, 20.0f);
}

// The fixture is made anew for each test, so one of them can switch the road off without the
// others noticing.
class CourseTest : public ::testing::TestWithParam<Preset> {
  protected:
    void SetUp() override {
        Log::Init({.console = false});
        engine.AddModule<Viewer>();
        desc = GetParam().make();
        course = BuildCourse(desc, GameObject::Create("World"));
        // A fatal failure in SetUp keeps the test body from running, which is why path() can
        // dereference without a check.
        ASSERT_TRUE(course.path && !course.path->empty());
    }
    const kit::RacePath& path() const { return *course.path; }

    // Declared first so that it exists before SetUp creates objects and is destroyed after the
    // course and its description.
    Engine engine;
    CourseDesc desc;
    Course course;
};

TEST_P(CourseTest, IsAClosedLoopOfTheExpectedLengthWithNoBendTooTight) {
    EXPECT_TRUE(path().closed());
    EXPECT_GE(path().length(), GetParam().minLength);
    EXPECT_LE(path().length(), GetParam().maxLength);
    // Tighter than this and the inside kerb folds over itself (or the curve has looped).
    const float tightest = 1.0f / (path().width() * 0.5f + kKerbWidth + 6.0f);
    // Curvature is one over the radius and signed by the side the bend turns to, so its absolute
    // value is what is held against the limit.
    for (const auto& s : path().samples())
        ASSERT_LT(std::abs(s.curvature), tightest) << "at " << s.distance << " m";
}

TEST_P(CourseTest, RoadColliderLiesExactlyOnTheTarmac) {
    const float half = path().width() * 0.5f;
    for (float d = 0.0f; d < path().length(); d += 3.0f)
        for (float across : {-0.99f, -0.5f, 0.0f, 0.5f, 0.99f}) {
            // Offsets are fractions of the half width: on a 10 m road 0.99 probes 4.95 m from the
            // centre line, 5 cm inside the edge.
            const glm::vec3 p = path().OffsetPoint(d, across * half);
            const auto hit = Down(p);
            // A miss has to end the test here, because the checks after it read through the hit.
            ASSERT_TRUE(hit) << "no road at " << d << " m, " << across * half << " m across";
            EXPECT_EQ(hit->collider->gameObject().name(), "Road")
                << d << " m, " << across * half << " m across";
            EXPECT_NEAR(hit->point.y, p.y, 0.05f) << d << " m, " << across * half << " m across";
        }
}

// What is drawn of the road joins a straight's segments into long quads: it must still cover every
// point the collider has, at the collider's height, with nothing open between a long quad and the
// kerbed segments beside it.
TEST_P(CourseTest, DrawnRoadLiesOnItsColliderWithNoGaps) {
    // The drawn road's, kerbs' and verges' triangles, from the cells they were cut into, binned on the
    // ground.
    struct Triangle {
        glm::vec3 a, b, c;
    };
    // Keyed by 4 m squares in x and z. A triangle goes into each square its bounding box touches,
    // so a query needs to search just the square its point lies in.
    std::map<std::pair<int, int>, std::vector<Triangle>> bins;
    constexpr float kBin = 4.0f;
    // Floor rather than a plain cast: -1 m belongs to square -1, while truncation would put it in
    // square 0 together with +1 m.
    auto bin = [](float v) { return int(std::floor(v / kBin)); };
    for (auto* cell : course.root->GetComponentsInChildren<CellContents>()) {
        const auto* renderer = cell->gameObject().GetComponent<MeshRenderer>();
        const glm::mat4 m = renderer->transform().localToWorldMatrix();
        const Mesh& mesh = *renderer->mesh;
        // Counts triangles through the whole cell mesh and is not reset between parts, because
        // each part owns the next run of them in the order listed. With parts of 12 and 12, the
        // second covers triangles 12 to 23 and begins at index 36.
        std::size_t t = 0;
        for (const auto& [name, triangles] : cell->parts)
            for (std::size_t end = t + triangles; t < end; ++t) {
                // Skipping a triangle still advances t, which keeps the parts that follow in step
                // with their own triangles.
                if (name != "Road" && name != "Kerbs" && name != "Verge") continue;
                auto at = [&](int k) {
                    return glm::vec3(m * glm::vec4(mesh.vertices[mesh.indices[t * 3 + k]], 1.0f));
                };
                const Triangle tri{at(0), at(1), at(2)};
                const glm::vec3 lo = glm::min(tri.a, glm::min(tri.b, tri.c)),
                                hi = glm::max(tri.a, glm::max(tri.b, tri.c));
                for (int x = bin(lo.x); x <= bin(hi.x); ++x)
                    for (int z = bin(lo.z); z <= bin(hi.z); ++z) bins[{x, z}].push_back(tri);
            }
    }
    // The highest drawn surface over (x, z).
    auto drawnHeight = [&](float x, float z) -> std::optional<float> {
        std::optional<float> best;
        for (const Triangle& t : bins[{bin(x), bin(z)}]) {
            const glm::vec2 p{x, z}, a{t.a.x, t.a.z}, b{t.b.x, t.b.z}, c{t.c.x, t.c.z};
            // Twice the signed area seen from above. Dividing by it cancels the winding, so
            // triangles facing either way work; upright or degenerate ones have next to no area
            // and are dropped before the division.
            const float area = (b - a).x * (c - a).y - (b - a).y * (c - a).x;
            if (std::abs(area) < 1e-8f) continue;
            // u is the weight of corner a and v that of b, with the remainder left for c. At p = a
            // this gives u = 1 and v = 0, so the height comes out as a's own.
            const float u = ((b - p).x * (c - p).y - (b - p).y * (c - p).x) / area;
            const float v = ((c - p).x * (a - p).y - (c - p).y * (a - p).x) / area;
            // The slack keeps a point on an edge shared by two triangles from being rounded out of
            // both and reported as a gap.
            if (u < -1e-4f || v < -1e-4f || u + v > 1.0f + 1e-4f) continue;
            const float y = u * t.a.y + v * t.b.y + (1.0f - u - v) * t.c.y;
            if (!best || y > *best) best = y;
        }
        return best;
    };
    // Goes past tarmac and kerb to the middle of the verge, so the seams between the three are
    // crossed on both sides.
    const float reach = path().width() * 0.5f + kKerbWidth + VergeWidth(desc.environment) * 0.5f;
    for (float d = 0.3f; d < path().length(); d += 1.3f)
        for (float across : {-1.0f, -0.8f, -0.45f, 0.0f, 0.45f, 0.8f, 1.0f}) {
            const glm::vec3 p = path().OffsetPoint(d, across * reach);
            const auto hit = Down(p);
            ASSERT_TRUE(hit && hit->collider->gameObject().name() == "Road") << d << " m, " << across * reach;
            // Looked up at the x and z the ray hit, so that both heights belong to the same spot.
            const auto drawn = drawnHeight(hit->point.x, hit->point.z);
            ASSERT_TRUE(drawn) << "nothing drawn at " << d << " m, " << across * reach << " m across";
            EXPECT_NEAR(*drawn, hit->point.y, 0.003f) << d << " m, " << across * reach << " m across";
        }
}

TEST_P(CourseTest, GroundStaysUnderTheRoadAndItsKerbs) {
    course.root->FindChild("Road")->SetActive(false);  // leaves only the ground to hit
    const float reach = path().width() * 0.5f + kKerbWidth;
    for (float d = 0.0f; d < path().length(); d += 4.0f)
        for (float across : {-1.0f, -0.6f, 0.0f, 0.6f, 1.0f}) {
            const glm::vec3 p = path().OffsetPoint(d, across * reach);
            const auto hit = Down(p);
            ASSERT_TRUE(hit) << "no ground under the road at " << d << " m";
            EXPECT_EQ(hit->collider->gameObject().name(), "Ground");
            // p comes from the path, not from the road object, so its height is still there to
            // compare with while the road is inactive.
            EXPECT_LT(hit->point.y, p.y - 0.05f) << d << " m, " << across * reach << " m across";
        }
}

TEST_P(CourseTest, GridSlotsAreOnTheRoadBehindTheLineFacingAlong) {
    ASSERT_GE(course.grid.size(), 6u);
    for (std::size_t i = 0; i < course.grid.size(); ++i) {
        const GridSlot& slot = course.grid[i];
        const auto at = path().Project(slot.position);
        EXPECT_LT(std::abs(at.lateral), path().width() * 0.5f - 1.0f) << i;
        // Delta runs from its first argument to its second, so a slot 8 m behind the line gives -8
        // and passes, while one at or past the line fails.
        EXPECT_LT(path().Delta(course.startDistance, at.distance), -1.0f)
            << "slot " << i << " not behind the line";
        // For unit vectors 0.99 allows about 8 degrees between the slot and the road.
        EXPECT_GT(glm::dot(slot.forward, path().TangentAt(at.distance)), 0.99f) << i;
        const auto hit = Down(slot.position);
        ASSERT_TRUE(hit);
        EXPECT_NEAR(hit->point.y, slot.position.y, 0.05f);
        for (std::size_t j = 0; j < i; ++j)
            EXPECT_GE(glm::distance(slot.position, course.grid[j].position), 2.5f) << i << " and " << j;
    }
    // Pole first: each slot further back than the one before it.
    for (std::size_t i = 1; i < course.grid.size(); ++i)
        EXPECT_LT(path().Delta(course.startDistance, course.grid[i].distance),
                  path().Delta(course.startDistance, course.grid[i - 1].distance));
}

TEST_P(CourseTest, CheckpointsAreSpreadInRaceOrderShortOfTheFinish) {
    ASSERT_EQ(int(course.checkpoints.size()), desc.checkpointCount);
    ASSERT_EQ(course.checkpointGates.size(), course.checkpoints.size());
    // Starting from 0 puts the first checkpoint strictly past the beginning of the path; after
    // that, two at the same distance fail as surely as two out of order.
    float last = 0.0f;
    for (std::size_t k = 0; k < course.checkpoints.size(); ++k) {
        const float d = course.checkpoints[k];
        EXPECT_GT(d, last);
        EXPECT_LT(d, path().length());
        EXPECT_LT(glm::distance(course.checkpointGates[k]->transform().position(), path().PointAt(d)), 0.01f);
        last = d;
    }
    // On a 1000 m course the last checkpoint must come before 900 m.
    EXPECT_GT(path().length() - last, path().length() * 0.1f) << "the last checkpoint sits on the finish";
    ASSERT_NE(course.finishLine, nullptr);
    EXPECT_LT(glm::distance(course.finishLine->transform().position(), path().PointAt(course.finishDistance)),
              0.01f);
}

TEST_P(CourseTest, SettingKeepsClearOfTheRoad) {
    // Without a minimum count a course with no props would pass the loop below unexamined.
    ASSERT_GT(course.props.size(), 50u);
    const float clear = path().width() * 0.5f + 3.0f;
    for (const CourseProp& prop : course.props) {
        const auto at = path().Project(prop.position);
        // Measured flat, so a prop gains no clearance from standing higher than the road, and to
        // its rim: on a 10 m road a prop of radius 2 needs its centre 10 m or more from the centre
        // line.
        const glm::vec2 off{prop.position.x - at.point.x, prop.position.z - at.point.z};
        EXPECT_GE(glm::length(off) - prop.radius, clear) << "at " << at.distance << " m along";
    }
}

TEST_P(CourseTest, TightestBendHasABarrierOnItsOutside) {
    const auto& samples = path().samples();
    const kit::RacePath::Sample* tightest = &samples.front();
    for (const auto& s : samples)
        if (std::abs(s.curvature) > std::abs(tightest->curvature)) tightest = &s;
    // With positive curvature the bend turns towards its right, so the outside is to the left and
    // the vector is flipped.
    const glm::vec3 outward = tightest->right * (tightest->curvature > 0.0f ? -1.0f : 1.0f);
    // Raised half a metre so that the ray runs above the tarmac instead of along it.
    const auto hit = Physics::Raycast({tightest->point + glm::vec3(0, 0.5f, 0), outward}, 30.0f);
    ASSERT_TRUE(hit) << "nothing to bump into outside the bend at " << tightest->distance << " m";
    // Searching backwards from position 0 can match only at the start, so this asks whether the
    // name begins with the word.
    EXPECT_EQ(hit->collider->gameObject().name().rfind("Barrier", 0), 0u)
        << hit->collider->gameObject().name();
    EXPECT_GT(hit->distance, path().width() * 0.5f + 3.0f);  // run-off before it
}

// The row's name becomes the suffix of each test's name, so names must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Presets, CourseTest,
                         ::testing::Values(Preset{"Circuit", &CircuitCourse, 1200.0f, 1600.0f},
                                           Preset{"Snow", &SnowCourse, 800.0f, 1000.0f},
                                           Preset{"City", &CityCourse, 800.0f, 1000.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

class OddCourseTest : public ::testing::Test {
  protected:
    void SetUp() override { Log::Init({.console = false}); }
    Engine engine;
};

// Point to point, the line set at 0: the grid still needs road behind it, and the finish and the
// checkpoints come after it.
TEST_F(OddCourseTest, PointToPointKeepsTheGridOnTheRoad) {
    CourseDesc desc;
    desc.closed = false;
    desc.points = {{0, 0, 0}, {0, 0, 150}, {60, 2, 260}, {160, 3, 300}};
    const Course course = BuildCourse(desc, GameObject::Create("World"));
    const kit::RacePath& path = *course.path;
    EXPECT_GT(course.finishDistance, course.startDistance);
    EXPECT_LT(course.finishDistance, path.length());
    for (const GridSlot& slot : course.grid) {
        // Nothing wraps round on an open path, so a slot needs a distance between 0 and the line.
        // That can hold only if the built line lies further along than 0.
        EXPECT_GT(slot.distance, 0.0f);
        EXPECT_LT(slot.distance, course.startDistance);
    }
    EXPECT_GE(glm::distance(course.grid[6].position, course.grid[7].position), 2.5f);
    for (float d : course.checkpoints) {
        EXPECT_GT(d, course.startDistance);
        EXPECT_LT(d, course.finishDistance);
    }
}

TEST_F(OddCourseTest, TooFewPointsGiveAnEmptyCourse) {
    CourseDesc desc;
    desc.points = {{0, 0, 0}};
    const Course course = BuildCourse(desc, GameObject::Create("World"));
    ASSERT_NE(course.root, nullptr);
    // The path object is still there and merely empty, so a caller has to ask empty() as well as
    // test the pointer.
    EXPECT_TRUE(course.path->empty());
    EXPECT_TRUE(course.grid.empty());
    EXPECT_TRUE(course.checkpoints.empty());
    // Asking an empty grid for a slot gives one at the origin.
    EXPECT_EQ(course.GridSlotAt(3).position, glm::vec3(0.0f));
}

}  // namespace
