// The gate on the level numbered 6: the player riding through plays its animation, every time.
#pragma once

#include "engine/anim/Animator.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

class Animationtriger : public ks::Component {
  public:
    ks::Ref<ks::Animator> gate;

    void OnTriggerEnter(ks::Collider& other) override;
};
