// What the kit's race HUD calls as its countdown starts. The component goes once it has been
// called; its object and any sound on it stay.
#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "kit/race/CountdownSound.h"

class RaceSound : public ks::kit::CountdownSound {
  public:
    static inline ks::Ref<RaceSound> instance;

    ks::Ref<ks::GameObject> idleEngineSound;  // configured; nothing reads it

    RaceSound();
    void Sound() override;
    void OnDestroy() override;
};
