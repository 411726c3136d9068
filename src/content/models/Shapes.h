// Mesh pieces the bike and rider models are assembled from: unit primitives placed by matrices,
// tyres and fenders as (partial) tori round the wheel axis, and limbs stretched between two points.
#pragma once

#include "engine/render/Mesh.h"

#include <glm/glm.hpp>

#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace ks::content::shapes {

// A ring round the X axis (a wheel's axle): the tube is an ellipse `radial` deep and `axial` wide
// (half sizes). `from`/`to` in degrees about +X from +Z (forward) limit it to an arc, for fenders.
std::shared_ptr<Mesh> Torus(float majorRadius, float radial, float axial, int segments, int sides,
                            glm::vec4 colour, float fromDegrees = 0.0f, float toDegrees = 360.0f);

// Unit primitives (1 m across, centred), shared by every model.
const Mesh& UnitBox();
const Mesh& UnitCylinder();  // along Y
const Mesh& UnitSphere();
// The same with 12 sides for parts under 20 cm across (a rider's joints and limbs): seen from a
// chase camera's 5 m or more their outline is within half a pixel of the finer one's, for a third
// of the triangles.
const Mesh& SmallUnitCylinder();
const Mesh& SmallUnitSphere();
// What to draw the unit cylinder or sphere `unit` with when placed by `m`: the 12-sided one for
// a part under 20 cm across, else `unit` itself (and any other mesh as it is).
const Mesh& Fitted(const Mesh& unit, const glm::mat4& m);

// Turns +Z onto `direction` (any length but zero), keeping +Y as near to up as it can.
glm::mat3 AlignZ(glm::vec3 direction);
// A part at a point, turned by Euler degrees and scaled.
glm::mat4 Place(glm::vec3 at, glm::vec3 size, glm::vec3 eulerDegrees = glm::vec3(0.0f));
// A unit box or cylinder stretched from a to b with the given cross-section.
glm::mat4 BoxBetween(glm::vec3 a, glm::vec3 b, glm::vec2 section);
glm::mat4 CylinderBetween(glm::vec3 a, glm::vec3 b, float diameter);
// A unit cylinder lying along X (an axle, a hub, a brake disc).
glm::mat4 Across(glm::vec3 at, float diameter, float width);

// A closed unit box, cylinder or sphere placed by a matrix: whatever lies wholly inside it can never
// be seen, so a model can leave it out.
class Solid {
  public:
    // Empty (hiding nothing) for a mesh that is not one of the unit primitives above, or a matrix
    // that flattens it.
    static std::optional<Solid> Of(const Mesh& unit, const glm::mat4& m);
    // Whether `p` (in the space `m` places into) lies inside the faceted primitive.
    bool Contains(glm::vec3 p) const;

  private:
    enum class Shape { Box, Cylinder, Sphere };
    Shape shape_ = Shape::Box;
    glm::mat4 toUnit_{1.0f};
    float inner_ = 0.5f;  // the facets' nearest approach to the axis (cylinder) or centre (sphere)
};

// `mesh` placed by `m` without the triangles that lie wholly inside one of `solids`, or null when
// none does (use `mesh` itself). The copy keeps only the vertices its triangles use.
std::shared_ptr<Mesh> WithoutHidden(const Mesh& mesh, const glm::mat4& m, const std::vector<Solid>& solids);

// Vertex colours of a copy of a mesh: the merge keeps them, so one material can show many colours.
std::shared_ptr<Mesh> Tinted(const Mesh& mesh, glm::vec4 colour);

// The knee or elbow of a two-bone limb from `root` to `tip`, bending towards `bendTowards`.
glm::vec3 Joint(glm::vec3 root, glm::vec3 tip, float upper, float lower, glm::vec3 bendTowards);

}  // namespace ks::content::shapes
