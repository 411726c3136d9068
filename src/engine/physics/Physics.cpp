/*
 * Fetches the current engine's physics world and passes each request on to it. With no current
 * engine a ray finds nothing, gravity reads (0, -9.81, 0) and setting it has no effect.
 */
#include "engine/physics/Physics.h"

#include "engine/physics/PhysicsWorld.h"

namespace ks {

std::optional<RaycastHit> Physics::Raycast(const Ray& ray, float maxDistance, int layerMask,
                                           QueryTriggers triggers) {
    PhysicsWorld* w = PhysicsWorld::Get();
    if (!w) return std::nullopt;
    return w->Raycast(ray, maxDistance, layerMask, triggers == QueryTriggers::Collide);
}

glm::vec3 Physics::gravity() {
    PhysicsWorld* w = PhysicsWorld::Get();
    return w ? w->gravity() : glm::vec3(0.0f, -9.81f, 0.0f);
}

void Physics::SetGravity(const glm::vec3& g) {
    if (PhysicsWorld* w = PhysicsWorld::Get()) w->SetGravity(g);
}

}  // namespace ks
