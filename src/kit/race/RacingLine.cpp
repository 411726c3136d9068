/*
 * Works out the signed level angle from a heading to a target, and the highest speed that still
 * leaves room to brake for the bends ahead.
 */
#include "kit/race/RacingLine.h"

#include <algorithm>
#include <cmath>

#include "kit/race/RacePath.h"

namespace ks::kit {

float AngleTo(const glm::vec3& position, const glm::vec3& forward, const glm::vec3& target) {
    glm::vec3 to = target - position;
    to.y = 0.0f;
    glm::vec3 fwd = forward;
    fwd.y = 0.0f;
    if (glm::length(to) <= 1e-3f || glm::length(fwd) <= 1e-3f) return 0.0f;
    to = glm::normalize(to);
    fwd = glm::normalize(fwd);
    return glm::degrees(std::atan2(glm::cross(fwd, to).y, glm::dot(fwd, to)));
}

float BendSpeed(const RacePath& path, float distance, float speed, float grip, float decel) {
    const float reach = std::clamp(speed * speed / (2.0f * decel) + 10.0f, 20.0f, 160.0f);
    float best = 1e6f;
    for (float s = 0.0f; s <= reach; s += 4.0f) {
        const float k = std::abs(path.CurvatureAt(distance + s));
        // Nearly straight road sets no limit; with no bend in reach the result stays at 1e6.
        if (k < 1e-4f) continue;
        const float corner = std::sqrt(grip / k);
        // A 10 m/s corner 50 m ahead with decel 6 allows sqrt(100 + 600), about 26.5 m/s, now.
        best = std::min(best, std::sqrt(corner * corner + 2.0f * decel * s));
    }
    return best;
}

}  // namespace ks::kit
