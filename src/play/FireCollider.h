// A trigger just before the finish: the player passing it lights the fire effects and takes the
// start-and-end pole down. It stays armed, so every pass repeats it.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

class FireCollider : public ks::Component {
  public:
    ks::Ref<ks::GameObject> Fireparticle;  // optional
    ks::Ref<ks::GameObject> Particles;     // optional
    ks::Ref<ks::GameObject> StartEndPole;  // optional

    void OnTriggerEnter(ks::Collider& other) override;
};
