// The setting a course runs through, per environment: how the ground rolls, the sky, fog and sun,
// and what stands beside the road (trees, stands, rocks, buildings, lamps), kept clear of it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/track/Course.h"
#include "content/track/CourseGround.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace ks::content::course {

// The ground's own height away from the road.
std::function<float(float, float)> GroundRoll(Environment environment, unsigned seed,
                                              const kit::RacePath& path);
std::shared_ptr<Material> GroundMaterial(Environment environment, unsigned seed);
std::shared_ptr<Material> VergeMaterial(Environment environment, unsigned seed);
// Sky, fog, ambient light and the sun, on objects under `root`.
void LightCourse(Environment environment, GameObject& root);
// Places the setting under `root` and lists each placed thing in `props`.
void DressCourse(const CourseDesc& desc, const kit::RacePath& path, const CourseGround& ground,
                 GameObject& root, std::vector<CourseProp>& props);

// A renderer on a new child: course meshes are static and cast no blob shadows, which would lie
// at one fixed height across the hills.
GameObject& AddMeshObject(GameObject& parent, const std::string& name, std::shared_ptr<Mesh> mesh,
                          std::shared_ptr<Material> material);
// A plain material for vertex-coloured meshes.
std::shared_ptr<Material> PaintMaterial(float specular = 0.1f);

}  // namespace ks::content::course
