// Position, rotation and scale of a GameObject, local to its parent, with world-space views.
// Rotations are quaternions; Euler helpers use degrees, applied Z, then X, then Y.
#pragma once

#include <cstdint>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace ks {

class GameObject;

class Transform {
  public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}

    GameObject& gameObject() const { return *owner_; }
    Transform* parent() const;

    const glm::vec3& localPosition() const { return localPosition_; }
    const glm::quat& localRotation() const { return localRotation_; }
    const glm::vec3& localScale() const { return localScale_; }
    void SetLocalPosition(const glm::vec3& p) {
        localPosition_ = p;
        Moved();
    }
    void SetLocalRotation(const glm::quat& q) {
        localRotation_ = glm::normalize(q);
        Moved();
    }
    void SetLocalScale(const glm::vec3& s) {
        localScale_ = s;
        Moved();
    }
    glm::vec3 localEulerAngles() const { return ToEuler(localRotation_); }
    void SetLocalEulerAngles(const glm::vec3& degrees) { SetLocalRotation(FromEuler(degrees)); }

    glm::vec3 position() const;
    glm::quat rotation() const;
    glm::vec3 lossyScale() const;
    void SetPosition(const glm::vec3& world);
    void SetRotation(const glm::quat& world);
    glm::vec3 eulerAngles() const { return ToEuler(rotation()); }
    void SetEulerAngles(const glm::vec3& degrees) { SetRotation(FromEuler(degrees)); }

    // Unit axes in world space (+Z forward, +Y up, +X right).
    glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
    glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
    glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }

    void Translate(const glm::vec3& localDelta) {
        localPosition_ += localRotation_ * localDelta;
        Moved();
    }
    // Rotates by Euler degrees about the object's own axes.
    void Rotate(const glm::vec3& degrees) { SetLocalRotation(localRotation_ * FromEuler(degrees)); }
    void LookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp = {0, 1, 0});

    glm::mat4 localToWorldMatrix() const;
    glm::mat4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }
    glm::vec3 TransformPoint(const glm::vec3& local) const;
    glm::vec3 InverseTransformPoint(const glm::vec3& world) const;
    glm::vec3 TransformDirection(const glm::vec3& local) const { return rotation() * local; }

    static glm::quat FromEuler(const glm::vec3& degrees);
    static glm::vec3 ToEuler(const glm::quat& q);

    // Counts every change to any Transform or to the hierarchy, so a cache of world poses (the
    // physics world's) can tell in one comparison that nothing has moved since it was filled.
    static std::uint64_t changes() { return changes_; }

    // Changes whenever this Transform's world pose may have: one of its own setters, a parent's,
    // or a new parent. A cache of this Transform's world pose keeps the version it was filled at
    // and is stale once that differs. Reading it brings the world pose up to date, which is what
    // makes the next move above this Transform reach it.
    std::uint64_t version() const {
        if (stale_) Refresh();
        return version_;
    }
    // The world pose changed without a local setter (the object has a new parent).
    void Touch() { Moved(); }

  private:
    // A local change: this Transform and everything below it have a new world pose.
    void Moved();
    void MarkStale();
    void Refresh() const;  // builds whatever of the world pose is stale

    static inline std::uint64_t changes_ = 0;
    GameObject* owner_;
    glm::vec3 localPosition_{0.0f};
    glm::quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    glm::vec3 localScale_{1.0f};
    std::uint64_t version_ = 0;
    // The world matrix and rotation, kept until this Transform or a parent moves. A stale bit is
    // only ever set on a whole subtree and cleared up a parent chain (a world pose is built from
    // the parent's), so a move stops going down at a Transform that is stale already: moving a
    // parent and then each of its children costs each of them once.
    static constexpr std::uint8_t kStaleMatrix = 1, kStaleRotation = 2,
                                  kStale = kStaleMatrix | kStaleRotation;
    mutable std::uint8_t stale_ = kStale;
    mutable glm::mat4 world_{1.0f};
    mutable glm::quat worldRotation_{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace ks
