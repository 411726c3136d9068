// The rider in leathers and helmet, shaped to the bike it sits on: hips on the seat, hands on the
// grips, feet on the pegs. Tagged "NP"; its Animator leans torso and head by "TurningL"/"TurningR".
#pragma once

#include "engine/core/GameObject.h"

#include <glm/glm.hpp>

namespace ks::content {

// Where the bike puts the rider, in the bike's space (right-hand side; the left mirrors it).
struct RiderFit {
    glm::vec3 hip{0.0f, 1.0f, 0.0f};  // middle of the pelvis
    glm::vec3 grip{0.35f, 1.0f, 0.4f};
    glm::vec3 peg{0.2f, 0.4f, 0.0f};
};

// Children: "Hips" (pelvis and legs, fixed), "Torso" (pivoting at the hips, with the arms) and
// "Torso/Head". The lean tilts the torso up to kTorsoLean degrees and the head a further kHeadLean.
inline constexpr float kTorsoLean = 16.0f;
inline constexpr float kHeadLean = 10.0f;

// The rider's colours: leathers, the stripe down the back and over the helmet, and the helmet shell.
struct RiderLook {
    glm::vec4 suit{0.10f, 0.15f, 0.32f, 1.0f};
    glm::vec4 stripe{0.99f, 0.64f, 0.07f, 1.0f};
    glm::vec4 helmet{0.96f, 0.96f, 0.96f, 1.0f};
};

GameObject& BuildRider(GameObject& parent, const RiderFit& fit, const RiderLook& look = {});
// Puts `rider` (as BuildRider made it) in other colours; false for anything else.
bool DressRider(GameObject& rider, const RiderLook& look);

}  // namespace ks::content
