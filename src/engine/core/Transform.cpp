/*
 * Turns local position, rotation and scale into world poses, built on demand and cached in each
 * Transform. A change marks the subtree stale, and a later read rebuilds the matrix or the
 * rotation from the parent's and clears that one bit. World setters work the other way, converting
 * through the parent's current pose into local values before marking the change.
 */
#include "engine/core/Transform.h"

#include "engine/core/GameObject.h"

#include <glm/gtc/matrix_transform.hpp>

#include <cmath>

namespace ks {

Transform* Transform::parent() const {
    GameObject* p = owner_->parent();
    return p ? &p->transform() : nullptr;
}

void Transform::Moved() {
    ++changes_;
    MarkStale();
}

void Transform::MarkStale() {
    ++version_;
    // With one bit still clear, a child may have rebuilt that same part from here, so the walk has
    // to go on.
    if (stale_ == kStale) return;  // and so is everything below
    stale_ = kStale;
    for (const auto& child : owner_->children()) child->transform().MarkStale();
}

void Transform::Refresh() const {
    if (stale_ & kStaleMatrix) localToWorldMatrix();
    if (stale_ & kStaleRotation) rotation();
}

glm::mat4 Transform::localToWorldMatrix() const {
    if (!(stale_ & kStaleMatrix)) return world_;
    glm::mat4 local = glm::translate(glm::mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
                      glm::scale(glm::mat4(1.0f), localScale_);
    const Transform* p = parent();
    world_ = p ? p->localToWorldMatrix() * local : local;
    stale_ &= ~kStaleMatrix;
    return world_;
}

glm::vec3 Transform::position() const {
    const Transform* p = parent();
    return p ? p->TransformPoint(localPosition_) : localPosition_;
}

glm::quat Transform::rotation() const {
    if (!(stale_ & kStaleRotation)) return worldRotation_;
    const Transform* p = parent();
    worldRotation_ = p ? p->rotation() * localRotation_ : localRotation_;
    stale_ &= ~kStaleRotation;
    return worldRotation_;
}

glm::vec3 Transform::lossyScale() const {
    const Transform* p = parent();
    // Multiplies axis by axis and leaves rotation out, so it is approximate under a rotated,
    // unevenly scaled parent.
    return p ? p->lossyScale() * localScale_ : localScale_;
}

void Transform::SetPosition(const glm::vec3& world) {
    const Transform* p = parent();
    localPosition_ = p ? p->InverseTransformPoint(world) : world;
    Moved();
}

void Transform::SetRotation(const glm::quat& world) {
    const Transform* p = parent();
    // Solves parent * local = world for the local rotation.
    SetLocalRotation(p ? glm::inverse(p->rotation()) * world : world);
}

glm::vec3 Transform::TransformPoint(const glm::vec3& local) const {
    return glm::vec3(localToWorldMatrix() * glm::vec4(local, 1.0f));
}

glm::vec3 Transform::InverseTransformPoint(const glm::vec3& world) const {
    return glm::vec3(worldToLocalMatrix() * glm::vec4(world, 1.0f));
}

void Transform::LookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp) {
    glm::vec3 dir = worldTarget - position();
    // Within about 1e-6 units of the target there is no usable direction to normalize, so the
    // rotation stays as it is.
    if (glm::dot(dir, dir) < 1e-12f) return;
    // glm's quatLookAt looks down -Z; our forward is +Z.
    SetRotation(glm::quatLookAtLH(glm::normalize(dir), worldUp));
}

glm::quat Transform::FromEuler(const glm::vec3& degrees) {
    glm::vec3 r = glm::radians(degrees);
    glm::quat qx = glm::angleAxis(r.x, glm::vec3(1, 0, 0));
    glm::quat qy = glm::angleAxis(r.y, glm::vec3(0, 1, 0));
    glm::quat qz = glm::angleAxis(r.z, glm::vec3(0, 0, 1));
    return qy * qx * qz;
}

glm::vec3 Transform::ToEuler(const glm::quat& qIn) {
    // Inverse of FromEuler (R = Ry * Rx * Rz); angles in [0, 360).
    glm::mat3 m = glm::mat3_cast(glm::normalize(qIn));
    // glm indexes column first, so this is row 1 of the third column, which holds -sin(x).
    float sx = -m[2][1];
    // Rounding can leave the sine just outside [-1, 1], where asin gives NaN.
    sx = std::fmax(-1.0f, std::fmin(1.0f, sx));
    float x = std::asin(sx);
    float y, z;
    // Past about 89.2 degrees cos(x) is near zero, and both atan2 calls below would work on little
    // but rounding noise.
    if (std::fabs(sx) < 0.9999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Looking straight up or down: only y - z is defined, so put it all in y.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    auto wrap = [](float deg) {
        float w = std::fmod(deg, 360.0f);
        if (w < 0) w += 360.0f;
        // A tiny negative angle such as -0.0001 becomes 359.9999 above and is reported as 0.
        if (w >= 359.9995f) w = 0.0f;
        return w;
    };
    return {wrap(glm::degrees(x)), wrap(glm::degrees(y)), wrap(glm::degrees(z))};
}

}  // namespace ks
