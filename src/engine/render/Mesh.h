// Triangle geometry made in code: positions, normals, UVs, vertex colours and indices. The
// renderer uploads a mesh the first time it draws it and again whenever `version` changes.
#pragma once

#include <glm/glm.hpp>

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

namespace ks {

struct Bounds {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};
    glm::vec3 center() const { return (min + max) * 0.5f; }
    glm::vec3 extents() const { return (max - min) * 0.5f; }
};

class Mesh {
  public:
    // Every attribute array is either empty or as long as `vertices`. Triangles wind so that the
    // right-handed cross product of (b-a, c-a) points out of the surface; with our +Z-forward view
    // that makes front faces clockwise on screen.
    std::vector<glm::vec3> vertices;
    std::vector<glm::vec3> normals;
    std::vector<glm::vec2> uv;
    std::vector<glm::vec4> colors;
    std::vector<std::uint32_t> indices;

    // Call after editing the arrays so the GPU copy and the bounds follow.
    void MarkChanged();
    std::uint64_t version() const { return version_; }
    const Bounds& bounds() const;
    // Attribute arrays of matching length and every index inside `vertices`.
    bool IsValid() const;
    void RecalculateNormals();
    // Fills missing normals, UVs and colours (with white) so every attribute has one per vertex.
    void FillMissingAttributes();

    // Builders. Sizes are full widths; everything is centred on the origin unless noted.
    static std::shared_ptr<Mesh> Box(glm::vec3 size, glm::vec4 colour = glm::vec4(1.0f));
    // A flat grid on the XZ plane facing +Y; uvTiles repeats the texture across it.
    static std::shared_ptr<Mesh> Plane(glm::vec2 size, int cells = 1, float uvTiles = 1.0f,
                                       glm::vec4 colour = glm::vec4(1.0f));
    static std::shared_ptr<Mesh> Sphere(float radius, int segments = 24, int rings = 16,
                                        glm::vec4 colour = glm::vec4(1.0f));
    // Axis along Y, capped at both ends.
    static std::shared_ptr<Mesh> Cylinder(float radius, float height, int segments = 24,
                                          glm::vec4 colour = glm::vec4(1.0f));
    // One mesh from several, each placed by its matrix: many parts, one draw call.
    static std::shared_ptr<Mesh> Merge(const std::vector<std::pair<const Mesh*, glm::mat4>>& parts);

  private:
    std::uint64_t version_ = 1;
    mutable Bounds bounds_;
    mutable std::uint64_t boundsVersion_ = 0;
};

}  // namespace ks
