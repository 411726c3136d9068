// What a ray cast found: the collider, where, which way the surface faces, and how far along.
#pragma once

#include <glm/glm.hpp>

namespace ks {

class Collider;

struct RaycastHit {
    Collider* collider = nullptr;  // valid until the end of the frame at least (destroy is deferred)
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f, 1.0f, 0.0f};
    float distance = 0.0f;
};

}  // namespace ks
