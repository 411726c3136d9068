// The sixteen courses of the levels: the road of each (length, bends, climbs and jumps; point to
// point or a loop) and where its hazards stand, the same in every environment but dressed by it.
#pragma once

#include <vector>

#include "content/track/Course.h"

namespace ks::content {

struct LevelDesign {
    CourseDesc course;
    // Along the race, as fractions of the way from the start line to the finish (0 to 1):
    std::vector<float> pendulums;  // a pendulum swinging across the road
    std::vector<float> stones;     // floating stones beside the road
};

// The design of level `number` (0 to 15; others are clamped) in `environment`.
LevelDesign LevelDesignOf(int number, Environment environment);

}  // namespace ks::content
