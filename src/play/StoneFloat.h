// A floating stone: bobs between world heights -1.3 and -0.7 while its light pulses between 0.3
// and 0.9 in step, with a period of 2π / speed seconds of game time.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace ks {

class Light;

class StoneFloat : public Component {
  public:
    float speed = 0.0f;  // radians per second
    Ref<Light> light;    // found on the object or its active children when it starts

    void Start() override;
    void Update() override;
};

}  // namespace ks
