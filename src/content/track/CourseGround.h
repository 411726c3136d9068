// The ground a course lies on: a height grid that rolls freely away from the road and sinks just
// under it near the road, so the ground can never poke through the tarmac, whatever the hills do.
#pragma once

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/render/Mesh.h"
#include "kit/race/RacePath.h"

namespace ks::content::course {

class CourseGround {
  public:
    struct Shape {
        float cell = 8.0f;      // metres between grid lines
        float margin = 180.0f;  // ground beyond the course's extent, out to the fog
        float band = 28.0f;     // from the centre line, where the ground follows the road down
        float blend = 30.0f;    // beyond the band, the ease from the road's height to the rolling one
        float drop = 0.3f;      // how far under the road the ground lies in the band
    };
    // `roll(x, z)`: the ground's own height away from the road.
    CourseGround(const kit::RacePath& path, const Shape& shape,
                 const std::function<float(float, float)>& roll);

    // The height of the ground's triangles at (x, z), clamped to the grid's edge.
    float Height(float x, float z) const;
    // Horizontal distance from (x, z) to the centre line.
    float RoadDistance(float x, float z) const;
    // Whether (x, z) is at least `clearance` from the centre line; cheap far from the road.
    bool ClearOfRoad(float x, float z, float clearance) const;

    glm::vec2 min() const { return min_; }
    glm::vec2 max() const { return min_ + glm::vec2(float(nx_ - 1), float(nz_ - 1)) * shape_.cell; }

    // The triangles, `uvTile` metres per texture repeat; the same vertices feed the collider.
    std::shared_ptr<Mesh> BuildMesh(float uvTile) const;
    std::vector<glm::vec3> Vertices() const;
    std::vector<std::uint32_t> Indices() const;

  private:
    float At(int i, int j) const { return heights_[std::size_t(j) * std::size_t(nx_) + std::size_t(i)]; }

    const kit::RacePath& path_;
    Shape shape_;
    glm::vec2 min_{0.0f};
    int nx_ = 0, nz_ = 0;
    std::vector<float> heights_;
    std::vector<float> near_;  // distance to the road at each grid point, capped at band + blend
};

}  // namespace ks::content::course
