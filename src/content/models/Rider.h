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

GameObject& BuildRider(GameObject& parent, const RiderFit& fit);

}  // namespace ks::content
