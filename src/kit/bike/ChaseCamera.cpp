// Follows the bike's drawn position (not its 50 Hz physics pose), so neither the bike nor the world
// stutters when frames and physics steps do not line up.
#include "kit/bike/ChaseCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Mathf.h"
#include "engine/core/Time.h"
#include "engine/physics/Physics.h"
#include "engine/render/Camera.h"
#include "kit/bike/BikeController.h"

namespace ks::kit {
namespace {

// A critically damped spring towards `goal` (frame-rate independent for any step).
void Spring(glm::vec3& value, glm::vec3& velocity, const glm::vec3& goal, float smoothTime, float dt) {
    const float omega = 2.0f / std::max(smoothTime, 1e-3f);
    const float x = omega * dt;
    const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    const glm::vec3 change = value - goal;
    const glm::vec3 temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * decay;
    value = goal + (change + temp) * decay;
}

const int kRayMask = ~(1 << BikeController::kLayer);

}  // namespace

void ChaseCamera::Awake() { camera_ = gameObject().GetComponent<Camera>(); }

bool ChaseCamera::Desired(glm::vec3& position, glm::vec3& look, glm::vec3& up) const {
    const BikeController* bike = target ? target.get() : BikeController::instance.get();
    if (!bike) return false;
    const glm::vec3 base = bike->visualPosition();
    position = base - heading_ * distance + glm::vec3(0.0f, height, 0.0f);
    look = base + heading_ * lookAhead + glm::vec3(0.0f, lookHeight, 0.0f);
    const glm::vec3 view = glm::normalize(look - position);
    const float roll = glm::radians(bike->lean() * leanShare);
    up = glm::angleAxis(-roll, view) * glm::vec3(0.0f, 1.0f, 0.0f);
    return true;
}

void ChaseCamera::Apply(const glm::vec3& position, const glm::vec3& look, const glm::vec3& up) {
    glm::vec3 p = position;
    // Never under the ground: find it below the camera, or below the bike for a camera in a bank.
    const glm::vec3 probe = p + glm::vec3(0.0f, 3.0f, 0.0f);
    if (auto hit = Physics::Raycast(Ray{probe, {0.0f, -1.0f, 0.0f}}, 3.0f + groundClearance + 50.0f, kRayMask))
        p.y = std::max(p.y, hit->point.y + groundClearance);
    transform().SetPosition(p);
    if (glm::length(look - p) > 1e-3f) transform().LookAt(look, up);
}

void ChaseCamera::Snap() {
    const BikeController* bike = target ? target.get() : BikeController::instance.get();
    if (!bike) return;
    const glm::vec3 fwd = bike->transform().forward();
    const glm::vec3 flat{fwd.x, 0.0f, fwd.z};
    if (glm::length(flat) > 1e-3f) heading_ = glm::normalize(flat);
    glm::vec3 position, look, up;
    if (!Desired(position, look, up)) return;
    position_ = position;
    look_ = look;
    velocity_ = lookVelocity_ = glm::vec3(0.0f);
    lastBase_ = bike->visualPosition();
    seenPlace_ = bike->placeCount();
    seenTarget_ = bike;
    snapped_ = true;
    Apply(position_, look_, up);
}

void ChaseCamera::LateUpdate() {
    const BikeController* bike = target ? target.get() : BikeController::instance.get();
    if (!bike) return;
    if (!snapped_ || bike != seenTarget_ || bike->placeCount() != seenPlace_) {
        Snap();
        return;
    }
    const float dt = std::max(Time::deltaTime, 0.0f);

    // The heading follows the bike's nose quickly and its travel a little, so a slide shows.
    const glm::vec3 fwd = bike->transform().forward();
    glm::vec3 flat{fwd.x, 0.0f, fwd.z};
    if (glm::length(flat) > 1e-3f && !bike->fallen()) {
        flat = glm::normalize(flat);
        const glm::vec3 blended = Mathf::Damp(heading_, flat, 6.0f, dt);
        if (glm::length(blended) > 1e-3f) heading_ = glm::normalize(blended);
    }

    glm::vec3 position, look, up;
    if (!Desired(position, look, up)) return;
    // The spring works on the offset from the bike, so speed alone never makes the camera trail.
    const glm::vec3 base = bike->visualPosition();
    glm::vec3 offset = position_ - lastBase_, lookOffset = look_ - lastBase_;
    Spring(offset, velocity_, position - base, followTime, dt);
    Spring(lookOffset, lookVelocity_, look - base, followTime * 0.5f, dt);
    position_ = base + offset;
    look_ = base + lookOffset;
    lastBase_ = base;
    Apply(position_, look_, up);

    if (Camera* cam = camera_.get()) {
        const float share = std::clamp(std::abs(bike->speed()) / std::max(bike->topSpeed(), 1.0f), 0.0f, 1.0f);
        cam->fieldOfView = baseFieldOfView + extraFieldOfView * share * share;
    }
}

}  // namespace ks::kit
