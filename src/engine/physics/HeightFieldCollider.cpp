/*
 * Stores a grid of heights with its lowest and highest value, and builds a Bullet terrain shape
 * from a copy of it. SetHeights accepts mismatched counts; the check waits until BuildShape, which
 * then returns null. ShapeOrigin gives the offset from the grid's corner to the point the shape is
 * centred on.
 */
#include "engine/physics/HeightFieldCollider.h"

#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace ks {

void HeightFieldCollider::SetHeights(int countX, int countZ, std::vector<float> heights, glm::vec2 cellSize) {
    countX_ = countX;
    countZ_ = countZ;
    heights_ = std::move(heights);
    cellSize_ = cellSize;
    if (!heights_.empty()) {
        auto [lo, hi] = std::minmax_element(heights_.begin(), heights_.end());
        minHeight_ = *lo;
        maxHeight_ = *hi;
    } else {
        minHeight_ = maxHeight_ = 0.0f;
    }
    Changed();
}

float HeightFieldCollider::HeightAt(int x, int z) const {
    if (x < 0 || z < 0 || x >= countX_ || z >= countZ_) return 0.0f;
    // In a grid 4 wide, sample (1, 2) is index 2 * 4 + 1 = 9.
    const std::size_t i = static_cast<std::size_t>(z) * countX_ + x;
    return i < heights_.size() ? heights_[i] : 0.0f;
}

std::unique_ptr<btCollisionShape> HeightFieldCollider::BuildShape(const glm::vec3& scale) {
    if (countX_ < 2 || countZ_ < 2 || heights_.size() != static_cast<std::size_t>(countX_) * countZ_) {
        Log::Error(
            "Height field on '{}' needs at least 2x2 samples and one height per sample ({}x{}, {} heights).",
            gameObject().path(), countX_, countZ_, heights_.size());
        return nullptr;
    }
    // Bullet reads the heights through the pointer it is given, so the shape gets its own copy and
    // SetHeights can replace heights_ while the old shape is in use.
    built_ = heights_;
    auto shape = std::make_unique<btHeightfieldTerrainShape>(countX_, countZ_, built_.data(), minHeight_,
                                                             maxHeight_, 1, false);
    glm::vec3 s = glm::abs(scale);
    shape->setLocalScaling(btVector3(cellSize_.x * s.x, s.y, cellSize_.y * s.z));
    return shape;
}

glm::vec3 HeightFieldCollider::ShapeOrigin(const glm::vec3& scale) const {
    // Bullet centres the grid on its middle sample and on the middle of its height range.
    glm::vec3 s = glm::abs(scale);
    // With 3x5 samples, cells of 2, heights 0 to 10 and scale 1 this is (2, 5, 4).
    return {0.5f * (countX_ - 1) * cellSize_.x * s.x, 0.5f * (minHeight_ + maxHeight_) * s.y,
            0.5f * (countZ_ - 1) * cellSize_.y * s.z};
}

}  // namespace ks
