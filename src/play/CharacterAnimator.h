// Leans the player's rider into turns: while a turn control is held its value eases up to just
// over 0.5, and back to just under 0 once released, written to "TurningL" and "TurningR".
#pragma once

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

class CharacterAnimator : public ks::Component {
  public:
    ks::Ref<ks::GameObject> ob;  // the rider, tagged "NP"
    ks::Ref<ks::Animator> anim;
    float turningL = 0.0f;
    float turningR = 0.0f;
    bool turnR = false;
    bool turnL = false;
    float accelration = 2.0f;  // per second of scaled time

    void Start() override;
    void Update() override;

    void RightTurnDown() { turnR = true; }
    void RightTurnUp() { turnR = false; }
    void LefttTurnDown() { turnL = true; }
    void LefttTurnUp() { turnL = false; }
};
