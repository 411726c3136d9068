/*
 * Swaps the start-and-end pole for the fire effects when a body tagged Player enters, skipping
 * objects that are unset.
 */
#include "play/FireCollider.h"

#include "play/BodyTag.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"

using ks::Log;

void FireCollider::OnTriggerEnter(ks::Collider& other) {
    if (BodyTag(other) != "Player") return;
    if (auto* g = Fireparticle.get()) g->SetActive(true);
    Log::Info("Fire");
    if (auto* g = Particles.get()) g->SetActive(true);
    if (auto* g = StartEndPole.get()) g->SetActive(false);
}
