// A sphere; a non-uniform scale uses its largest axis, so the ball never shrinks inside its model.
#pragma once

#include "engine/physics/Collider.h"

namespace ks {

class SphereCollider : public Collider {
  public:
    explicit SphereCollider(float radius = 0.5f) : radius_(radius) {}

    float radius() const { return radius_; }
    void SetRadius(float r) {
        radius_ = r;
        Changed();
    }

  protected:
    std::unique_ptr<btCollisionShape> BuildShape(const glm::vec3& scale) override;

  private:
    float radius_;
};

}  // namespace ks
