// Terrain: a grid of heights. Sample (x, z) sits at local (x * cellSize.x, height, z * cellSize.y),
// so the grid's corner is at the object's origin and it spreads along +X and +Z.
#pragma once

#include <vector>

#include "engine/physics/Collider.h"

namespace ks {

class HeightFieldCollider : public Collider {
  public:
    HeightFieldCollider() = default;
    ~HeightFieldCollider() override { Withdraw(); }
    // heights holds countX * countZ values, row by row along +Z (index z * countX + x).
    HeightFieldCollider(int countX, int countZ, std::vector<float> heights,
                        glm::vec2 cellSize = {1.0f, 1.0f}) {
        SetHeights(countX, countZ, std::move(heights), cellSize);
    }

    // A grid smaller than 2x2 or with the wrong number of heights collides with nothing (logged).
    void SetHeights(int countX, int countZ, std::vector<float> heights, glm::vec2 cellSize = {1.0f, 1.0f});
    int countX() const { return countX_; }
    int countZ() const { return countZ_; }
    glm::vec2 cellSize() const { return cellSize_; }
    const std::vector<float>& heights() const { return heights_; }
    // The height at a sample, 0 outside the grid.
    float HeightAt(int x, int z) const;

  protected:
    std::unique_ptr<btCollisionShape> BuildShape(const glm::vec3& scale) override;
    glm::vec3 ShapeOrigin(const glm::vec3& scale) const override;
    bool Compoundable() const override { return false; }

  private:
    int countX_ = 0;
    int countZ_ = 0;
    glm::vec2 cellSize_{1.0f};
    std::vector<float> heights_;
    std::vector<float> built_;  // what the built shape reads in place; replaced only on a rebuild
    float minHeight_ = 0.0f;
    float maxHeight_ = 0.0f;
};

}  // namespace ks
