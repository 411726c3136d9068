/*
 * Enables the gate's animator and starts its clip when a body tagged Player enters the trigger;
 * other bodies and an unset gate are ignored.
 */
#include "play/Animationtriger.h"

#include "play/BodyTag.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"

void Animationtriger::OnTriggerEnter(ks::Collider& other) {
    if (BodyTag(other) != "Player") return;
    auto* animator = gate.get();
    if (!animator) return;
    animator->SetEnabled(true);
    if (auto* onGate = animator->gameObject().GetComponent<ks::Animator>())
        onGate->Play("gate_animation_levl6");
}
