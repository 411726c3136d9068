/*
 * Turns full edge lengths into Bullet half extents, positive and at least 1e-4: 2 scaled by -3
 * gives 3.
 */
#include "engine/physics/BoxCollider.h"

#include <btBulletCollisionCommon.h>

namespace ks {

std::unique_ptr<btCollisionShape> BoxCollider::BuildShape(const glm::vec3& scale) {
    glm::vec3 half = glm::max(glm::abs(size_ * scale) * 0.5f, glm::vec3(1e-4f));
    return std::make_unique<btBoxShape>(btVector3(half.x, half.y, half.z));
}

}  // namespace ks
