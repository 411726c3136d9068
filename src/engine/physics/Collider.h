// The common part of every collider: centre, trigger flag, the body it belongs to, and the Bullet
// shape the physics world builds from it. Shapes are (re)built lazily before a step or a query.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <vector>

#include "engine/core/Component.h"

class btCollisionShape;
class btCollisionObject;

namespace ks {

class GameObject;
class PhysicsWorld;
class Rigidbody;
class Transform;

class Collider : public Component {
  public:
    Collider();
    ~Collider() override;

    // Offset of the shape from its object's origin, in the object's own (scaled) space.
    const glm::vec3& center() const { return center_; }
    void SetCenter(const glm::vec3& c) {
        center_ = c;
        Changed();
    }

    // A trigger reports bodies entering it to the components of its object and pushes nothing.
    // Triggers see colliders that belong to a Rigidbody (dynamic or kinematic), never static ones
    // and never other triggers: a finish line must not fire for the road it lies on.
    bool isTrigger() const { return isTrigger_; }
    void SetTrigger(bool trigger) {
        isTrigger_ = trigger;
        Changed();
    }

    // The Rigidbody this collider moves with: the nearest enabled one on its object or a parent;
    // null for a static collider.
    Rigidbody* attachedRigidbody() const;
    // The object that stands for this collider in game rules: the attached body's object when
    // there is one (a rider's wheel collider answers with the rider's tag), else its own.
    GameObject& bodyObject() const;

    void OnEnable() override;
    void OnDisable() override;

  protected:
    // The shape at the given lossy scale, centred on the collider's own origin; null when the
    // collider has nothing to collide with (an empty mesh).
    virtual std::unique_ptr<btCollisionShape> BuildShape(const glm::vec3& scale) = 0;
    // Where the built shape's origin sits relative to center (a height field's middle).
    virtual glm::vec3 ShapeOrigin(const glm::vec3& /*scale*/) const { return glm::vec3(0.0f); }
    // Whether the shape may be part of a moving body's compound (triangle meshes and height
    // fields may not; they follow their Transform instead).
    virtual bool Compoundable() const { return true; }
    // Call after changing anything BuildShape reads.
    void Changed();
    // Leaves the world; colliders whose shape points into their own data call it in their
    // destructor, before that data goes.
    void Withdraw();

  private:
    friend class PhysicsWorld;

    // State kept by the physics world.
    PhysicsWorld* world_ = nullptr;            // set while registered
    std::unique_ptr<btCollisionShape> shape_;  // the built shape
    std::uint64_t builtVersion_ = 0;
    glm::vec3 builtScale_{0.0f};
    bool builtOnce_ = false;
    std::unique_ptr<btCollisionObject> object_;  // when standing alone (static, trigger, mesh)
    bool inWorld_ = false;
    int group_ = 0;
    glm::vec3 pushedPosition_{0.0f};
    glm::quat pushedRotation_{1.0f, 0.0f, 0.0f, 0.0f};
    Rigidbody* body_ = nullptr;     // the body whose compound holds this shape
    Rigidbody* follows_ = nullptr;  // standing alone but carried by this body (triggers, meshes)
    std::uint64_t serial_ = 0;      // changes each time it enters the world, so a trigger sees a new entry
    std::vector<std::uint64_t> inside_;  // triggers: serials of the bodies touching it last step
    std::vector<std::uint64_t> touching_;
    // What the last sync looked at: the world's membership count and the Transform's version.
    // While both stand, the collider is where the world has it.
    std::uint64_t checkedChanges_ = 0;
    std::uint64_t checkedPose_ = 0;
    const Transform* pose_ = nullptr;   // its object's, kept while registered
    std::uint64_t checkedParents_ = 0;  // GameObject::parentChanges() then
    Rigidbody* checkedBody_ = nullptr;  // the body it belonged to then, registered in this world

    glm::vec3 center_{0.0f};
    bool isTrigger_ = false;
    std::uint64_t version_ = 1;
};

}  // namespace ks
