// The racing kit's sound player: named one-shot clips on an effects source (the menu's "Button"
// click), a background-music source, and the master volume the settings store.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace ks::kit {

class SoundPlayer : public Component {
  public:
    // The live player. The first one awoken keeps it; a later one, while the first lives, removes
    // its own object in the frame it was created, so there is never a second voice for a click.
    static inline Ref<SoundPlayer> instance;

    std::vector<std::shared_ptr<AudioClip>> clips;  // found by each clip's name
    Ref<AudioSource> effectsSource;
    Ref<AudioSource> musicSource;

    // 2D (spatial blend 0) or 3D (1) on the effects source, then every clip called `name` once.
    // Unknown names play nothing; without an effects source nothing is played either.
    void Play(const std::string& name, bool is2D);
    // Global listener volume := stored "MasterVolume" (1 when absent).
    void ApplyVolume();

    void Awake() override;
    void OnDestroy() override;
};

}  // namespace ks::kit
