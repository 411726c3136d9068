// Puts a music object's AudioSource back to playing each time the object is activated: the
// engine's playOnAwake starts a source only on its first enable, and the sound manager switches
// its music by activating and deactivating these objects.
#pragma once

#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

class PlayOnEnable : public ks::Component {
  public:
    void OnEnable() override {
        // Components enable in the order they were added; add this after the source.
        if (auto* source = gameObject().GetComponent<ks::AudioSource>())
            if (!source->isPlaying()) source->Play();
    }
};
