// The game's entry to physics queries and settings; forwards to the running engine's world.
#pragma once

#include <limits>
#include <optional>

#include "engine/core/Ray.h"
#include "engine/physics/RaycastHit.h"

namespace ks {

enum class QueryTriggers { Ignore, Collide };

class Physics {
  public:
    static constexpr int kAllLayers = ~0;
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // The nearest collider along the ray within maxDistance whose object's layer is in layerMask.
    // Sees where every Transform is now, not where it was at the last step.
    static std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance = kInfinity,
                                             int layerMask = kAllLayers,
                                             QueryTriggers triggers = QueryTriggers::Ignore);

    static glm::vec3 gravity();
    static void SetGravity(const glm::vec3& g);
};

}  // namespace ks
