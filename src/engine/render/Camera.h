// A view into the world. Cameras draw in order of `depth` (lowest first, so a higher one draws on
// top); only enabled cameras on active objects draw. The camera whose object is tagged
// "MainCamera" is Camera::main().
//
// Coordinates, as in Unity:
//   viewport: x and y from 0 to 1 across the camera's rect, origin bottom-left; z is the distance
//             in front of the camera in world units.
//   screen:   pixels of the drawable (Screen::width x Screen::height), origin bottom-left, y up.
//             SDL events and DrawList2D use top-left pixels: y_screen = Screen::height - y_top.
// All of it is plain math on Screen::width/height, so it works headless.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ray.h"

#include <glm/glm.hpp>

#include <optional>
#include <vector>

namespace ks {

struct Rect {
    float x = 0.0f, y = 0.0f, width = 1.0f, height = 1.0f;
};

class Camera : public Component {
  public:
    enum class ClearFlags { Skybox, SolidColor, Depth, Nothing };

    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.1f;
    float farClipPlane = 1000.0f;
    ClearFlags clearFlags = ClearFlags::Skybox;
    glm::vec4 backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
    float depth = 0.0f;
    Rect rect;  // the part of the screen drawn into, in viewport units

    // The enabled camera tagged "MainCamera" (the first one when there are several), or null.
    static Camera* main();
    // Enabled cameras on active objects, sorted by depth (stable for equal depths).
    static std::vector<Camera*> allCameras();

    // The camera's rect in screen pixels (origin bottom-left), never smaller than 1x1.
    Rect pixelRect() const;
    float aspect() const;
    glm::mat4 worldToCameraMatrix() const;  // view matrix for GL (looks down -Z in eye space)
    glm::mat4 projectionMatrix() const;
    glm::mat4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }

    // A ray from the near plane through the screen point (pixels, bottom-left origin).
    Ray ScreenPointToRay(glm::vec2 screen) const;
    Ray ViewportPointToRay(glm::vec2 viewport) const;
    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
    glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    glm::vec3 ScreenToViewportPoint(const glm::vec3& screen) const;
    glm::vec3 ViewportToScreenPoint(const glm::vec3& viewport) const;

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace ks
