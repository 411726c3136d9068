// A half-line in world space: what a camera casts through a screen point and physics traces.
#pragma once

#include <glm/glm.hpp>

namespace ks {

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};  // unit length
    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace ks
