/*
 * Builds the Bullet sphere for a collider from its radius and scale.
 */
#include "engine/physics/SphereCollider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>

namespace ks {

std::unique_ptr<btCollisionShape> SphereCollider::BuildShape(const glm::vec3& scale) {
    glm::vec3 s = glm::abs(scale);
    // Radius 0.5 at scale (1, -3, 2) gives 1.5; zero becomes 1e-4.
    float r = std::max(std::abs(radius_) * std::max({s.x, s.y, s.z}), 1e-4f);
    return std::make_unique<btSphereShape>(r);
}

}  // namespace ks
