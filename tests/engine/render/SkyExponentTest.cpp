// Which sky program a gradient exponent gets: a whole or half exponent is raised with products,
// anything else (including what is not a number at all) by pow.
#include "engine/render/gl/Shaders.h"

#include <gtest/gtest.h>

#include <limits>

namespace ks::gl {
namespace {

TEST(SkyExponent, WholeAndHalfExponentsUpToEightAreCountedInHalvesAndTheRestGoToPow) {
    const struct {
        float exponent;
        int halves;
    } cases[] = {
        {1.5f, 3},
        {4.0f, 8},
        {0.5f, 1},
        {8.0f, 16},
        {8.5f, 0},
        {2.3f, 0},
        {1.49f, 0},
        {0.0f, 0},
        {-1.5f, 0},
        {1e10f, 0},
        {std::numeric_limits<float>::quiet_NaN(), 0},
        {std::numeric_limits<float>::infinity(), 0},
    };
    for (const auto& c : cases) EXPECT_EQ(SkyExponentHalves(c.exponent), c.halves) << c.exponent;
}

}  // namespace
}  // namespace ks::gl
