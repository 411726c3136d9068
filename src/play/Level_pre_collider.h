// A trigger some way before the finish: the player passing it brings up the finish objects.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

class Level_pre_collider : public ks::Component {
  public:
    ks::Ref<ks::GameObject> FinalCube;     // optional
    ks::Ref<ks::GameObject> FinishLine;    // optional
    ks::Ref<ks::GameObject> FireCollider;  // optional

    void OnTriggerEnter(ks::Collider& other) override;
};
