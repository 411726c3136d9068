// A light: directional (like the sun, shining along its object's forward axis) or point (from
// its object's position out to `range`). The renderer uses the brightest directional light and
// the nearest few point lights.
#pragma once

#include "engine/core/Component.h"

#include <glm/glm.hpp>

#include <vector>

namespace ks {

class Light : public Component {
  public:
    enum class Type { Directional, Point };

    Type type = Type::Directional;
    glm::vec3 color{1.0f};
    float intensity = 1.0f;
    float range = 10.0f;  // point lights: where their light has faded to nothing

    static const std::vector<Light*>& All();
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace ks
