// The course's surfaces, painted in code: tarmac with its markings, grass, snow, concrete and
// paving, and the windows of city blocks. Each tiles seamlessly.
#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/render/Texture.h"

namespace ks::content::course {

// Across the road in u (0 left edge, 1 right edge), one repeat along it in v: edge lines and a
// dashed centre line on speckled tarmac.
std::shared_ptr<Texture> AsphaltTexture(unsigned seed);
// Speckled ground of `base` colour varied by up to `variation` each way.
std::shared_ptr<Texture> GroundTexture(glm::vec3 base, glm::vec3 variation, unsigned seed);
// Paving slabs with dark joints, `slabs` to a repeat.
std::shared_ptr<Texture> PavingTexture(glm::vec3 base, int slabs, unsigned seed);
// Four floors of four bays to a repeat; some windows lit. White walls: vertex colours tint them.
std::shared_ptr<Texture> WindowTexture(unsigned seed);
// Each of the above is painted once for its arguments and shared while anything holds it; a worker
// may paint a level's ahead of its build. These are kept until the next call, so a level's
// textures painted before it is built are still there when it is.
void HoldPainted(std::vector<std::shared_ptr<Texture>> textures);

}  // namespace ks::content::course
