// The 400 m test oval the race tests share: two 100 m straights up +Z and back, joined by half
// circles of 31.8 m radius, so every bend is a right-hander and laps are easy to reckon.
#pragma once

#include <cmath>
#include <memory>
#include <vector>

#include "kit/race/RacePath.h"

namespace ks::kit::test {

inline std::shared_ptr<RacePath> OvalCourse(float width) {
    constexpr float r = 31.83f, pi = 3.14159265f;
    std::vector<glm::vec3> pts;
    for (int i = 0; i <= 10; ++i) pts.push_back({0, 0, i * 10.0f});
    for (int i = 1; i < 10; ++i)
        pts.push_back({r - r * std::cos(pi * i / 10.0f), 0, 100 + r * std::sin(pi * i / 10.0f)});
    for (int i = 10; i >= 0; --i) pts.push_back({2 * r, 0, i * 10.0f});
    for (int i = 1; i < 10; ++i)
        pts.push_back({r + r * std::cos(pi * i / 10.0f), 0, -r * std::sin(pi * i / 10.0f)});
    return std::make_shared<RacePath>(pts, width, true, 2.0f);
}

}  // namespace ks::kit::test
