/*
 * Keeps a Bullet world in step with the registered colliders and rigidbodies, steps it and answers
 * ray casts. Registering a collider only lists it; the next sync builds its shape and puts it in
 * its body's compound or in a Bullet object of its own. FixedStep syncs colliders, then bodies,
 * steps Bullet, writes poses back to the Transforms, and last collects and delivers trigger
 * entries. Colliders must be synced before bodies, because that fills the member lists the
 * compounds are built from. Change counters and last pushed poses let a sync skip what has not
 * changed.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace ks {
namespace {

// A trigger handler that throws must not stop the other reports or the frame.
template <typename Fn>
void Guarded(const Component& c, Fn&& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        Log::Error("OnTriggerEnter of a component on '{}' failed: {}", c.gameObject().path(), e.what());
    } catch (...) {
        Log::Error("OnTriggerEnter of a component on '{}' failed.", c.gameObject().path());
    }
}

template <typename T>
void Erase(std::vector<T*>& v, T* x) {
    auto it = std::find(v.begin(), v.end(), x);
    if (it != v.end()) v.erase(it);
}

bool Contains(const std::vector<std::uint64_t>& v, std::uint64_t x) {
    return std::find(v.begin(), v.end(), x) != v.end();
}

bool SameScale(const glm::vec3& a, const glm::vec3& b) {
    const glm::vec3 d = glm::abs(a - b);
    return d.x < 1e-6f && d.y < 1e-6f && d.z < 1e-6f;
}

}  // namespace

namespace {
// The world Get last found and its engine: every ray cast asks, and finding it among the
// engine's modules takes a dynamic_cast per module. A world clears it as it goes.
PhysicsWorld* g_found = nullptr;
// Get compares this with the current engine, so a switch to another engine leads to a fresh
// lookup.
const Engine* g_foundIn = nullptr;
}  // namespace

// Holds refs rather than plain pointers, because a handler run for an earlier entry may destroy
// either collider before this one is delivered.
struct PhysicsWorld::Entry {
    Ref<Collider> trigger;
    Ref<Collider> other;
};

// The Bullet world is given plain pointers to the other four objects, so they must exist before it
// and outlive it.
PhysicsWorld::PhysicsWorld()
    : config_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(config_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                       config_.get())) {
    world_->setGravity(btVector3(0, -9.81f, 0));
}

PhysicsWorld::~PhysicsWorld() {
    if (g_found == this) {
        g_found = nullptr;
        g_foundIn = nullptr;
    }
    // Components normally leave first (scenes unload before modules go); any left are cut loose.
    for (Rigidbody* rb : std::vector<Rigidbody*>(bodies_)) Unregister(*rb);
    // Walks a copy, as the loop above does, because Unregister erases from the list itself.
    for (Collider* c : std::vector<Collider*>(colliders_)) Unregister(*c);
}

PhysicsWorld* PhysicsWorld::Get() {
    Engine* e = Engine::Current();
    if (!e) return nullptr;
    if (e == g_foundIn) return g_found;
    PhysicsWorld* w = e->GetModule<PhysicsWorld>();
    // The world is made on first use, so even a ray cast or a gravity query can be what creates
    // it.
    if (!w) w = &e->AddModule<PhysicsWorld>();
    g_found = w;
    g_foundIn = e;
    return w;
}

glm::vec3 PhysicsWorld::gravity() const {
    return bt::ToGlm(world_->getGravity());
}

void PhysicsWorld::SetGravity(const glm::vec3& g) {
    world_->setGravity(bt::ToBt(g));  // every body that uses gravity gets it
    // A sleeping body would otherwise stay where it is under the new gravity until something woke
    // it.
    for (Rigidbody* rb : bodies_) rb->body_->activate();
}

// The index is a compound child index, which matches members_ because RebuildCompound adds the
// children in that order. An index out of range, such as the -1 used when no child is known, gives
// the first member; a body without members gives null.
Collider* PhysicsWorld::MemberAt(const Rigidbody& rb, int index) {
    if (rb.members_.empty()) return nullptr;
    return index >= 0 && index < static_cast<int>(rb.members_.size()) ? rb.members_[index]
                                                                      : rb.members_.front();
}

int PhysicsWorld::MemberCount(const Rigidbody& rb) {
    return static_cast<int>(rb.members_.size());
}

int PhysicsWorld::objectCount() const {
    return world_->getNumCollisionObjects();
}

// ---------------------------------------------------------------- membership

void PhysicsWorld::Register(Collider& c) {
    // A repeated call changes nothing, so a collider is listed only once.
    if (c.world_ == this) return;
    // Unsettles the colliders already listed too, as they compare themselves with this one
    // counter.
    ++changes_;
    c.world_ = this;
    c.pose_ = &c.transform();
    colliders_.push_back(&c);
}

void PhysicsWorld::Unregister(Collider& c) {
    if (c.world_ != this) return;
    ++changes_;
    Detach(c);
    Erase(colliders_, &c);
    c.world_ = nullptr;
}

void PhysicsWorld::Register(Rigidbody& rb) {
    if (rb.world_ == this) return;
    ++changes_;
    rb.world_ = this;
    bodies_.push_back(&rb);
    rb.ApplyFlags();
    // A new serial for each registration makes a trigger treat a body that was switched off and on
    // again as a new entry.
    rb.serial_ = nextSerial_++;
    const glm::vec3 p = rb.transform().position();
    const glm::quat q = rb.transform().rotation();
    // Bullet places a body by its centre of mass: with the object at x = 5, no rotation and
    // centerOfMass_ at x = 1, the body goes to x = 6.
    btTransform pose = bt::Pose(p + q * rb.centerOfMass_, q);
    rb.body_->setWorldTransform(pose);
    rb.body_->setInterpolationWorldTransform(pose);
    rb.pushedPosition_ = p;
    rb.pushedRotation_ = q;
    // Leaves the compound to the next sync, which first finds out which colliders belong to this
    // body.
    rb.dirty_ = true;
    AddBody(rb);
}

void PhysicsWorld::Unregister(Rigidbody& rb) {
    if (rb.world_ != this) return;
    ++changes_;
    // The body leaves the Bullet world before its collision shape is swapped below.
    RemoveBody(rb);
    // Its colliders become static, or join a body further up, at the next sync.
    for (Collider* m : rb.members_) m->body_ = nullptr;
    rb.members_.clear();
    rb.memberPositions_.clear();
    rb.memberRotations_.clear();
    // The old compound points at shapes owned by the colliders, which may free them from now on,
    // so an empty one takes its place.
    rb.compound_ = std::make_unique<btCompoundShape>(true, 0);
    rb.body_->setCollisionShape(rb.compound_.get());
    rb.dirty_ = true;
    // Standalone colliders it carried are refiled at the next sync too.
    for (Collider* c : colliders_)
        if (c->follows_ == &rb) {
            RemoveStandalone(*c);
            c->follows_ = nullptr;
        }
    Erase(bodies_, &rb);
    rb.world_ = nullptr;
}

// Bullet takes the group and mask when a body is added, so a body that turned kinematic or dynamic
// has to be removed and added again to be filed correctly.
void PhysicsWorld::Changed(Rigidbody& rb) {
    ++changes_;
    if (!rb.inWorld_) return;
    RemoveBody(rb);
    AddBody(rb);
}

void PhysicsWorld::AddBody(Rigidbody& rb) {
    if (rb.inWorld_) return;
    // A mass of zero or less also counts as kinematic, since a Bullet body without mass is not
    // moved by forces.
    const bool kinematic = rb.isKinematic_ || rb.mass_ <= 0.0f;
    world_->addRigidBody(rb.body_.get(), kinematic ? bt::kKinematicGroup : bt::kDynamicGroup,
                         kinematic ? bt::kKinematicMask : bt::kDynamicMask);
    rb.ApplyFlags();  // adding a body resets its gravity
    rb.inWorld_ = true;
}

void PhysicsWorld::RemoveBody(Rigidbody& rb) {
    if (!rb.inWorld_) return;
    world_->removeRigidBody(rb.body_.get());
    rb.inWorld_ = false;
}

void PhysicsWorld::Detach(Collider& c) {
    if (Rigidbody* rb = c.body_) {
        // Take the shape out of the compound now: the collider may be about to free it.
        for (int i = rb->compound_->getNumChildShapes() - 1; i >= 0; --i)
            if (rb->compound_->getChildShape(i) == c.shape_.get()) rb->compound_->removeChildShapeByIndex(i);
        Erase(rb->members_, &c);
        // Bullet fills the gap with its last child while members_ shifts down, so the two orders
        // may now differ. The rebuild this asks for puts them back in step.
        rb->dirty_ = true;
        c.body_ = nullptr;
    }
    // Does nothing for a collider that was in a compound, because inWorld_ is set only while it
    // stands alone.
    RemoveStandalone(c);
}

void PhysicsWorld::RemoveStandalone(Collider& c) {
    if (!c.inWorld_) return;
    world_->removeCollisionObject(c.object_.get());
    c.inWorld_ = false;
    // A trigger that is filed again starts with nobody inside, so bodies still within it are
    // reported as new entries.
    c.inside_.clear();
    Erase(triggers_, &c);
}

// Gives the collider a Bullet object of its own in one of three roles: trigger, kinematic follower
// of a body, or static scenery. The shape must be built already; SyncCollider returns before this
// call when there is none.
void PhysicsWorld::AddStandalone(Collider& c, Rigidbody* follows) {
    if (!c.object_) {
        c.object_ = std::make_unique<btCollisionObject>();
        c.object_->setUserPointer(&c);
        c.object_->setUserIndex(bt::kColliderObject);
    }
    c.follows_ = follows;
    btCollisionObject& o = *c.object_;
    o.setCollisionShape(c.shape_.get());
    // The object is reused when the collider changes role, so the flags of the former role are
    // cleared before the new ones are set.
    int flags = o.getCollisionFlags() &
                ~(btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                  btCollisionObject::CF_NO_CONTACT_RESPONSE);
    int mask = bt::kStaticMask;
    c.group_ = bt::kStaticGroup;
    if (c.isTrigger_) {
        // Kept awake so a body dozing inside stays inside rather than leaving and re-entering.
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE;
        c.group_ = bt::kTriggerGroup;
        mask = bt::kTriggerMask;
        o.forceActivationState(DISABLE_DEACTIVATION);
    } else if (follows) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        c.group_ = bt::kKinematicGroup;
        mask = bt::kKinematicMask;
        o.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        flags |= btCollisionObject::CF_STATIC_OBJECT;
        // Forced, because the plain setter does not override DISABLE_DEACTIVATION, which an
        // earlier role as trigger or follower may have left behind.
        o.forceActivationState(ACTIVE_TAG);
    }
    o.setCollisionFlags(flags);
    c.pushedPosition_ = c.transform().position();
    c.pushedRotation_ = c.transform().rotation();
    // The centre is scaled, then rotated, then added to the position: centre x = 1 at scale 2 on
    // an unrotated object at x = 10 ends up at x = 12, before the shape's own origin is added.
    const glm::vec3 origin =
        c.pushedPosition_ + c.pushedRotation_ * (c.center_ * c.builtScale_ + c.ShapeOrigin(c.builtScale_));
    o.setWorldTransform(bt::Pose(origin, c.pushedRotation_));
    world_->addCollisionObject(&o, c.group_, mask);
    c.inWorld_ = true;
    // A collider refiled for a new shape gets a new serial as well, so a trigger it is touching
    // reports it again.
    c.serial_ = nextSerial_++;
    c.inside_.clear();
    if (c.isTrigger_) triggers_.push_back(&c);
}

// ---------------------------------------------------------------- keeping Bullet up to date

namespace {

// Hands Bullet's wireframe of each shape to a callback, telling triggers from solid colliders.
class OutlineDrawer : public btIDebugDraw {
  public:
    using Line = std::function<void(const glm::vec3&, const glm::vec3&, bool)>;
    explicit OutlineDrawer(const Line& line) : line_(line) {}
    bool trigger = false;

    void drawLine(const btVector3& from, const btVector3& to, const btVector3&) override {
        line_({from.x(), from.y(), from.z()}, {to.x(), to.y(), to.z()}, trigger);
    }
    void drawContactPoint(const btVector3&, const btVector3&, btScalar, int, const btVector3&) override {}
    void reportErrorWarning(const char*) override {}
    void draw3dText(const btVector3&, const char*) override {}
    void setDebugMode(int) override {}
    int getDebugMode() const override { return DBG_DrawWireframe; }

  private:
    // Only a reference, so the callback must outlive the drawer; DrawColliders keeps both within
    // one call.
    const Line& line_;
};

}  // namespace

void PhysicsWorld::DrawColliders(const std::function<void(const glm::vec3&, const glm::vec3&, bool)>& line) {
    // Brings shapes and poses up to date first, so the outlines match the Transforms as they are
    // now.
    Sync();
    OutlineDrawer drawer(line);
    const btCollisionObjectArray& objects = world_->getCollisionObjectArray();
    for (int i = 0; i < objects.size(); ++i) {
        const btCollisionObject* o = objects[i];
        // AddStandalone sets this flag on triggers and clears it for its other two roles.
        drawer.trigger = (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
        world_->setDebugDrawer(&drawer);
        world_->debugDrawObject(o->getWorldTransform(), o->getCollisionShape(), btVector3(1, 1, 1));
    }
    // The drawer is a local, so the Bullet world must not keep its pointer after this call.
    world_->setDebugDrawer(nullptr);
}

// Both numbers are the ones SyncCollider recorded. The membership counter is shared by the whole
// world, so one collider's edit sends the others through SyncCollider once more, where those still
// up to date fall through cheaply. Needs pose_, which Register sets.
bool PhysicsWorld::Settled(const Collider& c) const {
    return c.checkedChanges_ == changes_ && c.checkedPose_ == c.pose_->version();
}

void PhysicsWorld::Sync() {
    // A call that arrives while a sync is under way returns at once instead of walking the lists a
    // second time.
    if (syncing_) return;
    if (syncedChanges_ == changes_ && syncedTransforms_ == Transform::changes()) return;
    // Both counters are read before the work, so a change made during it leaves them unequal and
    // the next call syncs again.
    const std::uint64_t changes = changes_, transforms = Transform::changes();
    syncing_ = true;
    for (std::size_t i = 0; i < colliders_.size(); ++i)
        if (!Settled(*colliders_[i])) SyncCollider(*colliders_[i]);
    // A dt of zero updates compounds and poses without applying drag, so queries between steps do
    // not slow bodies down.
    for (std::size_t i = 0; i < bodies_.size(); ++i) SyncBody(*bodies_[i], 0.0f);
    syncing_ = false;
    syncedChanges_ = changes;
    syncedTransforms_ = transforms;
}

// Finds the body the collider belongs to, then rebuilds or refiles it only if its shape or its
// place is out of date. Otherwise it just moves a standalone object to where its Transform is.
void PhysicsWorld::SyncCollider(Collider& c) {
    // The body it belongs to stays the one found last while no body came or went and nothing was
    // re-parented: a bike's moving parts need not look for it up their parents each step.
    Rigidbody* want = c.checkedBody_;
    if (c.checkedChanges_ != changes_ || c.checkedParents_ != GameObject::parentChanges()) {
        want = c.attachedRigidbody();
        // A body not registered here cannot hold the collider, which is then treated as static.
        // When that body registers it raises changes_, and the search runs again.
        if (want && want->world_ != this) want = nullptr;
    }
    c.checkedChanges_ = changes_;
    c.checkedParents_ = GameObject::parentChanges();
    c.checkedBody_ = want;
    c.checkedPose_ = c.pose_->version();
    const glm::vec3 scale = c.transform().lossyScale();
    const bool shapeStale =
        !c.builtOnce_ || c.builtVersion_ != c.version_ || !SameScale(scale, c.builtScale_);
    // Collision flags and group belong to a whole Bullet object, so a trigger cannot share a
    // compound with solid members and stands alone even under a body.
    const bool compound = want && !c.isTrigger_ && c.Compoundable();
    int group = c.isTrigger_ ? bt::kTriggerGroup : want ? bt::kKinematicGroup : bt::kStaticGroup;
    // For a compound member only the body has to match. A standalone collider must be out of any
    // compound, in the world, in the right group and following the right body.
    const bool misplaced =
        compound ? c.body_ != want : (c.body_ || !c.inWorld_ || c.group_ != group || c.follows_ != want);
    if (shapeStale || misplaced) {
        // Taken out of Bullet before the reset below frees the shape, since the compound or the
        // object holds a plain pointer to it.
        Detach(c);
        if (shapeStale) {
            c.shape_.reset();
            c.builtScale_ = scale;
            // Recorded before the build, so a collider that yields no shape is not rebuilt, and
            // its error not logged again, until its version or scale changes.
            c.builtVersion_ = c.version_;
            c.builtOnce_ = true;
            c.shape_ = c.BuildShape(scale);
        }
        if (!c.shape_) return;  // nothing to collide with; logged by the collider
        if (compound) {
            // Only listed here; SyncBody runs after the colliders and builds the compound from
            // this list.
            want->members_.push_back(&c);
            want->dirty_ = true;
            c.body_ = want;
        } else {
            AddStandalone(c, want);
        }
        return;
    }
    // Movement of a compound member is handled by SyncBody instead.
    if (!c.inWorld_) return;
    const glm::vec3 p = c.transform().position();
    const glm::quat q = c.transform().rotation();
    // Shifts below 1e-5 units are ignored, but the pushed pose stays as it was, so a slow drift
    // adds up until it counts.
    if (bt::SamePose(p, q, c.pushedPosition_, c.pushedRotation_)) return;
    c.pushedPosition_ = p;
    c.pushedRotation_ = q;
    const glm::vec3 origin = p + q * (c.center_ * c.builtScale_ + c.ShapeOrigin(c.builtScale_));
    c.object_->setWorldTransform(bt::Pose(origin, q));
    // Refreshes the bounding box at once, so a ray cast before the next step finds the object in
    // its new place.
    world_->updateSingleAabb(c.object_.get());
}

// Replaces the body's compound with one made from its current members. Child poses are taken
// relative to the body's Transform, so the compound does not depend on where the body is.
void PhysicsWorld::RebuildCompound(Rigidbody& rb) {
    const bool was = rb.inWorld_;
    RemoveBody(rb);  // also drops cached pair data that points at the old compound
    const glm::vec3 bp = rb.transform().position();
    const glm::quat bq = rb.transform().rotation();
    const glm::quat inv = glm::inverse(bq);
    auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(rb.members_.size()));
    rb.memberPositions_.clear();
    rb.memberRotations_.clear();
    for (Collider* m : rb.members_) {
        const glm::vec3 mp = m->transform().position();
        const glm::quat mq = m->transform().rotation();
        const glm::vec3 origin = mp + mq * (m->center_ * m->builtScale_ + m->ShapeOrigin(m->builtScale_));
        // The compound's origin is the centre of mass: a child 3 along x from the body's origin,
        // with centerOfMass_ at x = 1, sits at x = 2.
        compound->addChildShape(bt::Pose(inv * (origin - bp) - rb.centerOfMass_, inv * mq), m->shape_.get());
        // Stored without the collider's centre or the centre of mass, in the same form SyncBody
        // computes for its comparison.
        rb.memberPositions_.push_back(inv * (mp - bp));
        rb.memberRotations_.push_back(inv * mq);
    }
    // The body is switched to the new compound before the next line destroys the old one.
    rb.body_->setCollisionShape(compound.get());
    rb.compound_ = std::move(compound);
    rb.ApplyMass();
    rb.ApplyFlags();
    rb.dirty_ = false;
    // The centre of mass may have moved: place the body from its Transform again.
    const btTransform pose = bt::Pose(bp + bq * rb.centerOfMass_, bq);
    rb.body_->setWorldTransform(pose);
    rb.body_->setInterpolationWorldTransform(pose);
    rb.pushedPosition_ = bp;
    rb.pushedRotation_ = bq;
    // A body that was out of the world before the rebuild stays out.
    if (was) AddBody(rb);
}

// Works in order: the compound, then the body's pose, then drag. A dirty body is rebuilt whole;
// otherwise the members that moved are updated in place, which relies on member i being child i.
void PhysicsWorld::SyncBody(Rigidbody& rb, float dt) {
    if (rb.dirty_) {
        RebuildCompound(rb);
    } else if (!rb.members_.empty()) {
        // A child collider moved relative to the body (an animated part): move it in the compound.
        const glm::vec3 bp = rb.transform().position();
        const glm::quat inv = glm::inverse(rb.transform().rotation());
        bool moved = false;
        for (std::size_t i = 0; i < rb.members_.size(); ++i) {
            Collider& m = *rb.members_[i];
            const Transform& t = m.transform();
            // A collider on the body's own object cannot move relative to it.
            if (&t == &rb.transform()) continue;
            const glm::vec3 rp = inv * (t.position() - bp);
            const glm::quat rq = inv * t.rotation();
            if (bt::SamePose(rp, rq, rb.memberPositions_[i], rb.memberRotations_[i])) continue;
            rb.memberPositions_[i] = rp;
            rb.memberRotations_[i] = rq;
            const glm::vec3 offset = m.center_ * m.builtScale_ + m.ShapeOrigin(m.builtScale_);
            // The false puts off recomputing the compound's bounds, which is done once after the
            // loop instead of for each moved child.
            rb.compound_->updateChildTransform(static_cast<int>(i),
                                               bt::Pose(rp + rq * offset - rb.centerOfMass_, rq), false);
            moved = true;
        }
        if (moved) {
            rb.compound_->recalculateLocalAabb();
            rb.ApplyMass();
            if (rb.inWorld_) world_->updateSingleAabb(rb.body_.get());
        }
    }
    if (!rb.inWorld_) return;

    const glm::vec3 p = rb.transform().position();
    const glm::quat q = rb.transform().rotation();
    if (!bt::SamePose(p, q, rb.pushedPosition_, rb.pushedRotation_)) {
        // Kinematic bodies follow their Transform; a dynamic one moved by hand is teleported.
        const btTransform pose = bt::Pose(p + q * rb.centerOfMass_, q);
        rb.body_->setWorldTransform(pose);
        // A kinematic body keeps its old interpolation pose: Bullet derives its velocity from the
        // gap between the two, so contacts feel it moving. A dynamic body gets both poses and is
        // woken, since it may have been put somewhere it should fall from.
        if (rb.dynamic()) {
            rb.body_->setInterpolationWorldTransform(pose);
            rb.body_->activate();
        }
        world_->updateSingleAabb(rb.body_.get());
        rb.pushedPosition_ = p;
        rb.pushedRotation_ = q;
    }
    if (dt > 0.0f && rb.dynamic() && rb.body_->isActive()) {
        // Drag 2 at dt 0.02 keeps 0.96 of the speed. The floor matters for strong drag: 100 at
        // 0.02 would give -1 and reverse the motion, so it becomes 0.
        const float keep = std::max(0.0f, 1.0f - rb.drag_ * dt);
        const float keepSpin = std::max(0.0f, 1.0f - rb.angularDrag_ * dt);
        if (keep < 1.0f) rb.body_->setLinearVelocity(rb.body_->getLinearVelocity() * keep);
        if (keepSpin < 1.0f) rb.body_->setAngularVelocity(rb.body_->getAngularVelocity() * keepSpin);
    }
}

void PhysicsWorld::WriteBack() {
    for (Rigidbody* rb : bodies_) {
        // Sleeping bodies are skipped, which leaves their Transforms untouched and their colliders
        // settled.
        if (!rb->inWorld_ || !rb->dynamic() || !rb->body_->isActive()) continue;
        const btTransform& pose = rb->body_->getWorldTransform();
        const glm::quat q = glm::normalize(bt::ToGlm(pose.getRotation()));
        Transform& t = rb->transform();
        t.SetRotation(q);
        // Undoes the centre of mass offset with the new rotation: a body at x = 6 with
        // centerOfMass_ at x = 1 and no rotation puts the object at x = 5.
        t.SetPosition(bt::ToGlm(pose.getOrigin()) - q * rb->centerOfMass_);
        // Compare later against what the Transform now reads, so rounding is not taken for a move.
        rb->pushedPosition_ = t.position();
        rb->pushedRotation_ = t.rotation();
    }
}

// ---------------------------------------------------------------- stepping and triggers

void PhysicsWorld::FixedStep(float dt) {
    if (dt <= 0.0f) return;
    // Keeps a Sync called from within these loops from starting a second pass.
    syncing_ = true;
    for (std::size_t i = 0; i < colliders_.size(); ++i)
        if (!Settled(*colliders_[i])) SyncCollider(*colliders_[i]);
    for (std::size_t i = 0; i < bodies_.size(); ++i) SyncBody(*bodies_[i], dt);
    syncing_ = false;
    // One Bullet step of exactly dt: the engine already decides how many steps a frame gets.
    world_->stepSimulation(dt, 1, dt);
    ++steps_;
    // Comes before the trigger reports, so handlers see the poses this step produced.
    WriteBack();
    CollectTriggerEntries();
    // Handlers may switch off or destroy colliders, so they run only after the walk over Bullet's
    // contact list has ended.
    DeliverTriggerEntries();
}

// Works out which serials touch each trigger in this step and queues an entry for those that were
// not there in the last one.
void PhysicsWorld::CollectTriggerEntries() {
    for (Collider* t : triggers_) t->touching_.clear();
    const int n = dispatcher_->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        const btCollisionObject* a = m->getBody0();
        const btCollisionObject* b = m->getBody1();
        auto triggerOf = [](const btCollisionObject* o) -> Collider* {
            if (o->getUserIndex() != bt::kColliderObject) return nullptr;
            auto* c = static_cast<Collider*>(o->getUserPointer());
            return c->isTrigger_ ? c : nullptr;
        };
        Collider* ta = triggerOf(a);
        Collider* tb = triggerOf(b);
        // True when neither side is a trigger or both are; only a trigger paired with something
        // else goes on.
        if (!ta == !tb) continue;
        Collider* trigger = ta ? ta : tb;
        const btCollisionObject* otherObject = ta ? b : a;
        // The pair list is bounding boxes only; a body is inside once a contact point has depth.
        int child = -1;
        bool touching = false;
        for (int p = 0; p < m->getNumContacts() && !touching; ++p) {
            const btManifoldPoint& pt = m->getContactPoint(p);
            // Bullet also keeps points of shapes that are close but still apart; their distance is
            // positive.
            if (pt.getDistance() > 0.0f) continue;
            touching = true;
            // Takes the index from the other object's side of the contact: side 1 when the trigger
            // is body 0. For a compound it is the child that was touched.
            child = ta ? pt.m_index1 : pt.m_index0;
        }
        if (!touching) continue;
        Collider* other = nullptr;
        std::uint64_t serial = 0;
        Rigidbody* otherBody = nullptr;
        if (otherObject->getUserIndex() == bt::kBodyObject) {
            otherBody = static_cast<Rigidbody*>(otherObject->getUserPointer());
            other = MemberAt(*otherBody, child);
            if (!other) continue;
            serial = otherBody->serial_;
        } else if (otherObject->getUserIndex() == bt::kColliderObject) {
            other = static_cast<Collider*>(otherObject->getUserPointer());
            // A mesh carried by a body stands alone in Bullet, so its body comes from follows_;
            // the check below needs it.
            otherBody = other->follows_;
            serial = other->serial_;
        } else {
            continue;
        }
        // A trigger carried by a body does not fire for that body.
        if (otherBody && otherBody == trigger->follows_) continue;
        // A body has one serial for its whole compound, so it is counted once even when several
        // contacts or manifolds name it.
        if (Contains(trigger->touching_, serial)) continue;
        trigger->touching_.push_back(serial);
        // With serial 4 inside from the last step and 4 and 7 touching now, only 7 is queued.
        if (!Contains(trigger->inside_, serial))
            entries_.push_back({Ref<Collider>(trigger), Ref<Collider>(other)});
    }
    // The current set becomes the previous one for the next step. The old set left in touching_ is
    // cleared when the next collection starts.
    for (Collider* t : triggers_) std::swap(t->inside_, t->touching_);
}

void PhysicsWorld::DeliverTriggerEntries() {
    if (entries_.empty()) return;
    auto entries = std::move(entries_);
    // A moved-from vector is valid but its contents are unspecified, so it is emptied explicitly.
    entries_.clear();
    std::vector<Ref<Component>> listeners;
    for (const Entry& e : entries) {
        Collider* trigger = e.trigger.get();
        Collider* other = e.other.get();
        if (!trigger || !other || !trigger->isActiveAndEnabled()) continue;
        listeners.clear();
        // Copied out as refs, because a handler may add or remove components on this object while
        // the loop runs.
        for (auto& c : trigger->gameObject().components()) listeners.emplace_back(c.get());
        for (auto& ref : listeners) {
            // A handler may switch off the trigger, its object or the body: stop at once.
            trigger = e.trigger.get();
            other = e.other.get();
            if (!trigger || !trigger->isActiveAndEnabled() || !other || !other->isActiveAndEnabled()) break;
            Component* c = ref.get();
            // A component destroyed or switched off by an earlier handler is passed over, and the
            // remaining ones still get the report.
            if (!c || !c->isActiveAndEnabled()) continue;
            Guarded(*c, [c, other] { c->OnTriggerEnter(*other); });
        }
    }
}

// ---------------------------------------------------------------- ray casts

namespace {

// Collects the nearest collider that passes the layer and trigger filters. Bullet asks
// needsCollision once per object the ray's path may meet, then reports hits through
// addSingleResult, which narrows the fraction as nearer ones turn up.
struct NearestHit : btCollisionWorld::RayResultCallback {
    int layerMask = ~0;
    bool hitTriggers = false;
    Collider* collider = nullptr;
    btVector3 normal{0, 1, 0};

    NearestHit() {
        m_collisionFilterGroup = -1;
        m_collisionFilterMask = -1;
    }

    Collider* Resolve(const btCollisionObject* o, int child) const;

    bool Wanted(const Collider& c) const {
        if (c.isTrigger() && !hitTriggers) return false;
        const int layer = c.gameObject().layer();
        // A layer outside 0 to 31 has no bit in the mask and never matches. Mask 5 lets layers 0
        // and 2 through.
        return layer >= 0 && layer <= 31 && ((static_cast<unsigned>(layerMask) >> layer) & 1u);
    }

    // Objects the ray could never report are passed over before their shapes are tested: a ray for
    // bikes only must not walk the course's triangles.
    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (o->getUserIndex() == bt::kColliderObject)
            return Wanted(*static_cast<const Collider*>(o->getUserPointer()));
        if (o->getUserIndex() != bt::kBodyObject) return false;
        const auto& rb = *static_cast<const Rigidbody*>(o->getUserPointer());
        // One wanted member is enough to test the whole body; addSingleResult then checks the
        // member that was really hit.
        for (int i = 0; i < PhysicsWorld::MemberCount(rb); ++i)
            if (Wanted(*PhysicsWorld::MemberAt(rb, i))) return true;
        return false;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
        int child = -1;
        // For a compound Bullet sets the part to -1 and puts the child's index in the triangle
        // field. A triangle mesh gives a real part number, so child stays -1.
        if (r.m_localShapeInfo && r.m_localShapeInfo->m_shapePart == -1)
            child = r.m_localShapeInfo->m_triangleIndex;
        Collider* c = Resolve(r.m_collisionObject, child);
        // Returning the fraction unchanged leaves the ray its full remaining length, so an
        // unwanted collider does not hide a wanted one behind it.
        if (!c || r.m_hitFraction >= m_closestHitFraction || !Wanted(*c)) return m_closestHitFraction;
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        collider = c;
        // A normal reported in the object's own space is rotated into world space here.
        normal = normalInWorldSpace
                     ? r.m_hitNormalLocal
                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return m_closestHitFraction;
    }
};

}  // namespace

// Which collider a hit on a Bullet object means; a body's compound child index picks its member.
static Collider* ResolveHit(const btCollisionObject* o, int child) {
    if (o->getUserIndex() == bt::kColliderObject) return static_cast<Collider*>(o->getUserPointer());
    if (o->getUserIndex() != bt::kBodyObject) return nullptr;
    auto* rb = static_cast<Rigidbody*>(o->getUserPointer());
    return PhysicsWorld::MemberAt(*rb, child);
}

Collider* NearestHit::Resolve(const btCollisionObject* o, int child) const {
    return ResolveHit(o, child);
}

std::optional<RaycastHit> PhysicsWorld::Raycast(const Ray& ray, float maxDistance, int layerMask,
                                                bool hitTriggers) {
    Sync();
    const float len = glm::length(ray.direction);
    // The negated comparisons also turn away NaN, for which every ordering test is false, and a
    // direction too short to normalise.
    if (!(len > 1e-8f) || !(maxDistance > 0.0f) || std::isnan(maxDistance)) return std::nullopt;
    // Bullet needs a finite segment; nothing in a race is 100 km away.
    const float reach = std::min(maxDistance, 1e5f);
    // At unit length the distances come out in world units however long the given direction was.
    const glm::vec3 dir = ray.direction / len;
    const btVector3 from = bt::ToBt(ray.origin);
    const btVector3 to = bt::ToBt(ray.origin + dir * reach);
    NearestHit cb;
    cb.layerMask = layerMask;
    cb.hitTriggers = hitTriggers;
    world_->rayTest(from, to, cb);
    if (!cb.collider) return std::nullopt;
    RaycastHit hit;
    hit.collider = cb.collider;
    // The fraction is of the segment cast: a reach of 50 hit at 0.2 gives 10.
    hit.distance = reach * cb.m_closestHitFraction;
    hit.point = ray.origin + dir * hit.distance;
    hit.normal = glm::normalize(bt::ToGlm(cb.normal));
    return hit;
}

}  // namespace ks
