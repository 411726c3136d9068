// Something on the course that blocks the road at some moments and leaves it clear at others (a
// swinging arm, a closing gate). The race director keeps the ones on its course, each at the
// distance along the course where it crosses the road, and AI riders time their pass through them.
#pragma once

#include <glm/glm.hpp>

#include "engine/core/Component.h"

namespace ks::kit {

class RaceHazard : public Component {
  public:
    // A point where it crosses the road (world); the director finds its place along the course
    // from this when the hazard is handed over.
    virtual glm::vec3 crossing() const = 0;
    // Whether a body within `radius` metres of `point` (world) is clear of it `seconds` of game
    // time from now. Asked many times a frame, so it should be cheap.
    virtual bool ClearAt(float seconds, const glm::vec3& point, float radius) const = 0;
};

}  // namespace ks::kit
