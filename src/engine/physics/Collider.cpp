/*
 * Ties a collider to the physics world: enabling registers it, disabling or destroying withdraws
 * it, and edits raise counters that the world compares at its next sync.
 */
#include "engine/physics/Collider.h"

#include "engine/core/GameObject.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace ks {

Collider::Collider() = default;

Collider::~Collider() {
    Withdraw();
}

void Collider::Changed() {
    ++version_;
    // Without this the world's Sync could return early and never look at the new version_.
    if (world_) ++world_->changes_;
}

void Collider::Withdraw() {
    if (world_) world_->Unregister(*this);
}

Rigidbody* Collider::attachedRigidbody() const {
    // The walk starts at the collider's own object, so a body there wins over one on a parent.
    for (const GameObject* g = &gameObject(); g; g = g->parent())
        for (auto& c : g->components())
            if (auto* rb = dynamic_cast<Rigidbody*>(c.get()); rb && rb->enabled() && !rb->destroying())
                return rb;
    return nullptr;
}

GameObject& Collider::bodyObject() const {
    Rigidbody* rb = attachedRigidbody();
    return rb ? rb->gameObject() : gameObject();
}

void Collider::OnEnable() {
    if (PhysicsWorld* w = PhysicsWorld::Get()) w->Register(*this);
}

void Collider::OnDisable() {
    Withdraw();
}

}  // namespace ks
