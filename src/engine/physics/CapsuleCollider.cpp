/*
 * Builds a Bullet capsule along the chosen local axis from the absolute scale: the radius follows
 * the larger cross axis and the length follows the axis itself.
 */
#include "engine/physics/CapsuleCollider.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>

namespace ks {

std::unique_ptr<btCollisionShape> CapsuleCollider::BuildShape(const glm::vec3& scale) {
    glm::vec3 s = glm::abs(scale);
    int axis = std::clamp(static_cast<int>(direction_), 0, 2);
    float across = axis == 0 ? std::max(s.y, s.z) : axis == 1 ? std::max(s.x, s.z) : std::max(s.x, s.y);
    // Default sizes at scale (2, 3, 1) along Y: radius 0.5 * 2 = 1, straight part 2 * 3 - 2 = 4.
    float r = std::max(std::abs(radius_) * across, 1e-4f);
    // A capsule shorter than its two caps is a sphere.
    float straight = std::max(std::abs(height_) * s[axis] - 2.0f * r, 0.0f);
    switch (axis) {
        case 0:
            return std::make_unique<btCapsuleShapeX>(r, straight);
        case 2:
            return std::make_unique<btCapsuleShapeZ>(r, straight);
        default:
            return std::make_unique<btCapsuleShape>(r, straight);
    }
}

}  // namespace ks
