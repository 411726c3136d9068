/*
 * Builds indexed triangle meshes, either from shape parameters or by merging others, and derives
 * bounds and normals from them. The builders append position, normal, UV and colour together for
 * each vertex, so the arrays stay parallel, then add indices wound to face outward. Bounds are
 * measured lazily, when the version has moved on since the last measurement. Merge takes its parts
 * through the validity check and the attribute filling first, so its loops can index every array
 * without further tests.
 */
#include "engine/render/Mesh.h"

#include <glm/gtc/constants.hpp>

#include <algorithm>
#include <cmath>

namespace ks {

void Mesh::MarkChanged() {
    ++version_;
}

// The cached box is reused until version_ moves. boundsVersion_ starts at 0 and version_ at 1, so
// the first call measures. After editing vertices without MarkChanged, a box already measured is
// returned unaltered.
const Bounds& Mesh::bounds() const {
    if (boundsVersion_ != version_) {
        boundsVersion_ = version_;
        // Reset first, so a mesh whose vertices were all removed reports a zero box at the origin
        // and not its former one.
        bounds_ = {};
        if (!vertices.empty()) {
            // Seeded from a real vertex, since starting at zero would stretch the box to the
            // origin: vertices spanning x 5 to 7 would report 0 to 7.
            bounds_.min = bounds_.max = vertices.front();
            for (const auto& v : vertices) {
                bounds_.min = glm::min(bounds_.min, v);
                bounds_.max = glm::max(bounds_.max, v);
            }
        }
    }
    return bounds_;
}

bool Mesh::IsValid() const {
    const std::size_t n = vertices.size();
    auto fits = [n](std::size_t size) { return size == 0 || size == n; };
    if (!fits(normals.size()) || !fits(uv.size()) || !fits(colors.size())) return false;
    if (indices.size() % 3 != 0) return false;
    // A mesh with no vertices passes only if it has no indices either, since no index is below 0.
    return std::all_of(indices.begin(), indices.end(), [n](std::uint32_t i) { return i < n; });
}

void Mesh::RecalculateNormals() {
    // The normals start at zero because they serve as running sums in the loop below; old values
    // would leak into the result.
    normals.assign(vertices.size(), glm::vec3(0.0f));
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3) {
        const std::uint32_t a = indices[t], b = indices[t + 1], c = indices[t + 2];
        // Triangles pointing outside the array are skipped, so this can run on a mesh that IsValid
        // would reject.
        if (a >= vertices.size() || b >= vertices.size() || c >= vertices.size()) continue;
        // Area-weighted, so small slivers do not bend the shading.
        const glm::vec3 n = glm::cross(vertices[b] - vertices[a], vertices[c] - vertices[a]);
        // Vertices shared between triangles blend their facings into smooth shading. Corners
        // duplicated per face, as AddQuad makes them, stay flat.
        normals[a] += n;
        normals[b] += n;
        normals[c] += n;
    }
    // A vertex used by no triangle, or whose sum cancels out, gets straight up; normalising a zero
    // vector would give NaN.
    for (auto& n : normals) n = glm::length(n) > 1e-12f ? glm::normalize(n) : glm::vec3(0, 1, 0);
    MarkChanged();
}

// An array of the wrong length is replaced as a whole, not padded, so partly filled data is lost.
void Mesh::FillMissingAttributes() {
    if (normals.size() != vertices.size()) RecalculateNormals();
    if (uv.size() != vertices.size()) uv.assign(vertices.size(), glm::vec2(0.0f));
    if (colors.size() != vertices.size()) colors.assign(vertices.size(), glm::vec4(1.0f));
}

namespace {

void AddQuad(Mesh& m, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec3 n, glm::vec4 colour) {
    // a-b-c-d go round the quad; the two triangles keep the outward winding whichever way the
    // caller listed the corners.
    const auto base = static_cast<std::uint32_t>(m.vertices.size());
    // With a=(0,0,0), b=(1,0,0), c=(1,1,0) the cross product is +Z. If n is -Z the dot product is
    // -1, and the second and third corners of both triangles swap.
    const bool flip = glm::dot(glm::cross(b - a, c - a), n) < 0.0f;
    for (auto [p, t] :
         {std::pair{a, glm::vec2(0, 0)}, {b, glm::vec2(1, 0)}, {c, glm::vec2(1, 1)}, {d, glm::vec2(0, 1)}}) {
        // Each quad owns its four vertices, because neighbouring faces need different normals and
        // UVs at the same corner.
        m.vertices.push_back(p);
        m.normals.push_back(n);
        m.uv.push_back(t);
        m.colors.push_back(colour);
    }
    if (!flip)
        m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    else
        m.indices.insert(m.indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
}

}  // namespace

std::shared_ptr<Mesh> Mesh::Box(glm::vec3 size, glm::vec4 colour) {
    auto m = std::make_shared<Mesh>();
    const glm::vec3 h = size * 0.5f;
    for (int axis = 0; axis < 3; ++axis) {
        for (float s : {-1.0f, 1.0f}) {
            glm::vec3 n(0.0f);
            n[axis] = s;
            // The other two axes in cyclic order: for axis 1 (Y), u is 2 (Z) and v is 0 (X). The
            // corners are listed the same way for both signs of s, so on one of each pair of faces
            // AddQuad has to flip the winding.
            const int u = (axis + 1) % 3, v = (axis + 2) % 3;
            auto corner = [&](float cu, float cv) {
                glm::vec3 p(0.0f);
                p[axis] = s * h[axis];
                p[u] = cu * h[u];
                p[v] = cv * h[v];
                return p;
            };
            AddQuad(*m, corner(-1, -1), corner(1, -1), corner(1, 1), corner(-1, 1), n, colour);
        }
    }
    return m;
}

std::shared_ptr<Mesh> Mesh::Plane(glm::vec2 size, int cells, float uvTiles, glm::vec4 colour) {
    auto m = std::make_shared<Mesh>();
    // At least one cell, as the count is a divisor below; at most 1024, which gives 1025 * 1025 =
    // 1050625 vertices.
    cells = std::clamp(cells, 1, 1024);
    const int row = cells + 1;
    for (int z = 0; z <= cells; ++z) {
        for (int x = 0; x <= cells; ++x) {
            const float fx = float(x) / cells, fz = float(z) / cells;
            m->vertices.push_back({(fx - 0.5f) * size.x, 0.0f, (fz - 0.5f) * size.y});
            m->normals.push_back({0, 1, 0});
            m->uv.push_back(glm::vec2(fx, fz) * uvTiles);
            m->colors.push_back(colour);
        }
    }
    for (int z = 0; z < cells; ++z) {
        for (int x = 0; x < cells; ++x) {
            // The cell's first corner; adding r moves one row along Z. With 2 cells a row holds 3
            // vertices, so cell x=1, z=1 starts at 4 and uses 4, 7, 5 and 5, 7, 8.
            const auto i = static_cast<std::uint32_t>(z * row + x);
            const auto r = static_cast<std::uint32_t>(row);
            // cross((0,0,1),(1,0,0)) = +Y: up is outward.
            m->indices.insert(m->indices.end(), {i, i + r, i + 1, i + 1, i + r, i + r + 1});
        }
    }
    return m;
}

std::shared_ptr<Mesh> Mesh::Sphere(float radius, int segments, int rings, glm::vec4 colour) {
    auto m = std::make_shared<Mesh>();
    segments = std::clamp(segments, 3, 512);
    // Two rings are the least that enclose anything: with one, both pole tests below would skip
    // every triangle.
    rings = std::clamp(rings, 2, 512);
    for (int r = 0; r <= rings; ++r) {
        const float theta = glm::pi<float>() * float(r) / rings;  // 0 at the top
        // One column more than there are segments: the last repeats the first position with u = 1
        // instead of 0. Sharing them would run the whole texture backwards across the last
        // segment.
        for (int s = 0; s <= segments; ++s) {
            const float phi = glm::two_pi<float>() * float(s) / segments;
            const glm::vec3 n(std::sin(theta) * std::cos(phi), std::cos(theta),
                              std::sin(theta) * std::sin(phi));
            m->vertices.push_back(n * radius);
            m->normals.push_back(n);
            m->uv.push_back({float(s) / segments, float(r) / rings});
            m->colors.push_back(colour);
        }
    }
    const auto row = static_cast<std::uint32_t>(segments + 1);
    for (std::uint32_t r = 0; r < std::uint32_t(rings); ++r) {
        for (std::uint32_t s = 0; s < std::uint32_t(segments); ++s) {
            // All vertices of the top and bottom rows sit on a pole, so one triangle of each quad
            // there has no area and is left out. That leaves 2 * segments * (rings - 1) triangles.
            const std::uint32_t a = r * row + s, b = a + row;
            // Going down a ring and along phi: cross(down, along) points outward.
            if (r != 0) m->indices.insert(m->indices.end(), {a, a + 1, b});
            if (r + 1 != std::uint32_t(rings)) m->indices.insert(m->indices.end(), {a + 1, b + 1, b});
        }
    }
    return m;
}

std::shared_ptr<Mesh> Mesh::Cylinder(float radius, float height, int segments, glm::vec4 colour) {
    auto m = std::make_shared<Mesh>();
    segments = std::clamp(segments, 3, 512);
    const float h = height * 0.5f;
    const auto seg = static_cast<std::uint32_t>(segments);
    // Side: a strip of quads with outward normals.
    for (std::uint32_t s = 0; s <= seg; ++s) {
        const float phi = glm::two_pi<float>() * float(s) / segments;
        const glm::vec3 n(std::cos(phi), 0.0f, std::sin(phi));
        // Bottom before top, so even indices are the lower rim and odd ones the upper. The strip
        // indices below rely on this order.
        for (float y : {-h, h}) {
            m->vertices.push_back(n * radius + glm::vec3(0, y, 0));
            m->normals.push_back(n);
            m->uv.push_back({float(s) / segments, y > 0 ? 1.0f : 0.0f});
            m->colors.push_back(colour);
        }
    }
    for (std::uint32_t s = 0; s < seg; ++s) {
        const std::uint32_t b0 = s * 2, t0 = b0 + 1, b1 = b0 + 2, t1 = b0 + 3;
        m->indices.insert(m->indices.end(), {b0, t0, b1, b1, t0, t1});
    }
    // Caps: a fan round a centre vertex each.
    for (float y : {-h, h}) {
        const glm::vec3 n(0, y > 0 ? 1.0f : -1.0f, 0);
        // Taken before the push, so it is the centre's own index; the rim follows from centre + 1.
        // Caps don't reuse the side's rim, whose normals point sideways.
        const auto centre = static_cast<std::uint32_t>(m->vertices.size());
        m->vertices.push_back({0, y, 0});
        m->normals.push_back(n);
        m->uv.push_back({0.5f, 0.5f});
        m->colors.push_back(colour);
        for (std::uint32_t s = 0; s <= seg; ++s) {
            const float phi = glm::two_pi<float>() * float(s) / segments;
            m->vertices.push_back({std::cos(phi) * radius, y, std::sin(phi) * radius});
            m->normals.push_back(n);
            m->uv.push_back({0.5f + 0.5f * std::cos(phi), 0.5f + 0.5f * std::sin(phi)});
            m->colors.push_back(colour);
        }
        for (std::uint32_t s = 0; s < seg; ++s) {
            // Growing phi turns from +X towards +Z, and cross(X, Z) is -Y, so centre, a, b faces
            // down and the top cap needs the reverse.
            const std::uint32_t a = centre + 1 + s, b = a + 1;
            if (y > 0)
                m->indices.insert(m->indices.end(), {centre, b, a});
            else
                m->indices.insert(m->indices.end(), {centre, a, b});
        }
    }
    return m;
}

// Null and invalid parts are left out without notice; if none remain the result is an empty mesh.
std::shared_ptr<Mesh> Mesh::Merge(const std::vector<std::pair<const Mesh*, glm::mat4>>& parts) {
    auto out = std::make_shared<Mesh>();
    // Sized once: grown a part at a time, the arrays would keep up to twice what they hold.
    std::vector<std::pair<const Mesh*, glm::mat4>> valid;
    valid.reserve(parts.size());
    std::size_t vertexCount = 0, indexCount = 0;
    for (const auto& part : parts)
        if (part.first && part.first->IsValid()) {
            valid.push_back(part);
            vertexCount += part.first->vertices.size();
            indexCount += part.first->indices.size();
        }
    out->vertices.reserve(vertexCount);
    out->normals.reserve(vertexCount);
    out->uv.reserve(vertexCount);
    out->colors.reserve(vertexCount);
    out->indices.reserve(indexCount);
    for (const auto& [part, matrix] : valid) {
        // A copy, because filling in attributes must not alter the caller's mesh.
        Mesh src = *part;
        src.FillMissingAttributes();
        // Each part's indices count from its own first vertex. After a 24-vertex box, index 5 of
        // the next part becomes 29.
        const auto base = static_cast<std::uint32_t>(out->vertices.size());
        // Keeps normals perpendicular under uneven scale. Scaling X by 2 turns the slope direction
        // (1,-1,0) into (2,-1,0); the normal (1,1,0) becomes (0.5,1,0), still at right angles,
        // where the plain matrix would give (2,1,0).
        const glm::mat3 normalMatrix = glm::transpose(glm::inverse(glm::mat3(matrix)));
        // A mirroring matrix turns the winding inside out; swap two corners to keep it outward.
        const bool mirrored = glm::determinant(glm::mat3(matrix)) < 0.0f;
        for (std::size_t i = 0; i < src.vertices.size(); ++i) {
            out->vertices.push_back(glm::vec3(matrix * glm::vec4(src.vertices[i], 1.0f)));
            const glm::vec3 n = normalMatrix * src.normals[i];
            out->normals.push_back(glm::length(n) > 1e-12f ? glm::normalize(n) : glm::vec3(0, 1, 0));
            out->uv.push_back(src.uv[i]);
            out->colors.push_back(src.colors[i]);
        }
        for (std::size_t t = 0; t + 2 < src.indices.size(); t += 3) {
            const std::uint32_t a = src.indices[t], b = src.indices[t + 1], c = src.indices[t + 2];
            if (mirrored)
                out->indices.insert(out->indices.end(), {base + a, base + c, base + b});
            else
                out->indices.insert(out->indices.end(), {base + a, base + b, base + c});
        }
    }
    return out;
}

}  // namespace ks
