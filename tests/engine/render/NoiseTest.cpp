// The texture noise: pinned values (a change here repaints every procedural texture), tiling at
// its period from either side of zero, and a period that never repeats.
#include "engine/render/Noise.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ks::test {
namespace {

TEST(Noise, HashIsPinned) {
    // The values the tracks' and the garage's textures were first painted with.
    EXPECT_EQ(Noise::Hash(0, 0, 0), 0u);
    EXPECT_EQ(Noise::Hash(1, 0, 0), 0x821471D6u);
    EXPECT_EQ(Noise::Hash(0, 1, 0), Noise::Hash(0, 1));
    EXPECT_NE(Noise::Hash(3, 4, 1), Noise::Hash(3, 4, 2));
    EXPECT_NE(Noise::Hash(3, 4), Noise::Hash(4, 3));
    EXPECT_FLOAT_EQ(Noise::Hash01(1, 0), float(0x821471D6u & 0xFFFFu) / 65535.0f);
    EXPECT_EQ(Noise::Hash01(-1, 5, 9), Noise::Hash01(-1, 5, 9));
}

TEST(Noise, ValueMeetsTheLatticeAndTilesAtItsPeriod) {
    const int period = 8;
    for (int i = -9; i <= 9; i += 3) {
        // On a lattice point it is that point's hash, wrapped into the period.
        const int wrapped = ((i % period) + period) % period;
        EXPECT_FLOAT_EQ(Noise::Value(float(i), 2.0f, period, 5), Noise::Hash01(wrapped, 2, 5)) << i;
        for (float f : {0.0f, 0.25f, 0.5f, 0.875f}) {  // exact in binary, so x + period keeps them
            const float x = float(i) + f, y = 0.5f * float(i) + f;
            const float v = Noise::Value(x, y, period, 5);
            EXPECT_GE(v, 0.0f);
            EXPECT_LE(v, 1.0f);
            EXPECT_FLOAT_EQ(Noise::Value(x + period, y - period, period, 5), v) << x << ", " << y;
        }
    }
    // Halfway between two points along x it is their average (the smoothstep is symmetric).
    EXPECT_FLOAT_EQ(Noise::Value(2.5f, 3.0f, period, 1),
                    0.5f * (Noise::Hash01(2, 3, 1) + Noise::Hash01(3, 3, 1)));
}

TEST(Noise, APeriodOfZeroOrLessNeverRepeats) {
    for (int period : {0, -4}) {
        EXPECT_FLOAT_EQ(Noise::Value(13.0f, 7.0f, period), Noise::Hash01(13, 7)) << period;
        EXPECT_TRUE(std::isfinite(Noise::Value(-3.5f, 2.25f, period))) << period;
    }
}

}  // namespace
}  // namespace ks::test
