// The listener tells the audio module when it starts and stops being the ears.
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioModule.h"

namespace ks {

void AudioListener::OnEnable() {
    if (AudioModule* m = AudioModule::Of(Engine::Current())) m->ListenerEnabled(*this);
}

void AudioListener::OnDisable() {
    if (AudioModule* m = AudioModule::Of(Engine::Current())) m->ListenerDisabled(*this);
}

}  // namespace ks
