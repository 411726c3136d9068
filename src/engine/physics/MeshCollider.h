// A static triangle mesh (roads, ramps, props with odd shapes). Under a Rigidbody it follows the
// body's Transform but adds nothing to its mass: Bullet's triangle meshes cannot be dynamic.
#pragma once

#include <cstdint>
#include <future>
#include <memory>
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
    // The bounding-volume tree of a big mesh (a course) takes tens of milliseconds, so it starts on
    // a worker here and is ready, or nearly, by the time the world first needs it.
    void SetMesh(std::vector<glm::vec3> vertices, std::vector<std::uint32_t> indices);
    const std::vector<glm::vec3>& vertices() const { return vertices_; }
    const std::vector<std::uint32_t>& indices() const { return indices_; }

  protected:
    std::unique_ptr<btCollisionShape> BuildShape(const glm::vec3& scale) override;
    bool Compoundable() const override { return false; }

  private:
    // Points Bullet at the mesh at `scale` (the vertices themselves at scale 1, else a scaled copy).
    std::unique_ptr<btTriangleIndexVertexArray> Arrays(const glm::vec3& scale);
    void Settle();  // waits for a tree still being built

    std::vector<glm::vec3> vertices_;
    std::vector<std::uint32_t> indices_;
    std::size_t dropped_ = 0;  // triangles past the vertices, left out of `triangles_`
    // What the built shape points into; Bullet does not copy mesh data. `triangles_` is only
    // made when some triangles had to be dropped.
    std::vector<float> scaled_;
    std::vector<std::uint32_t> triangles_;
    std::unique_ptr<btTriangleIndexVertexArray> array_;
    std::future<std::unique_ptr<btCollisionShape>> unscaled_;  // the scale-1 tree, on a worker
};

}  // namespace ks
