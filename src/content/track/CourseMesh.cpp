// Appending primitives to a mesh in place, so each material of a course is one draw call.
#include "content/track/CourseMesh.h"

#include <cmath>
#include <glm/gtc/constants.hpp>

namespace ks::content::course {
namespace {

// Appends simple solids to a mesh that may already hold others. Push adds one entry to each vertex
// array, which keeps them in step, and returns the index that Triangle needs. Corners are ordered
// so that (b - a) x (c - a) points out of the shape. Faces meeting at a hard edge get vertices of
// their own, because a vertex carries a single normal.
std::uint32_t Push(Mesh& mesh, glm::vec3 p, glm::vec3 n, glm::vec2 uv, glm::vec4 colour) {
    mesh.vertices.push_back(p);
    mesh.normals.push_back(n);
    mesh.uv.push_back(uv);
    mesh.colors.push_back(colour);
    return std::uint32_t(mesh.vertices.size() - 1);
}

void Triangle(Mesh& mesh, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    mesh.indices.insert(mesh.indices.end(), {a, b, c});
}

}  // namespace

void AddQuad(Mesh& mesh, glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, glm::vec4 colour, glm::vec2 uv0,
             glm::vec2 uv1) {
    // The corners go round the edge in order and should lie in one plane, as the normal comes from
    // the first three alone. A quad without area gets an upward normal, since normalising zero
    // would give NaN.
    glm::vec3 n = glm::cross(b - a, c - a);
    n = glm::length(n) > 1e-9f ? glm::normalize(n) : glm::vec3(0, 1, 0);
    // The four vertices are pushed in a row, so the others are i + 1 to i + 3.
    const std::uint32_t i = Push(mesh, a, n, {uv0.x, uv0.y}, colour);
    Push(mesh, b, n, {uv0.x, uv1.y}, colour);
    Push(mesh, c, n, {uv1.x, uv1.y}, colour);
    Push(mesh, d, n, {uv1.x, uv0.y}, colour);
    Triangle(mesh, i, i + 1, i + 2);
    Triangle(mesh, i, i + 2, i + 3);
}

void AddBox(Mesh& mesh, glm::vec3 centre, glm::vec3 size, const glm::mat3& axes, glm::vec4 colour,
            float uvScale, glm::vec2 roofUv) {
    // The columns of `axes` must be unit length, at right angles and not mirrored, or the box is
    // distorted or its faces turn inward.
    const glm::vec3 x = axes[0] * (size.x * 0.5f), y = axes[1] * (size.y * 0.5f),
                    z = axes[2] * (size.z * 0.5f);
    auto corner = [&](float sx, float sy, float sz) { return centre + x * sx + y * sy + z * sz; };
    // uvScale is the length of one texture repeat, so a wall 24 m wide with a scale of 12 runs
    // from 0 to 2. At zero or less the quad's default coordinates apply.
    auto side = [&](glm::vec3 a, glm::vec3 b, glm::vec3 c, glm::vec3 d, float across, float high) {
        if (uvScale > 0.0f)
            AddQuad(mesh, a, b, c, d, colour, {0, 0}, {across / uvScale, high / uvScale});
        else
            AddQuad(mesh, a, b, c, d, colour);
    };
    // Sides: bottom edge first, then up, so the texture's v runs up the wall.
    side(corner(-1, -1, -1), corner(-1, 1, -1), corner(1, 1, -1), corner(1, -1, -1), size.x, size.y);  // back
    side(corner(1, -1, 1), corner(1, 1, 1), corner(-1, 1, 1), corner(-1, -1, 1), size.x, size.y);  // front
    side(corner(-1, -1, 1), corner(-1, 1, 1), corner(-1, 1, -1), corner(-1, -1, -1), size.z, size.y);  // left
    side(corner(1, -1, -1), corner(1, 1, -1), corner(1, 1, 1), corner(1, -1, 1), size.z, size.y);  // right
    // Passing the same coordinate twice gives the whole face one point of the texture, so a wall
    // pattern does not appear on the roof or floor.
    AddQuad(mesh, corner(-1, 1, -1), corner(-1, 1, 1), corner(1, 1, 1), corner(1, 1, -1), colour, roofUv,
            roofUv);
    AddQuad(mesh, corner(-1, -1, -1), corner(1, -1, -1), corner(1, -1, 1), corner(-1, -1, 1), colour, roofUv,
            roofUv);
}

void AddCone(Mesh& mesh, glm::vec3 base, float radius, float height, int segments, glm::vec4 colour) {
    const glm::vec3 apex = base + glm::vec3(0, height, 0);
    // Tilts the normals up so they stand at right angles to the side: a radius of 2.2 m and a
    // height of 5.5 m give 0.4. The lower limit avoids dividing by a height of zero.
    const float slope = radius / std::max(height, 1e-4f);
    for (int s = 0; s < segments; ++s) {
        const float a0 = glm::two_pi<float>() * float(s) / float(segments);
        const float a1 = glm::two_pi<float>() * float(s + 1) / float(segments);
        const glm::vec3 d0{std::sin(a0), 0, std::cos(a0)}, d1{std::sin(a1), 0, std::cos(a1)};
        const glm::vec3 n0 = glm::normalize(d0 + glm::vec3(0, slope, 0));
        const glm::vec3 n1 = glm::normalize(d1 + glm::vec3(0, slope, 0));
        const glm::vec3 nm = glm::normalize(n0 + n1);
        const std::uint32_t i = Push(mesh, base + d0 * radius, n0, {0, 0}, colour);
        // The apex is pushed once per segment with that segment's middle normal. A single shared
        // apex could not follow the light round the cone.
        Push(mesh, apex, nm, {0.5f, 1}, colour);
        Push(mesh, base + d1 * radius, n1, {1, 0}, colour);
        // No base is added, so the cone is open from below.
        Triangle(mesh, i, i + 2, i + 1);
    }
}

void AddCylinder(Mesh& mesh, glm::vec3 base, glm::vec3 axis, float radius, float length, int segments,
                 glm::vec4 colour, bool caps) {
    // The helper must not be parallel to the axis, or the cross product would be zero. An upright
    // trunk therefore uses +X. The axis itself must have unit length.
    const glm::vec3 helper = std::abs(axis.y) < 0.9f ? glm::vec3(0, 1, 0) : glm::vec3(1, 0, 0);
    const glm::vec3 u = glm::normalize(glm::cross(helper, axis)), v = glm::cross(axis, u);
    const glm::vec3 top = base + axis * length;
    // The 0 without caps is only a filler, as the loop skips the cap code before using it.
    const std::uint32_t capBottom = caps ? Push(mesh, base, -axis, {0.5f, 0.5f}, colour) : 0;
    const std::uint32_t capTop = caps ? Push(mesh, top, axis, {0.5f, 0.5f}, colour) : 0;
    for (int s = 0; s < segments; ++s) {
        const float a0 = glm::two_pi<float>() * float(s) / float(segments);
        const float a1 = glm::two_pi<float>() * float(s + 1) / float(segments);
        const glm::vec3 d0 = u * std::cos(a0) + v * std::sin(a0), d1 = u * std::cos(a1) + v * std::sin(a1);
        const std::uint32_t i = Push(mesh, base + d0 * radius, d0, {0, 0}, colour);
        Push(mesh, top + d0 * radius, d0, {0, 1}, colour);
        Push(mesh, top + d1 * radius, d1, {1, 1}, colour);
        Push(mesh, base + d1 * radius, d1, {1, 0}, colour);
        // The side faces out along d: (top0-base0) x (top1-base0) with axis x d1 ~ outward.
        if (glm::dot(glm::cross(axis, d1 - d0), d0 + d1) > 0.0f) {
            Triangle(mesh, i, i + 1, i + 2);
            Triangle(mesh, i, i + 2, i + 3);
        } else {
            Triangle(mesh, i, i + 2, i + 1);
            Triangle(mesh, i, i + 3, i + 2);
        }
        if (!caps) continue;
        // The rim is pushed again for the caps because their normals point along the axis, not
        // outwards like the side's.
        const std::uint32_t b0 = Push(mesh, base + d0 * radius, -axis, {0, 0}, colour);
        const std::uint32_t b1 = Push(mesh, base + d1 * radius, -axis, {1, 0}, colour);
        const std::uint32_t t0 = Push(mesh, top + d0 * radius, axis, {0, 1}, colour);
        const std::uint32_t t1 = Push(mesh, top + d1 * radius, axis, {1, 1}, colour);
        // The caps face opposite ways, so their triangles turn in opposite directions.
        if (glm::dot(glm::cross(d0, d1), axis) > 0.0f) {
            Triangle(mesh, capTop, t0, t1);
            Triangle(mesh, capBottom, b1, b0);
        } else {
            Triangle(mesh, capTop, t1, t0);
            Triangle(mesh, capBottom, b0, b1);
        }
    }
}

void AddBlob(Mesh& mesh, glm::vec3 centre, glm::vec3 radii, float yaw, glm::vec4 colour, Random& rng,
             float jitter) {
    // Five rings of seven points make 35 vertices and 42 triangles for each blob.
    constexpr int kSegments = 7, kRings = 4;
    const float c = std::cos(yaw), s = std::sin(yaw);
    const std::uint32_t first = std::uint32_t(mesh.vertices.size());
    for (int r = 0; r <= kRings; ++r) {
        const float phi = glm::pi<float>() * float(r) / float(kRings);
        for (int k = 0; k < kSegments; ++k) {
            const float theta = glm::two_pi<float>() * float(k) / float(kSegments);
            glm::vec3 d{std::sin(phi) * std::cos(theta), std::cos(phi), std::sin(phi) * std::sin(theta)};
            // The poles are not jittered: each is seven vertices at one spot, and separate offsets
            // would tear them apart. The other three rings take 21 draws from rng.
            const float wobble = (r == 0 || r == kRings) ? 1.0f : 1.0f + rng.Range(-jitter, jitter);
            glm::vec3 p = d * radii * wobble;
            // Turns the point about the vertical so that local +Z goes to (sin yaw, cos yaw) in x
            // and z. A caller gets the yaw for a direction from atan2(x, z).
            p = {p.x * c + p.z * s, p.y, -p.x * s + p.z * c};
            Push(mesh, centre + p, glm::normalize(d), {float(k) / kSegments, float(r) / kRings}, colour);
        }
    }
    for (int r = 0; r < kRings; ++r)
        for (int k = 0; k < kSegments; ++k) {
            const std::uint32_t a = first + std::uint32_t(r * kSegments + k);
            // The remainder joins the last point of a ring to its first, which closes the shape.
            const std::uint32_t b = first + std::uint32_t(r * kSegments + (k + 1) % kSegments);
            const std::uint32_t a2 = a + kSegments, b2 = b + kSegments;
            // Rings run top to bottom and theta turns from +X towards +Z: (b-a) x (a2-a) faces out.
            // The poles' rings are one point each, so half of their quads have no area to draw.
            if (r != 0) Triangle(mesh, a, b, a2);
            // Each middle band gets 14 triangles and each band at a pole 7.
            if (r + 1 != kRings) Triangle(mesh, b, b2, a2);
        }
}

glm::mat3 FlatFrame(glm::vec3 forward) {
    forward.y = 0.0f;
    // A direction that is almost vertical has no heading left once flattened, so +Z stands in for
    // it.
    forward = glm::length(forward) > 1e-6f ? glm::normalize(forward) : glm::vec3(0, 0, 1);
    const glm::vec3 up{0, 1, 0};
    // The columns are right, up and forward, in the order AddBox applies to size.x, size.y and
    // size.z. For +Z the right is +X.
    return glm::mat3(glm::cross(up, forward), up, forward);
}

}  // namespace ks::content::course
