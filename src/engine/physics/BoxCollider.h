// An axis-aligned box in its object's space (size is the full edge lengths before scaling).
#pragma once

#include "engine/physics/Collider.h"

namespace ks {

class BoxCollider : public Collider {
  public:
    explicit BoxCollider(const glm::vec3& size = glm::vec3(1.0f)) : size_(size) {}

    const glm::vec3& size() const { return size_; }
    void SetSize(const glm::vec3& s) {
        size_ = s;
        Changed();
    }

  protected:
    std::unique_ptr<btCollisionShape> BuildShape(const glm::vec3& scale) override;

  private:
    glm::vec3 size_;
};

}  // namespace ks
