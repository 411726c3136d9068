// Shaping the ground grid round the road.
#include "content/track/CourseGround.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ks::content::course {
namespace {

// Builds a height grid once from the road and a rolling height function, then answers height and
// distance queries from it. The constructor sizes the grid, records each point's distance to the
// road in near_, and blends the two heights into heights_. Height, Vertices and Indices share one
// row order and one way of splitting cells, so queries agree with the drawn triangles. ClearOfRoad
// uses near_ as a shortcut and falls back on the exact RoadDistance.
struct Nearest {
    float distance;
    float height;  // of the road at the nearest point
};

// The nearest point of segment a-b to p, on the ground plane.
Nearest ToSegment(glm::vec2 p, glm::vec3 a, glm::vec3 b) {
    const glm::vec2 a2{a.x, a.z}, ab{b.x - a.x, b.z - a.z};
    const float len2 = glm::dot(ab, ab);
    // The clamp keeps the point on the segment. Two samples at the same place give zero length,
    // and t = 0 then avoids a division by zero.
    const float t = len2 > 0.0f ? std::clamp(glm::dot(p - a2, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return {glm::length(p - (a2 + ab * t)), a.y + (b.y - a.y) * t};
}

}  // namespace

// The path is kept by reference and read again by RoadDistance, so it must outlive this object.
// `roll` is used only during construction.
CourseGround::CourseGround(const kit::RacePath& path, const Shape& shape,
                           const std::function<float(float, float)>& roll)
    : path_(path), shape_(shape) {
    const auto& samples = path.samples();
    glm::vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (const auto& s : samples) {
        lo = glm::min(lo, glm::vec2(s.point.x, s.point.z));
        hi = glm::max(hi, glm::vec2(s.point.x, s.point.z));
    }
    // Without samples the limits would still be inverted, so the grid is centred on the origin
    // with just the margin around it.
    if (samples.empty()) lo = hi = glm::vec2(0.0f);
    lo -= shape_.margin;
    hi += shape_.margin;
    const float cell = shape_.cell;
    // Snaps the corner to a multiple of the cell. With cells of 8 m a limit of -50 - 180 = -230
    // becomes -232, and a far limit of 250 then needs 62 points, the last at 256.
    min_ = glm::floor(lo / cell) * cell;
    nx_ = int(std::ceil((hi.x - min_.x) / cell)) + 1;
    nz_ = int(std::ceil((hi.y - min_.y) / cell)) + 1;

    const float reach = shape_.band + shape_.blend;
    // Starting at the full reach, 58 m by default, marks a point as having no road near it until a
    // segment proves otherwise.
    near_.assign(std::size_t(nx_) * std::size_t(nz_), reach);
    std::vector<float> roadHeight(near_.size(), 0.0f);
    // Each stretch of road stamps the grid points within reach of it, keeping the nearest.
    const std::size_t segments =
        samples.size() < 2 ? 0 : (path.closed() ? samples.size() : samples.size() - 1);
    for (std::size_t s = 0; s < segments; ++s) {
        const glm::vec3 a = samples[s].point, b = samples[(s + 1) % samples.size()].point;
        // Only the grid points in the segment's box, widened by the reach and clipped to the grid,
        // are visited.
        const int i0 = std::max(0, int(std::floor((std::min(a.x, b.x) - reach - min_.x) / cell)));
        const int i1 = std::min(nx_ - 1, int(std::ceil((std::max(a.x, b.x) + reach - min_.x) / cell)));
        const int j0 = std::max(0, int(std::floor((std::min(a.z, b.z) - reach - min_.y) / cell)));
        const int j1 = std::min(nz_ - 1, int(std::ceil((std::max(a.z, b.z) + reach - min_.y) / cell)));
        for (int j = j0; j <= j1; ++j)
            for (int i = i0; i <= i1; ++i) {
                const std::size_t k = std::size_t(j) * std::size_t(nx_) + std::size_t(i);
                const Nearest n = ToSegment(min_ + glm::vec2(float(i), float(j)) * cell, a, b);
                // Where two stretches pass close to each other the nearer one sets the height. A
                // tie keeps the earlier one.
                if (n.distance < near_[k]) {
                    near_[k] = n.distance;
                    roadHeight[k] = n.height;
                }
            }
    }
    heights_.resize(near_.size());
    for (int j = 0; j < nz_; ++j)
        for (int i = 0; i < nx_; ++i) {
            const std::size_t k = std::size_t(j) * std::size_t(nx_) + std::size_t(i);
            const glm::vec2 p = min_ + glm::vec2(float(i), float(j)) * cell;
            const float free = roll(p.x, p.y);
            if (near_[k] >= reach) {
                heights_[k] = free;
                continue;
            }
            // Within the band every corner of a triangle that reaches the road sits under it.
            const float under = roadHeight[k] - shape_.drop;
            // Negative inside the band, where smoothstep clamps it to 0 and the ground stays at
            // `under`. With the default shape 43 m gives 0.5: a road at 10 m and free ground at 20
            // m blend to 14.85 m.
            const float t = (near_[k] - shape_.band) / shape_.blend;
            heights_[k] = under + (free - under) * glm::smoothstep(0.0f, 1.0f, t);
        }
}

float CourseGround::Height(float x, float z) const {
    const float cell = shape_.cell;
    // Stops just short of the last grid line so that i + 1 and j + 1 still name grid points.
    // Positions outside take the height at the edge.
    const float gx = std::clamp((x - min_.x) / cell, 0.0f, float(nx_ - 1) - 1e-4f);
    const float gz = std::clamp((z - min_.y) / cell, 0.0f, float(nz_ - 1) - 1e-4f);
    const int i = int(gx), j = int(gz);
    const float fx = gx - float(i), fz = gz - float(j);
    const float h00 = At(i, j), h10 = At(i + 1, j), h01 = At(i, j + 1), h11 = At(i + 1, j + 1);
    // Each cell is split along its 00-11 diagonal, as in Indices().
    if (fz >= fx) return h00 + fz * (h01 - h00) + fx * (h11 - h01);
    // The triangle 00-10-11. With fx = 0.75, fz = 0.25 and heights 0, 4 and 8 it gives 3 + 1 = 4.
    return h00 + fx * (h10 - h00) + fz * (h11 - h10);
}

float CourseGround::RoadDistance(float x, float z) const {
    const auto& samples = path_.samples();
    // With no road, any point counts as clear.
    if (samples.empty()) return std::numeric_limits<float>::max();
    const std::size_t segments =
        samples.size() < 2 ? 0 : (path_.closed() ? samples.size() : samples.size() - 1);
    // Starting from the first sample gives a path of one point a distance too, as it has no
    // segments.
    float best = glm::length(glm::vec2(x - samples[0].point.x, z - samples[0].point.z));
    for (std::size_t s = 0; s < segments; ++s)
        best = std::min(
            best, ToSegment({x, z}, samples[s].point, samples[(s + 1) % samples.size()].point).distance);
    return best;
}

bool CourseGround::ClearOfRoad(float x, float z, float clearance) const {
    const float cell = shape_.cell;
    // The nearest grid point is at most half a cell's diagonal away, 0.7071 of a cell, which
    // `slack` rounds up.
    const int i = int(std::lround((x - min_.x) / cell)), j = int(std::lround((z - min_.y) / cell));
    // near_ is capped at band + blend, so larger clearances must be measured exactly.
    if (i >= 0 && j >= 0 && i < nx_ && j < nz_ && clearance + cell < shape_.band + shape_.blend) {
        // Distance changes no faster than position: the nearest grid point bounds it.
        const float known = near_[std::size_t(j) * std::size_t(nx_) + std::size_t(i)];
        const float slack = cell * 0.7072f;
        // With cells of 8 m and a clearance of 12 m, a known distance from 17.66 m up is clear and
        // one below 6.34 m is not. Only those between need the full scan.
        if (known - slack >= clearance) return true;
        if (known + slack < clearance) return false;
    }
    return RoadDistance(x, z) >= clearance;
}

std::vector<glm::vec3> CourseGround::Vertices() const {
    std::vector<glm::vec3> v;
    v.reserve(heights_.size());
    // Goes row by row, the order in which Indices numbers the points.
    for (int j = 0; j < nz_; ++j)
        for (int i = 0; i < nx_; ++i) {
            const glm::vec2 p = min_ + glm::vec2(float(i), float(j)) * shape_.cell;
            v.emplace_back(p.x, At(i, j), p.y);
        }
    return v;
}

std::vector<std::uint32_t> CourseGround::Indices() const {
    std::vector<std::uint32_t> idx;
    idx.reserve(std::size_t(nx_ - 1) * std::size_t(nz_ - 1) * 6);
    for (int j = 0; j + 1 < nz_; ++j)
        for (int i = 0; i + 1 < nx_; ++i) {
            const auto v00 = std::uint32_t(j * nx_ + i), v10 = v00 + 1;
            const auto v01 = std::uint32_t((j + 1) * nx_ + i), v11 = v01 + 1;
            // Wound so that both triangles face up.
            idx.insert(idx.end(), {v00, v01, v11, v00, v11, v10});
        }
    return idx;
}

std::shared_ptr<Mesh> CourseGround::BuildMesh(float uvTile) const {
    auto mesh = std::make_shared<Mesh>();
    mesh->vertices = Vertices();
    mesh->indices = Indices();
    mesh->uv.reserve(mesh->vertices.size());
    // Taken from the world position, so the texture does not shift with the grid's corner. uvTile
    // must not be zero.
    for (const glm::vec3& v : mesh->vertices) mesh->uv.emplace_back(v.x / uvTile, v.z / uvTile);
    mesh->RecalculateNormals();
    mesh->FillMissingAttributes();
    mesh->MarkChanged();
    return mesh;
}

}  // namespace ks::content::course
