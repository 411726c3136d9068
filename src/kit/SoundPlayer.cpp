// Named one-shots and the master volume for the racing kit.
#include "kit/SoundPlayer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioListener.h"
#include "engine/core/GameObject.h"
#include "engine/prefs/PlayerPrefs.h"
#include "kit/KitKeys.h"

namespace ks::kit {

void SoundPlayer::Awake() {
    if (instance && instance.get() != this) {
        Object::Destroy(gameObject());
        return;
    }
    instance = this;
    ApplyVolume();
}

void SoundPlayer::OnDestroy() {
    if (instance.get() == this) instance.reset();
}

void SoundPlayer::Play(const std::string& name, bool is2D) {
    AudioSource* source = effectsSource.get();
    if (!source) return;
    source->spatialBlend = is2D ? 0.0f : 1.0f;
    for (const auto& clip : clips)
        if (clip && clip->name() == name) source->PlayOneShot(clip);
}

void SoundPlayer::ApplyVolume() {
    // A hand-edited or damaged store may hold anything; the listener takes 0..1 (NaN: the default).
    const float stored = PlayerPrefs::GetFloat(keys::MasterVolume, 1.0f);
    AudioListener::volume = std::isnan(stored) ? 1.0f : std::clamp(stored, 0.0f, 1.0f);
}

}  // namespace ks::kit
