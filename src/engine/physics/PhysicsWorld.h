// The Bullet world behind every collider and body of the loaded scenes, stepped on the engine's
// fixed step. Bodies join when their component is enabled and leave when it is disabled, so
// unloading a scene (which disables everything in it) takes its bodies out.
//
// Each step: push Transforms of static and kinematic colliders (and of dynamic bodies moved by
// hand) into Bullet, rebuild shapes whose settings changed, step once by the fixed step, write the
// dynamic bodies back to their Transforms, then report trigger entries.
//
// Debug drawing of colliders is not here yet: it waits for the window backend's line renderer.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <functional>
#include <optional>
#include <vector>

#include "engine/core/EngineModule.h"
#include "engine/core/Ray.h"
#include "engine/physics/RaycastHit.h"

class btBroadphaseInterface;
class btCollisionConfiguration;
class btCollisionDispatcher;
class btConstraintSolver;
class btDiscreteDynamicsWorld;

namespace ks {

class Collider;
class Rigidbody;

class PhysicsWorld : public EngineModule {
  public:
    PhysicsWorld();
    ~PhysicsWorld() override;

    // The running engine's world, added to it when missing; null only when no engine runs.
    static PhysicsWorld* Get();

    void FixedStep(float dt) override;

    // Brings Bullet up to date with the Transforms and collider settings without stepping.
    void Sync();
    std::optional<RaycastHit> Raycast(const Ray& ray, float maxDistance, int layerMask, bool hitTriggers);
    // Outlines of every collider as it stands now, one call per line segment (world space), with
    // whether the collider is a trigger: the window backend's collider view draws these.
    void DrawColliders(const std::function<void(const glm::vec3& a, const glm::vec3& b, bool trigger)>& line);

    glm::vec3 gravity() const;
    void SetGravity(const glm::vec3& g);

    // Collision objects in the Bullet world (bodies plus colliders standing alone).
    int objectCount() const;
    std::uint64_t stepCount() const { return steps_; }
    // The collider behind child `index` of a body's compound (its first one when out of range).
    static Collider* MemberAt(const Rigidbody& rb, int index);
    static int MemberCount(const Rigidbody& rb);

  private:
    friend class Collider;
    friend class Rigidbody;

    void Register(Collider& c);
    void Unregister(Collider& c);
    void Register(Rigidbody& rb);
    void Unregister(Rigidbody& rb);
    void Changed(Rigidbody& rb);  // mass or flags: re-enter the world with new filters

    // Most of a course never moves: a collider whose Transform, settings and body are as the last
    // sync found them is left alone.
    bool Settled(const Collider& c) const;
    void SyncCollider(Collider& c);
    void SyncBody(Rigidbody& rb, float dt);
    void Detach(Collider& c);
    void RemoveStandalone(Collider& c);
    void AddStandalone(Collider& c, Rigidbody* follows);
    void AddBody(Rigidbody& rb);
    void RemoveBody(Rigidbody& rb);
    void RebuildCompound(Rigidbody& rb);
    void WriteBack();
    void CollectTriggerEntries();
    void DeliverTriggerEntries();

    std::unique_ptr<btCollisionConfiguration> config_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;

    std::vector<Collider*> colliders_;
    std::vector<Rigidbody*> bodies_;
    std::vector<Collider*> triggers_;  // standalone triggers in the world
    struct Entry;
    std::vector<Entry> entries_;
    std::uint64_t nextSerial_ = 1;
    std::uint64_t steps_ = 0;
    bool syncing_ = false;
    // What the last Sync saw: with no Transform moved and no member changed since, it has
    // nothing to do (wheel ray casts call it many times a step).
    std::uint64_t changes_ = 1;  // membership and settings changes in this world
    std::uint64_t syncedChanges_ = 0;
    std::uint64_t syncedTransforms_ = 0;
};

}  // namespace ks
