// The look of a scene's world: sky, fog and ambient light. A scene builder puts one on an object
// of its scene; the renderer uses the most recently enabled one, or these defaults when there is
// none, so each scene brings its own and takes it away when it unloads.
#pragma once

#include "engine/core/Component.h"

#include <glm/glm.hpp>

#include <memory>

namespace ks {

// A sky drawn behind everything: a vertical gradient through top, horizon and bottom colours,
// with an optional sun disc and glow.
struct SkyMaterial {
    glm::vec3 topColor{0.20f, 0.40f, 0.75f};
    glm::vec3 horizonColor{0.75f, 0.85f, 0.95f};
    glm::vec3 bottomColor{0.35f, 0.38f, 0.40f};
    float exponent = 1.5f;  // how quickly the horizon colour gives way above and below
    bool sun = true;
    glm::vec3 sunDirection{0.3f, 0.5f, 0.8f};  // towards the sun, world space
    glm::vec3 sunColor{1.0f, 0.95f, 0.8f};
    float sunSize = 0.03f;  // radians of the disc's radius
};

class RenderSettings : public Component {
  public:
    enum class FogMode { Off, Linear, Exponential };

    FogMode fogMode = FogMode::Off;
    glm::vec3 fogColor{0.75f, 0.85f, 0.95f};
    float fogDensity = 0.01f;  // exponential fog
    float fogStartDistance = 30.0f;
    float fogEndDistance = 200.0f;
    glm::vec3 ambientLight{0.35f, 0.37f, 0.42f};
    std::shared_ptr<SkyMaterial> skybox;  // null: cameras clear to their background colour
    float shadowGroundHeight = 0.0f;      // world Y where blob shadows lie
    float shadowStrength = 0.55f;

    // The settings in force: the last enabled component, or a default-made one.
    static const RenderSettings& Active();

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace ks
