// The tag a trigger tells riders apart by: a bike's colliders sit on children of its physics root,
// which carries the tag ("Player", "Opponent"), so the body's object answers before the collider's.
#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

inline const std::string& BodyTag(const ks::Collider& other) {
    if (const ks::Rigidbody* body = other.attachedRigidbody()) return body->gameObject().tag();
    return other.gameObject().tag();
}
