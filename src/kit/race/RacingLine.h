// Riding the racing line: where to point a bike and how fast the bends ahead can be taken. The AI
// riders and the player's steering assist both ride by these.
#pragma once

#include <glm/glm.hpp>

namespace ks::kit {

class RacePath;

// The horizontal angle in degrees from a bike's heading to `target` (+ to the right); 0 when
// either direction is too short to tell.
float AngleTo(const glm::vec3& position, const glm::vec3& forward, const glm::vec3& target);

// The fastest speed (m/s) now, `distance` along `path` at `speed`, from which every bend within
// braking reach can still be taken with `grip` m/s² of sideways grip, braking at `decel` m/s².
float BendSpeed(const RacePath& path, float distance, float speed, float grip, float decel);

}  // namespace ks::kit
