// Mesh pieces for the bike and rider models.
#include "content/models/Shapes.h"

#include "engine/core/Transform.h"

#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <array>
#include <cmath>

namespace ks::content::shapes {

// Makes ring meshes and hands out shared unit boxes, cylinders and spheres, with the matrices that
// stretch them into parts. A part is usually a primitive plus a matrix: Tinted gives it a coloured
// copy, while Solid::Of records the volume that the same matrix encloses. WithoutHidden then tests
// a part's triangles against those volumes and drops the buried ones before a model is merged.
// Fitted and Solid::Of recognise a primitive by its address, so they need the shared object itself
// and not a copy. Joint supplies the middle point of a two-part limb.
std::shared_ptr<Mesh> Torus(float majorRadius, float radial, float axial, int segments, int sides,
                            glm::vec4 colour, float fromDegrees, float toDegrees) {
    auto m = std::make_shared<Mesh>();
    segments = std::max(3, segments);
    sides = std::max(3, sides);
    const float from = glm::radians(fromDegrees), to = glm::radians(toDegrees);
    // Runs to `segments` inclusive: a full ring repeats its first row at the end, so u can reach 1
    // there instead of wrapping back to 0. An arc is left open at both ends.
    for (int s = 0; s <= segments; ++s) {
        const float theta = from + (to - from) * float(s) / float(segments);
        // Angle about +X measured from +Z towards +Y, so 90 degrees is straight up.
        const glm::vec3 out{0.0f, std::sin(theta), std::cos(theta)};
        for (int k = 0; k <= sides; ++k) {
            const float phi = glm::two_pi<float>() * float(k) / float(sides);
            const float c = std::cos(phi), sn = std::sin(phi);
            m->vertices.push_back(out * (majorRadius + radial * c) + glm::vec3(axial * sn, 0.0f, 0.0f));
            // The normal of an ellipse is not its radius direction: each component is divided by
            // its half size, so neither `radial` nor `axial` may be zero.
            m->normals.push_back(glm::normalize(out * (c / radial) + glm::vec3(sn / axial, 0.0f, 0.0f)));
            m->uv.push_back({float(s) / float(segments), float(k) / float(sides)});
            m->colors.push_back(colour);
        }
    }
    const auto row = std::uint32_t(sides + 1);
    for (int s = 0; s < segments; ++s)
        for (int k = 0; k < sides; ++k) {
            // Corners of one grid cell, a and d on this row, b and c on the next. With 3 sides a
            // row holds 4 vertices, so s = 1, k = 2 gives a = 6, b = 10, c = 11, d = 7.
            const std::uint32_t a = std::uint32_t(s) * row + std::uint32_t(k), b = a + row, c = b + 1,
                                d = a + 1;
            for (auto [i, j, l] : {std::array{a, b, c}, std::array{a, c, d}}) {
                // Wind each triangle so its face points the way its vertex normals do.
                const glm::vec3 face =
                    glm::cross(m->vertices[j] - m->vertices[i], m->vertices[l] - m->vertices[i]);
                if (glm::dot(face, m->normals[i] + m->normals[j] + m->normals[l]) < 0.0f) std::swap(j, l);
                m->indices.insert(m->indices.end(), {i, j, l});
            }
        }
    m->MarkChanged();
    return m;
}

const Mesh& UnitBox() {
    // Made on the first call and kept until the program ends, so the reference stays valid and its
    // address can identify the primitive.
    static const std::shared_ptr<Mesh> box = Mesh::Box(glm::vec3(1.0f));
    return *box;
}
const Mesh& UnitCylinder() {
    static const std::shared_ptr<Mesh> cylinder = Mesh::Cylinder(0.5f, 1.0f, 20);
    return *cylinder;
}
const Mesh& UnitSphere() {
    static const std::shared_ptr<Mesh> sphere = Mesh::Sphere(0.5f, 20, 12);
    return *sphere;
}
const Mesh& SmallUnitCylinder() {
    static const std::shared_ptr<Mesh> cylinder = Mesh::Cylinder(0.5f, 1.0f, 12);
    return *cylinder;
}
const Mesh& SmallUnitSphere() {
    static const std::shared_ptr<Mesh> sphere = Mesh::Sphere(0.5f, 12, 8);
    return *sphere;
}

const Mesh& Fitted(const Mesh& unit, const glm::mat4& m) {
    constexpr float kSmall = 0.2f;
    // A cylinder's cross-section lies along its X and Z; a sphere is as wide as its widest axis.
    const float x = glm::length(glm::vec3(m[0])), y = glm::length(glm::vec3(m[1])),
                z = glm::length(glm::vec3(m[2]));
    // The column lengths are the part's scale. Length along Y doesn't count for a cylinder: a limb
    // 0.15 across and 0.46 long gets the 12-sided mesh, while one exactly 0.2 across keeps the
    // finer one.
    if (&unit == &UnitCylinder() && std::max(x, z) < kSmall) return SmallUnitCylinder();
    if (&unit == &UnitSphere() && std::max({x, y, z}) < kSmall) return SmallUnitSphere();
    return unit;
}

glm::mat3 AlignZ(glm::vec3 direction) {
    const float len = glm::length(direction);
    // Two coincident points give no direction; the identity avoids dividing by zero, and the
    // callers' length scale of 0 then flattens the part.
    if (len < 1e-6f) return glm::mat3(1.0f);
    const glm::vec3 f = direction / len;
    // Close to vertical, the cross product with up would shrink to nothing, so -Z takes over as
    // the hint.
    const glm::vec3 hint = std::fabs(f.y) > 0.99f ? glm::vec3(0, 0, -1) : glm::vec3(0, 1, 0);
    const glm::vec3 r = glm::normalize(glm::cross(hint, f));
    return glm::mat3(r, glm::cross(f, r), f);
}

glm::mat4 Place(glm::vec3 at, glm::vec3 size, glm::vec3 eulerDegrees) {
    // Read right to left: scaled along its own axes, then turned, then moved, so `size` is never
    // skewed by the rotation.
    return glm::translate(glm::mat4(1.0f), at) * glm::mat4_cast(Transform::FromEuler(eulerDegrees)) *
           glm::scale(glm::mat4(1.0f), size);
}

glm::mat4 BoxBetween(glm::vec3 a, glm::vec3 b, glm::vec2 section) {
    glm::mat4 m(AlignZ(b - a));
    // The primitives are centred on their origin, so the midpoint makes the ends land on a and b.
    m[3] = glm::vec4((a + b) * 0.5f, 1.0f);
    return m * glm::scale(glm::mat4(1.0f), {section.x, section.y, glm::length(b - a)});
}

glm::mat4 CylinderBetween(glm::vec3 a, glm::vec3 b, float diameter) {
    glm::mat4 m(AlignZ(b - a));
    m[3] = glm::vec4((a + b) * 0.5f, 1.0f);
    // +90 degrees about X lays the cylinder's Y axis onto Z.
    return m * glm::rotate(glm::mat4(1.0f), glm::half_pi<float>(), {1, 0, 0}) *
           glm::scale(glm::mat4(1.0f), {diameter, glm::length(b - a), diameter});
}

glm::mat4 Across(glm::vec3 at, float diameter, float width) {
    return glm::translate(glm::mat4(1.0f), at) *
           glm::rotate(glm::mat4(1.0f), glm::half_pi<float>(), {0, 0, 1}) *
           glm::scale(glm::mat4(1.0f), {diameter, width, diameter});
}

namespace {

// The nearest a facet of `unit` comes to its centre (a sphere) or its axis (a cylinder's sides):
// points closer than that are inside however coarse the facets are.
float InnerRadius(const Mesh& unit, bool sidesOnly) {
    float inner = 0.5f;
    for (std::size_t t = 0; t + 2 < unit.indices.size(); t += 3) {
        const glm::vec3 a = unit.vertices[unit.indices[t]], b = unit.vertices[unit.indices[t + 1]],
                        c = unit.vertices[unit.indices[t + 2]];
        glm::vec3 n = glm::cross(b - a, c - a);
        // A triangle without area has no normal to measure along.
        if (glm::length(n) < 1e-9f) continue;
        n = glm::normalize(n);
        if (sidesOnly && std::fabs(n.y) > 0.5f) continue;  // a cap
        // The distance from the origin to the facet's plane. For twelve even sides with corners at
        // radius 0.5 it is 0.5 * cos(15°), about 0.483.
        inner = std::min(inner, std::fabs(glm::dot(n, a)));
    }
    return inner;
}

}  // namespace

std::optional<Solid> Solid::Of(const Mesh& unit, const glm::mat4& m) {
    // A flattened part encloses nothing and its matrix has no inverse.
    if (std::fabs(glm::determinant(m)) < 1e-12f) return std::nullopt;
    Solid s;
    s.toUnit_ = glm::inverse(m);
    if (&unit == &UnitBox()) {
        s.shape_ = Shape::Box;
    } else if (&unit == &UnitCylinder() || &unit == &SmallUnitCylinder()) {
        // Measured once per primitive from its real facets, since every placement shares them.
        static const float big = InnerRadius(UnitCylinder(), true),
                           small = InnerRadius(SmallUnitCylinder(), true);
        s.shape_ = Shape::Cylinder;
        s.inner_ = &unit == &UnitCylinder() ? big : small;
    } else if (&unit == &UnitSphere() || &unit == &SmallUnitSphere()) {
        static const float big = InnerRadius(UnitSphere(), false),
                           small = InnerRadius(SmallUnitSphere(), false);
        s.shape_ = Shape::Sphere;
        s.inner_ = &unit == &UnitSphere() ? big : small;
    } else {
        return std::nullopt;
    }
    return s;
}

bool Solid::Contains(glm::vec3 p) const {
    // A hair inside the surface, so a face lying on another part's face is kept.
    constexpr float kMargin = 1e-4f;
    // Testing in unit space lets one fixed shape serve any placement; the margin therefore scales
    // with the part.
    const glm::vec3 u = glm::vec3(toUnit_ * glm::vec4(p, 1.0f));
    switch (shape_) {
        case Shape::Box:
            return glm::all(glm::lessThan(glm::abs(u), glm::vec3(0.5f - kMargin)));
        case Shape::Cylinder:
            return std::fabs(u.y) < 0.5f - kMargin &&
                   u.x * u.x + u.z * u.z < (inner_ - kMargin) * (inner_ - kMargin);
        case Shape::Sphere:
            return glm::dot(u, u) < (inner_ - kMargin) * (inner_ - kMargin);
    }
    return false;
}

std::shared_ptr<Mesh> WithoutHidden(const Mesh& mesh, const glm::mat4& m, const std::vector<Solid>& solids) {
    // Null tells the caller to go on using `mesh`, here and below when nothing was dropped.
    if (solids.empty() || !mesh.IsValid()) return nullptr;
    // Placed positions serve the test only; the result keeps the mesh's own coordinates, so the
    // caller must still apply `m`.
    std::vector<glm::vec3> placed(mesh.vertices.size());
    for (std::size_t i = 0; i < placed.size(); ++i)
        placed[i] = glm::vec3(m * glm::vec4(mesh.vertices[i], 1.0f));
    std::vector<std::uint32_t> kept;
    kept.reserve(mesh.indices.size());
    for (std::size_t t = 0; t + 2 < mesh.indices.size(); t += 3) {
        const glm::vec3 a = placed[mesh.indices[t]], b = placed[mesh.indices[t + 1]],
                        c = placed[mesh.indices[t + 2]];
        // Each solid is convex: a triangle with its three corners inside one lies wholly inside it.
        const bool hidden = std::any_of(solids.begin(), solids.end(), [&](const Solid& s) {
            return s.Contains(a) && s.Contains(b) && s.Contains(c);
        });
        if (!hidden)
            kept.insert(kept.end(), mesh.indices.begin() + std::ptrdiff_t(t),
                        mesh.indices.begin() + std::ptrdiff_t(t) + 3);
    }
    if (kept.size() == mesh.indices.size()) return nullptr;
    auto out = std::make_shared<Mesh>();
    std::vector<std::uint32_t> remap(mesh.vertices.size(), UINT32_MAX);
    const bool normals = mesh.normals.size() == mesh.vertices.size(),
               uv = mesh.uv.size() == mesh.vertices.size(),
               colours = mesh.colors.size() == mesh.vertices.size();
    // Rewrites the kept indices in place, numbering vertices in order of first use: 7, 3, 7
    // becomes 0, 1, 0. If every triangle was hidden the result is an empty mesh, not null.
    for (std::uint32_t& i : kept) {
        if (remap[i] == UINT32_MAX) {
            remap[i] = std::uint32_t(out->vertices.size());
            out->vertices.push_back(mesh.vertices[i]);
            if (normals) out->normals.push_back(mesh.normals[i]);
            if (uv) out->uv.push_back(mesh.uv[i]);
            if (colours) out->colors.push_back(mesh.colors[i]);
        }
        i = remap[i];
    }
    out->indices = std::move(kept);
    out->MarkChanged();
    return out;
}

std::shared_ptr<Mesh> Tinted(const Mesh& mesh, glm::vec4 colour) {
    // Copied first, because the primitives are shared and must keep their own colours.
    auto m = std::make_shared<Mesh>(mesh);
    m->colors.assign(m->vertices.size(), colour);
    m->MarkChanged();
    return m;
}

glm::vec3 Joint(glm::vec3 root, glm::vec3 tip, float upper, float lower, glm::vec3 bendTowards) {
    const glm::vec3 span = tip - root;
    // A tip out of reach is treated as just within it, leaving the limb almost straight; the lower
    // limit keeps the division by d finite.
    const float d = std::clamp(glm::length(span), 1e-4f, (upper + lower) * 0.999f);
    const glm::vec3 axis = span / glm::max(glm::length(span), 1e-4f);
    // Law of cosines: how far along the span the joint sits, and how far out from it.
    const float along = (upper * upper - lower * lower + d * d) / (2.0f * d);
    // A tip too close for the two lengths would make this negative, hence the floor at zero.
    const float out = std::sqrt(std::max(0.0f, upper * upper - along * along));
    // Only the part of the hint at right angles to the span is used, so bending doesn't shift the
    // joint along it.
    glm::vec3 bend = bendTowards - axis * glm::dot(bendTowards, axis);
    // A hint parallel to the span leaves nothing to normalise.
    if (glm::length(bend) < 1e-5f) bend = glm::vec3(0, 0, 1);
    return root + axis * along + glm::normalize(bend) * out;
}

}  // namespace ks::content::shapes
