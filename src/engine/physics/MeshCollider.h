// A static triangle mesh (roads, ramps, props with odd shapes). Under a Rigidbody it follows the
// body's Transform but adds nothing to its mass: Bullet's triangle meshes cannot be dynamic.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/physics/Collider.h"

class btTriangleIndexVertexArray;

namespace ks {

class MeshCollider : public Collider {
  public:
    MeshCollider() = default;
    MeshCollider(std::vector<glm::vec3> vertices, std::vector<std::uint32_t> indices);
    ~MeshCollider() override;

    // Three indices per triangle; triangles with an index out of range are dropped (and logged).
    void SetMesh(std::vector<glm::vec3> vertices, std::vector<std::uint32_t> indices);
    const std::vector<glm::vec3>& vertices() const { return vertices_; }
    const std::vector<std::uint32_t>& indices() const { return indices_; }

  protected:
    std::unique_ptr<btCollisionShape> BuildShape(const glm::vec3& scale) override;
    bool Compoundable() const override { return false; }

  private:
    std::vector<glm::vec3> vertices_;
    std::vector<std::uint32_t> indices_;
    // What the built shape points into; Bullet does not copy mesh data.
    std::vector<float> scaled_;
    std::vector<int> triangles_;
    std::unique_ptr<btTriangleIndexVertexArray> array_;
};

}  // namespace ks
