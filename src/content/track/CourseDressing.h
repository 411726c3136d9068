// What stands beside a course's road (trees, stands, rocks, buildings, lamps), kept clear of it,
// and the helpers every part of a course is drawn with.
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

// The settings of each environment (see Environments.h): each places what stands beside the road
// under `root`, from the course's seed, and lists each placed thing in `props`.
void DressGrass(const CourseDesc& desc, const kit::RacePath& path, const CourseGround& ground,
                GameObject& root, std::vector<CourseProp>& props);
void DressSnow(const CourseDesc& desc, const kit::RacePath& path, const CourseGround& ground,
               GameObject& root, std::vector<CourseProp>& props);
void DressCity(const CourseDesc& desc, const kit::RacePath& path, const CourseGround& ground,
               GameObject& root, std::vector<CourseProp>& props);

// A renderer on a new child: course meshes are static and cast no blob shadows, which would lie
// at one fixed height across the hills.
GameObject& AddMeshObject(GameObject& parent, const std::string& name, std::shared_ptr<Mesh> mesh,
                          std::shared_ptr<Material> material);
// A plain material for vertex-coloured meshes.
std::shared_ptr<Material> PaintMaterial(float specular = 0.1f);

}  // namespace ks::content::course
