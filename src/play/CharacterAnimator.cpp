#include "play/CharacterAnimator.h"

#include <functional>

#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace {

// The first active object tagged "NP" at or below `g`.
ks::GameObject* FindRider(ks::GameObject& g) {
    if (!g.activeInHierarchy()) return nullptr;
    if (g.tag() == "NP") return &g;
    for (const auto& child : g.children())
        if (auto* found = FindRider(*child)) return found;
    return nullptr;
}

void Ease(bool held, float& value, float step) {
    if (held) {
        if (value <= 0.5f) value += step;
    } else {
        if (value >= 0.0f) value -= step;
    }
}

}  // namespace

void CharacterAnimator::Start() {
    // Every bike on the grid carries a rider tagged "NP": the player's own comes first.
    ks::GameObject* rider = FindRider(gameObject());
    if (!rider) rider = ks::GameObject::FindWithTag("NP");
    ob = rider;
    anim = rider ? rider->GetComponent<ks::Animator>() : nullptr;
    if (!anim) ks::Log::Info("No rider tagged NP with an animator: the rider does not lean");
}

void CharacterAnimator::Update() {
    const float step = ks::Time::deltaTime * accelration;
    Ease(turnL, turningL, step);
    Ease(turnR, turningR, step);
    if (auto* a = anim.get()) {
        a->SetFloat("TurningR", turningR);
        a->SetFloat("TurningL", turningL);
    }
}
