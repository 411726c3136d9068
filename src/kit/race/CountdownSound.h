// What the race HUD calls when its countdown starts: the game's race sound component derives from
// this and publishes itself as the live instance. The kit checks for a live one before calling.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace ks::kit {

class CountdownSound : public Component {
  public:
    static inline Ref<CountdownSound> instance;
    virtual void Sound() = 0;
};

}  // namespace ks::kit
