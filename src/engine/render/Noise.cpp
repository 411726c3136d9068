// The integer hash and the tiling value noise behind the procedural textures.
#include "engine/render/Noise.h"

#include <cmath>

namespace ks {

std::uint32_t Noise::Hash(std::uint32_t x, std::uint32_t y, std::uint32_t seed) {
    // Unsigned arithmetic wraps by definition; signed overflow would be undefined.
    std::uint32_t h = x * 374761393u + y * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}

float Noise::Hash01(int x, int y, std::uint32_t seed) {
    return float(Hash(std::uint32_t(x), std::uint32_t(y), seed) & 0xFFFFu) / 65535.0f;
}

float Noise::Value(float x, float y, int period, std::uint32_t seed) {
    auto lattice = [period, seed](int i, int j) {
        if (period > 0) {
            // The remainder of a negative number is negative in C++, so the period is added: with
            // period 4, -1 becomes 3.
            i = ((i % period) + period) % period;
            j = ((j % period) + period) % period;
        }
        return Hash01(i, j, seed);
    };
    // Floor, not a plain cast, which rounds towards zero: -0.3 belongs to cell -1 with fraction
    // 0.7.
    const int ix = int(std::floor(x)), iy = int(std::floor(y));
    float fx = x - float(ix), fy = y - float(iy);
    // Eases the fraction so the slope is zero at lattice points, hiding creases between cells:
    // 0.25 becomes 0.15625.
    fx = fx * fx * (3.0f - 2.0f * fx);
    fy = fy * fy * (3.0f - 2.0f * fy);
    const float a = lattice(ix, iy), b = lattice(ix + 1, iy);
    const float c = lattice(ix, iy + 1), d = lattice(ix + 1, iy + 1);
    return (a + (b - a) * fx) + ((c + (d - c) * fx) - (a + (b - a) * fx)) * fy;
}

}  // namespace ks
