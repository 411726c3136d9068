// A moving body: dynamic (the world moves it and writes its Transform after each step) or
// kinematic (it follows its Transform and pushes dynamic bodies). Colliders on its object and on
// children without a Rigidbody of their own make up its shape.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <vector>

#include "engine/core/Component.h"

class btRigidBody;
class btCompoundShape;

namespace ks {

class Collider;
class PhysicsWorld;

enum class ForceMode {
    Force,           // newtons, spread over the step
    Acceleration,    // m/s², spread over the step, whatever the mass
    Impulse,         // newton-seconds, at once
    VelocityChange,  // m/s, at once, whatever the mass
};

// World-axis locks, combinable with |.
enum RigidbodyConstraints : unsigned {
    kFreezeNone = 0,
    kFreezePositionX = 1u << 0,
    kFreezePositionY = 1u << 1,
    kFreezePositionZ = 1u << 2,
    kFreezeRotationX = 1u << 3,
    kFreezeRotationY = 1u << 4,
    kFreezeRotationZ = 1u << 5,
    kFreezePosition = kFreezePositionX | kFreezePositionY | kFreezePositionZ,
    kFreezeRotation = kFreezeRotationX | kFreezeRotationY | kFreezeRotationZ,
};

class Rigidbody : public Component {
  public:
    Rigidbody();
    ~Rigidbody() override;

    float mass() const { return mass_; }
    void SetMass(float kg);
    bool isKinematic() const { return isKinematic_; }
    void SetKinematic(bool kinematic);
    bool useGravity() const { return useGravity_; }
    void SetUseGravity(bool use);
    // Fraction of speed lost per second (v *= 1 - drag * dt each step, never below zero).
    float drag() const { return drag_; }
    void SetDrag(float d) { drag_ = d < 0.0f ? 0.0f : d; }
    float angularDrag() const { return angularDrag_; }
    void SetAngularDrag(float d) { angularDrag_ = d < 0.0f ? 0.0f : d; }
    unsigned constraints() const { return constraints_; }
    void SetConstraints(unsigned flags);
    // Where the mass sits, in metres along the object's axes; a low centre keeps a bike upright.
    const glm::vec3& centerOfMass() const { return centerOfMass_; }
    void SetCenterOfMass(const glm::vec3& local);

    glm::vec3 velocity() const;
    void SetVelocity(const glm::vec3& v);
    glm::vec3 angularVelocity() const;  // radians per second, world axes
    void SetAngularVelocity(const glm::vec3& w);
    // The velocity of a world point moving with the body (a wheel's contact patch).
    glm::vec3 GetPointVelocity(const glm::vec3& worldPoint) const;

    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
    void AddRelativeForce(const glm::vec3& localForce, ForceMode mode = ForceMode::Force);
    void AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint,
                            ForceMode mode = ForceMode::Force);
    void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);
    void AddRelativeTorque(const glm::vec3& localTorque, ForceMode mode = ForceMode::Force);

    // Kinematic moves: the body goes there on the next step, pushing what is in the way.
    void MovePosition(const glm::vec3& position);
    void MoveRotation(const glm::quat& rotation);

    bool IsSleeping() const;
    void Sleep();
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;

  private:
    friend class PhysicsWorld;
    friend class Collider;

    bool dynamic() const { return !isKinematic_ && mass_ > 0.0f; }
    void ApplyMass();
    void ApplyFlags();

    float mass_ = 1.0f;
    bool isKinematic_ = false;
    bool useGravity_ = true;
    float drag_ = 0.0f;
    float angularDrag_ = 0.05f;
    unsigned constraints_ = kFreezeNone;
    glm::vec3 centerOfMass_{0.0f};

    // State kept by the physics world.
    PhysicsWorld* world_ = nullptr;
    std::unique_ptr<btCompoundShape> compound_;
    std::unique_ptr<btRigidBody> body_;
    std::vector<Collider*> members_;          // compound child i is members_[i]
    std::vector<glm::vec3> memberPositions_;  // each member's pose relative to the body, as built
    std::vector<glm::quat> memberRotations_;
    bool dirty_ = true;
    bool inWorld_ = false;
    glm::vec3 pushedPosition_{0.0f};
    glm::quat pushedRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    std::uint64_t serial_ = 0;
};

}  // namespace ks
