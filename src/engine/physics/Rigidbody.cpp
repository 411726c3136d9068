/*
 * Keeps a Bullet rigid body in step with mass, flag and constraint settings, and turns force and
 * velocity calls into Bullet calls. The body exists from construction, so setters work before any
 * world is joined; enabling registers it and disabling takes it out. Mass changes run ApplyMass
 * and then ApplyFlags, because the second corrects flags the first leaves in Bullet. Forces and
 * velocities are ignored unless the body is dynamic, meaning not kinematic and with mass above
 * zero.
 */
#include "engine/physics/Rigidbody.h"

#include "engine/core/GameObject.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/PhysicsWorld.h"

namespace ks {

Rigidbody::Rigidbody() {
    // The compound starts empty, and the body holds only a raw pointer to it, so compound_ must
    // outlive body_; their declaration order ensures that.
    compound_ = std::make_unique<btCompoundShape>(true, 0);
    btRigidBody::btRigidBodyConstructionInfo info(mass_, nullptr, compound_.get(), btVector3(0, 0, 0));
    body_ = std::make_unique<btRigidBody>(info);
    body_->setUserPointer(this);
    body_->setUserIndex(bt::kBodyObject);
    body_->setDamping(0.0f, 0.0f);  // drag is ours, applied per step
    ApplyMass();
    ApplyFlags();
}

Rigidbody::~Rigidbody() {
    // The world keeps raw pointers to its bodies, so one destroyed while still registered has to
    // be taken out first.
    if (world_) world_->Unregister(*this);
}

void Rigidbody::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Get()) w->Register(*this);
}

void Rigidbody::OnDisable() {
    if (world_) world_->Unregister(*this);
}

void Rigidbody::ApplyMass() {
    // Kinematic bodies get zero mass in Bullet while mass_ keeps its value, ready for when they
    // turn dynamic again.
    if (dynamic()) {
        btVector3 inertia(0, 0, 0);
        if (compound_->getNumChildShapes() > 0)
            compound_->calculateLocalInertia(mass_, inertia);
        else
            inertia = btVector3(1, 1, 1) * (0.1f * mass_);  // no shape yet: something finite to spin
        body_->setMassProps(mass_, inertia);
    } else {
        body_->setMassProps(0.0f, btVector3(0, 0, 0));
    }
    body_->updateInertiaTensor();
}

// Call this after ApplyMass, since setMassProps rewrites the static flag.
void Rigidbody::ApplyFlags() {
    // setMassProps(0) marks the body static; a kinematic body must not be, or Bullet never
    // works out the velocity it pushes with.
    int f = body_->getCollisionFlags() &
            ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT);
    if (isKinematic_)
        f |= btCollisionObject::CF_KINEMATIC_OBJECT;
    else if (mass_ <= 0.0f)
        f |= btCollisionObject::CF_STATIC_OBJECT;
    body_->setCollisionFlags(f);
    // Bullet's ordinary state setter refuses to leave DISABLE_DEACTIVATION, so a body that stops
    // being kinematic needs the forced call before it can sleep again.
    if (isKinematic_)
        body_->forceActivationState(DISABLE_DEACTIVATION);
    else if (body_->getActivationState() == DISABLE_DEACTIVATION)
        body_->forceActivationState(ACTIVE_TAG);

    int flags = body_->getFlags();
    // Without this flag, Bullet would overwrite the body's zero gravity with the world's when the
    // body is added.
    body_->setFlags(useGravity_ ? flags & ~BT_DISABLE_WORLD_GRAVITY : flags | BT_DISABLE_WORLD_GRAVITY);
    if (!useGravity_ || !dynamic())
        body_->setGravity(btVector3(0, 0, 0));
    else
        body_->setGravity(world_ ? bt::ToBt(world_->gravity()) : btVector3(0, -9.81f, 0));

    // A factor of 0 cancels motion on that world axis. Constraints 10 (position Y and rotation X)
    // give linear (1, 0, 1) and angular (0, 1, 1).
    auto lock = [this](unsigned bit) { return (constraints_ & bit) ? 0.0f : 1.0f; };
    body_->setLinearFactor(btVector3(lock(kFreezePositionX), lock(kFreezePositionY), lock(kFreezePositionZ)));
    body_->setAngularFactor(
        btVector3(lock(kFreezeRotationX), lock(kFreezeRotationY), lock(kFreezeRotationZ)));
}

void Rigidbody::SetMass(float kg) {
    // Negative and NaN masses both fail the comparison and become 0, which makes a non-kinematic
    // body static.
    mass_ = kg > 0.0f ? kg : 0.0f;
    ApplyMass();
    ApplyFlags();
    if (world_) world_->Changed(*this);
}

void Rigidbody::SetKinematic(bool kinematic) {
    if (isKinematic_ == kinematic) return;
    isKinematic_ = kinematic;
    if (kinematic) {
        body_->setLinearVelocity(btVector3(0, 0, 0));
        body_->setAngularVelocity(btVector3(0, 0, 0));
    }
    ApplyMass();
    ApplyFlags();
    if (world_) world_->Changed(*this);
}

void Rigidbody::SetUseGravity(bool use) {
    useGravity_ = use;
    ApplyFlags();
    // A sleeping body would otherwise hang where it is after gravity is switched on.
    body_->activate();
}

void Rigidbody::SetConstraints(unsigned flags) {
    constraints_ = flags;
    ApplyFlags();
}

void Rigidbody::SetCenterOfMass(const glm::vec3& local) {
    centerOfMass_ = local;
    dirty_ = true;
    // Sync skips its work when nothing has changed, so the count must rise for dirty_ to be
    // noticed.
    if (world_) ++world_->changes_;
}

glm::vec3 Rigidbody::velocity() const {
    return bt::ToGlm(body_->getLinearVelocity());
}
glm::vec3 Rigidbody::angularVelocity() const {
    return bt::ToGlm(body_->getAngularVelocity());
}

void Rigidbody::SetVelocity(const glm::vec3& v) {
    if (!dynamic()) return;
    body_->setLinearVelocity(bt::ToBt(v));
    body_->activate();
}

void Rigidbody::SetAngularVelocity(const glm::vec3& w) {
    if (!dynamic()) return;
    body_->setAngularVelocity(bt::ToBt(w));
    body_->activate();
}

glm::vec3 Rigidbody::GetPointVelocity(const glm::vec3& worldPoint) const {
    btVector3 rel = bt::ToBt(worldPoint) - body_->getCenterOfMassPosition();
    // Adds the spin's share, angular velocity cross offset: spinning at (0, 0, 2) with offset (1,
    // 0, 0) adds (0, 2, 0).
    return bt::ToGlm(body_->getVelocityInLocalPoint(rel));
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
    if (!dynamic()) return;
    const btVector3 f = bt::ToBt(force);
    switch (mode) {
        case ForceMode::Force:
            body_->applyCentralForce(f);
            break;
        case ForceMode::Acceleration:
            // Bullet divides by mass again, so 3 m/s² on 200 kg is applied as 600 N and still
            // yields 3 m/s².
            body_->applyCentralForce(f * mass_);
            break;
        case ForceMode::Impulse:
            body_->applyCentralImpulse(f);
            break;
        case ForceMode::VelocityChange:
            body_->applyCentralImpulse(f * mass_);
            break;
    }
    body_->activate();
}

void Rigidbody::AddRelativeForce(const glm::vec3& localForce, ForceMode mode) {
    AddForce(bt::ToGlm(body_->getWorldTransform().getBasis() * bt::ToBt(localForce)), mode);
}

void Rigidbody::AddForceAtPosition(const glm::vec3& force, const glm::vec3& worldPoint, ForceMode mode) {
    if (!dynamic()) return;
    // Bullet wants the offset from the centre of mass in world axes, not the point itself.
    const btVector3 rel = bt::ToBt(worldPoint) - body_->getCenterOfMassPosition();
    const btVector3 f = bt::ToBt(force);
    switch (mode) {
        case ForceMode::Force:
            body_->applyForce(f, rel);
            break;
        case ForceMode::Acceleration:
            body_->applyForce(f * mass_, rel);
            break;
        case ForceMode::Impulse:
            body_->applyImpulse(f, rel);
            break;
        case ForceMode::VelocityChange:
            body_->applyImpulse(f * mass_, rel);
            break;
    }
    body_->activate();
}

void Rigidbody::AddTorque(const glm::vec3& torque, ForceMode mode) {
    if (!dynamic()) return;
    btVector3 t = bt::ToBt(torque);
    if (mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange) {
        // Scale by the world inertia so the angular change is the same whatever the body's shape.
        const btMatrix3x3& r = body_->getWorldTransform().getBasis();
        const btVector3 i = body_->getLocalInertia();
        // Rotates into body axes, multiplies by inertia per axis, and rotates back. Unrotated,
        // with inertia 4 about Y, a request of (0, 3, 0) becomes a torque of (0, 12, 0).
        t = r * (i * (r.transpose() * t));
    }
    if (mode == ForceMode::Force || mode == ForceMode::Acceleration)
        body_->applyTorque(t);
    else
        body_->applyTorqueImpulse(t);
    body_->activate();
}

void Rigidbody::AddRelativeTorque(const glm::vec3& localTorque, ForceMode mode) {
    AddTorque(bt::ToGlm(body_->getWorldTransform().getBasis() * bt::ToBt(localTorque)), mode);
}

void Rigidbody::MovePosition(const glm::vec3& position) {
    // Only the Transform changes here; the Bullet body follows at the world's next sync.
    transform().SetPosition(position);
}
void Rigidbody::MoveRotation(const glm::quat& rotation) {
    transform().SetRotation(rotation);
}

bool Rigidbody::IsSleeping() const {
    return body_->getActivationState() == ISLAND_SLEEPING;
}

void Rigidbody::Sleep() {
    if (!dynamic()) return;
    // Velocities are cleared first so that the body doesn't resume its old motion on waking.
    body_->setLinearVelocity(btVector3(0, 0, 0));
    body_->setAngularVelocity(btVector3(0, 0, 0));
    body_->forceActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
    // Kinematic bodies skip the forced state, which would replace their DISABLE_DEACTIVATION and
    // let them fall asleep.
    if (!isKinematic_) body_->forceActivationState(ACTIVE_TAG);
    body_->activate(true);
}

}  // namespace ks
