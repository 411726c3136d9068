/*
 * Keeps the list of enabled cameras and does the math between world, viewport and screen space.
 * Enabling and disabling edit one shared list, which main() and allCameras() read. Conversions are
 * worked out anew on each call from the transform, the fields and the screen size, with nothing
 * cached. Screen conversions go through viewport space, and rays come from inverting the matrix
 * that projects points.
 */
#include "engine/render/Camera.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Screen.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace ks {
namespace {
std::vector<Camera*>& Registry() {
    static std::vector<Camera*> all;
    return all;
}
}  // namespace

void Camera::OnEnable() {
    Registry().push_back(this);
}
void Camera::OnDisable() {
    std::erase(Registry(), this);
}

Camera* Camera::main() {
    for (Camera* c : Registry())
        if (c->gameObject().CompareTag("MainCamera")) return c;
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    // Sorts a copy: the registry's own order, in which cameras were enabled, decides which tagged
    // one main() returns.
    std::vector<Camera*> out = Registry();
    std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    return out;
}

Rect Camera::pixelRect() const {
    const float w = float(std::max(1, Screen::width)), h = float(std::max(1, Screen::height));
    const float x0 = std::clamp(rect.x, 0.0f, 1.0f), y0 = std::clamp(rect.y, 0.0f, 1.0f);
    // The edges are clamped, not the width, so a part off screen is cut away: x = -0.25 with width
    // 0.5 on 800 pixels gives 0 to 200.
    const float x1 = std::clamp(rect.x + rect.width, 0.0f, 1.0f),
                y1 = std::clamp(rect.y + rect.height, 0.0f, 1.0f);
    // At least one pixel each way, since aspect() and ScreenToViewportPoint divide by these sizes.
    return {x0 * w, y0 * h, std::max(1.0f, (x1 - x0) * w), std::max(1.0f, (y1 - y0) * h)};
}

float Camera::aspect() const {
    const Rect r = pixelRect();
    return r.width / r.height;
}

glm::mat4 Camera::worldToCameraMatrix() const {
    const Transform& t = transform();
    // Our world looks down +Z; GL's eye space down -Z. Mirroring Z is what makes front faces
    // clockwise on screen (the renderer sets glFrontFace to match).
    const glm::mat4 rigid = glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(t.rotation());
    return glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1)) * glm::inverse(rigid);
}

glm::mat4 Camera::projectionMatrix() const {
    const float fov = glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f));
    const float n = std::max(1e-4f, nearClipPlane);
    // Far stays beyond near, as the projection divides by their difference: near 0.1 and far 0.05
    // give far 0.1001.
    const float f = std::max(n * 1.001f, farClipPlane);
    return glm::perspective(fov, aspect(), n, f);
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
    const glm::vec4 clip = viewProjectionMatrix() * glm::vec4(world, 1.0f);
    // Negative behind the camera, where dividing by a negative w also mirrors x and y, so check z
    // before using them.
    const float distance = glm::dot(world - transform().position(), transform().forward());
    // A point on the camera's plane has no projection; report it at the centre, at distance 0.
    if (std::abs(clip.w) < 1e-8f) return {0.5f, 0.5f, distance};
    const glm::vec2 ndc = glm::vec2(clip) / clip.w;
    return {ndc.x * 0.5f + 0.5f, ndc.y * 0.5f + 0.5f, distance};
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& viewport) const {
    // The point at distance z along the ray through the viewport point, measured along forward.
    const Ray ray = ViewportPointToRay(glm::vec2(viewport));
    const float along = glm::dot(ray.direction, transform().forward());
    const glm::vec3 eye = transform().position();
    // Measured from the eye, which lies on the same line as the ray, so the near plane's offset
    // does not count. With along 0.5, a depth of 10 is 20 units down the ray.
    return eye + ray.direction * (viewport.z / std::max(1e-6f, along));
}

Ray Camera::ViewportPointToRay(glm::vec2 viewport) const {
    const glm::mat4 inv = glm::inverse(viewProjectionMatrix());
    const glm::vec2 ndc = viewport * 2.0f - 1.0f;
    glm::vec4 nearP = inv * glm::vec4(ndc, -1.0f, 1.0f);
    glm::vec4 farP = inv * glm::vec4(ndc, 1.0f, 1.0f);
    nearP /= nearP.w;
    farP /= farP.w;
    const glm::vec3 dir = glm::vec3(farP - nearP);
    return {glm::vec3(nearP), glm::length(dir) > 0 ? glm::normalize(dir) : transform().forward()};
}

glm::vec3 Camera::ScreenToViewportPoint(const glm::vec3& screen) const {
    const Rect r = pixelRect();
    // Not clamped: pixels outside the rect give values below 0 or above 1.
    return {(screen.x - r.x) / r.width, (screen.y - r.y) / r.height, screen.z};
}

glm::vec3 Camera::ViewportToScreenPoint(const glm::vec3& viewport) const {
    const Rect r = pixelRect();
    return {r.x + viewport.x * r.width, r.y + viewport.y * r.height, viewport.z};
}

Ray Camera::ScreenPointToRay(glm::vec2 screen) const {
    return ViewportPointToRay(glm::vec2(ScreenToViewportPoint(glm::vec3(screen, 0.0f))));
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
    return ViewportToScreenPoint(WorldToViewportPoint(world));
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

}  // namespace ks
