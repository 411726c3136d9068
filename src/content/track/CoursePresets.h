// Ready-made courses: the garage's grass circuit, and a snow and a city loop to build levels from.
#pragma once

#include "content/track/Course.h"

namespace ks::content {

// A loop round the corners of a polygon (x, z, radius), each rounded off into an arc at its
// height. It begins half-way along the first side, so the start line is on a straight.
std::vector<glm::vec3> RoundedLoop(const std::vector<glm::vec3>& corners, const std::vector<float>& heights);

// About 1.3 km: a long start straight into a hairpin, fast sweepers, a chicane and a long right
// back onto the straight, with gentle hills. Grass.
CourseDesc CircuitCourse();
// Shorter loops, about 0.8 to 1 km.
CourseDesc SnowCourse();
CourseDesc CityCourse();

}  // namespace ks::content
