// The course curve: lengths, wrapping, bends' signs and finding riders on it.
#include "kit/race/RacePath.h"

#include <gtest/gtest.h>

#include <cmath>

using ks::kit::RacePath;

namespace {

// A 100 m by 60 m rectangle driven clockwise seen from above (+Y): every bend is a right-hander.
RacePath Oval() {
    return RacePath({{0, 0, 0}, {0, 0, 100}, {60, 0, 100}, {60, 0, 0}}, 12.0f, true, 2.0f);
}

}  // namespace

TEST(RacePath, FewerThanTwoPointsIsEmpty) {
    EXPECT_TRUE(RacePath({}, 10, false).empty());
    EXPECT_TRUE(RacePath({{1, 2, 3}}, 10, true).empty());
    const RacePath p({{1, 2, 3}}, 10, true);
    EXPECT_EQ(p.Project({5, 5, 5}).distance, 0.0f);  // nothing to find, nothing to crash on
    EXPECT_EQ(p.At(12.0f).distance, 0.0f);
}

TEST(RacePath, OpenPathIsClampedAndClosedWraps) {
    const RacePath open({{0, 0, 0}, {0, 0, 100}}, 10, false);
    EXPECT_NEAR(open.length(), 100.0f, 0.5f);
    EXPECT_NEAR(open.PointAt(-5).z, 0.0f, 1e-3f);
    EXPECT_NEAR(open.PointAt(500).z, 100.0f, 1e-3f);
    EXPECT_NEAR(open.Delta(10, 90), 80.0f, 1e-3f);

    const RacePath loop = Oval();
    EXPECT_GT(loop.length(), 250.0f);
    EXPECT_NEAR(loop.Wrap(loop.length() + 3.0f), 3.0f, 1e-3f);
    EXPECT_NEAR(loop.Wrap(-3.0f), loop.length() - 3.0f, 1e-3f);
    // Crossing the line forwards is a short step forwards, not most of a lap backwards.
    EXPECT_NEAR(loop.Delta(loop.length() - 2.0f, 3.0f), 5.0f, 1e-3f);
    EXPECT_NEAR(loop.Delta(3.0f, loop.length() - 2.0f), -5.0f, 1e-3f);
}

// Planning asks for distances a little past the line all the time; the answer must be the very
// float the full wrap gives, or a replayed race would drift.
TEST(RacePath, WrapAndCurvatureAreExactlyTheFullAnswers) {
    const RacePath loop = Oval();
    const float l = loop.length();
    for (const float d : {0.0f, -0.0f, 1e-7f, 37.3f, l - 1e-3f, std::nextafter(l, 0.0f), l, l + 1e-3f,
                          l + 37.3f, 2.0f * l - 1e-3f, std::nextafter(2.0f * l, 0.0f), 2.0f * l,
                          2.0f * l + 5.0f, 7.5f * l, -1e-3f, -37.3f, -l, -2.5f * l}) {
        float full = std::fmod(d, l);
        if (full < 0.0f) full += l;
        if (full >= l) full = 0.0f;
        EXPECT_EQ(loop.Wrap(d), full) << d;
        EXPECT_EQ(loop.CurvatureAt(d), loop.At(d).curvature) << d;
    }
    const RacePath open({{0, 0, 0}, {0, 0, 50}, {30, 0, 80}}, 10, false);
    for (const float d : {-5.0f, 0.0f, 40.0f, open.length(), open.length() + 9.0f})
        EXPECT_EQ(open.CurvatureAt(d), open.At(d).curvature) << d;
    EXPECT_EQ(RacePath().CurvatureAt(3.0f), 0.0f);
}

TEST(RacePath, RightHandBendsCurveRightAndTheLineTakesTheInside) {
    const RacePath loop = Oval();
    // Half way round the first bend (from +Z heading towards +X).
    const auto proj = loop.Project({30, 0, 110});
    const auto s = loop.At(proj.distance);
    EXPECT_GT(s.curvature, 0.0f);
    EXPECT_GT(s.racingLine, 0.0f);
    EXPECT_LE(s.racingLine, loop.width() * 0.5f);
    // Right is horizontal and at right angles to the way of travel.
    EXPECT_NEAR(glm::dot(s.right, s.tangent), 0.0f, 1e-3f);
    EXPECT_NEAR(s.right.y, 0.0f, 1e-6f);
}

TEST(RacePath, ProjectionFindsDistanceAndSide) {
    const RacePath loop = Oval();
    const glm::vec3 rider = loop.OffsetPoint(40.0f, -3.0f);  // 3 m left of the centre line
    EXPECT_LT(rider.x, loop.PointAt(40.0f).x);               // heading +Z, left is -X
    const auto onStraight = loop.Project(rider);
    EXPECT_NEAR(onStraight.distance, 40.0f, 0.5f);
    EXPECT_NEAR(onStraight.lateral, -3.0f, 0.1f);
    // A hint near the right place gives the same answer; searching near it is only cheaper.
    const auto hinted = loop.Project(rider, 35.0f);
    EXPECT_NEAR(hinted.distance, onStraight.distance, 1e-3f);
    // Round the far side the distance keeps growing.
    EXPECT_GT(loop.Project({57, 0, 50}).distance, loop.Project({30, 0, 103}).distance);
}
