// The swing: the offset from the bike turns about the vertical from behind to the front, its
// length and height easing to the end pose, pulled in short of anything in the way.
#include "kit/race/FinishCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "kit/bike/BikeController.h"
#include "kit/bike/ChaseCamera.h"

namespace ks::kit {
namespace {

constexpr glm::vec3 kUp{0.0f, 1.0f, 0.0f};

glm::vec3 Flat(const glm::vec3& v) {
    const glm::vec3 flat{v.x, 0.0f, v.z};
    const float length = glm::length(flat);
    return length > 1e-4f ? flat / length : glm::vec3{0.0f, 0.0f, 1.0f};
}

// The signed angle from `a` to `b` about the vertical, both flat unit vectors.
float YawBetween(const glm::vec3& a, const glm::vec3& b) {
    return std::atan2(a.z * b.x - a.x * b.z, glm::dot(a, b));
}

glm::vec3 Yawed(const glm::vec3& v, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return {v.x * c + v.z * s, v.y, -v.x * s + v.z * c};
}

}  // namespace

void FinishCamera::Begin() {
    const BikeController* bike = target ? target.get() : BikeController::instance.get();
    if (begun_ || !bike) return;
    begun_ = true;
    age_ = 0.0f;
    from_ = transform().position() - bike->visualPosition();
    forward_ = Flat(bike->transform().forward());
}

void FinishCamera::LateUpdate() {
    const BikeController* bike = target ? target.get() : BikeController::instance.get();
    if (!begun_ || !bike) return;
    age_ += std::max(Time::unscaledDeltaTime, 0.0f);
    const float t = std::clamp(seconds > 0.0f ? age_ / seconds : 1.0f, 0.0f, 1.0f);
    const float eased = t * t * (3.0f - 2.0f * t);

    // Round the side the camera is already nearer, ending ahead of the bike and a little off its nose.
    const glm::vec3 startDir = Flat(from_);
    const float side = YawBetween(forward_, startDir) >= 0.0f ? 1.0f : -1.0f;
    const glm::vec3 endDir = Yawed(forward_, side * glm::radians(sideAngle));
    // Both lie on the same side of the nose, so the short way between them passes that flank.
    const float turn = YawBetween(startDir, endDir);
    const glm::vec3 dir = Yawed(startDir, turn * eased);
    const float startLength = glm::length(glm::vec3{from_.x, 0.0f, from_.z});
    const float length = glm::mix(startLength, distance, eased);
    const float up = glm::mix(from_.y, height, eased);

    const glm::vec3 base = bike->visualPosition();
    const glm::vec3 pivot = base + kUp * (lookHeight + 0.4f);
    const glm::vec3 wanted = base + dir * length + kUp * up;
    transform().SetPosition(ChaseCamera::Unblocked(pivot, wanted, 0.35f));
    transform().LookAt(base + kUp * lookHeight, kUp);
}

}  // namespace ks::kit
