// A capsule along one local axis; height is the full length including both caps.
#pragma once

#include "engine/physics/Collider.h"

namespace ks {

class CapsuleCollider : public Collider {
  public:
    // BuildShape casts the value to a component index into the scale, so X, Y and Z must stay 0, 1
    // and 2.
    enum class Axis { X = 0, Y = 1, Z = 2 };

    CapsuleCollider(float radius = 0.5f, float height = 2.0f, Axis direction = Axis::Y)
        : radius_(radius), height_(height), direction_(direction) {}

    float radius() const { return radius_; }
    float height() const { return height_; }
    Axis direction() const { return direction_; }
    // Stored as given, even when negative, because BuildShape takes the absolute value; Changed
    // makes the world rebuild the shape at its next sync.
    void SetRadius(float r) {
        radius_ = r;
        Changed();
    }
    void SetHeight(float h) {
        height_ = h;
        Changed();
    }
    void SetDirection(Axis a) {
        direction_ = a;
        Changed();
    }

  protected:
    std::unique_ptr<btCollisionShape> BuildShape(const glm::vec3& scale) override;

  private:
    float radius_;
    float height_;
    Axis direction_;
};

}  // namespace ks
