// A component that plays clips from its object's place: one main voice (Play/Stop/Pause, loop,
// pitch for engine revs) and a few extra voices for overlapping one-shots. 2D or 3D by
// spatialBlend. The audio module applies the fields to the output at the end of every frame.
#pragma once

#include <array>
#include <memory>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioVoice.h"
#include "engine/core/Component.h"

namespace ks {

class AudioModule;

enum class AudioRolloff {
    Logarithmic,  // minDistance / distance: natural, never quite silent
    Linear,       // falls to silence at maxDistance
};

class AudioSource : public Component {
  public:
    static constexpr std::size_t kOneShotVoices = 6;

    ~AudioSource() override;

    // Fields are read every frame, so a change is heard from the end of the frame it is made in.
    // Out-of-range values are clamped where they are used (volume 0..1, pitch 0.01..8).
    std::shared_ptr<AudioClip> clip;  // taken by Play(); changing it does not change what plays
    float volume = 1.0f;
    float pitch = 1.0f;
    bool loop = false;
    bool playOnAwake = true;    // plays each time the source is enabled and active
    bool mute = false;          // keeps playing, unheard
    float spatialBlend = 0.0f;  // 0: 2D (no distance, centred), 1: fully 3D from this Transform
    float minDistance = 1.0f;   // full volume up to here
    float maxDistance = 500.0f;
    AudioRolloff rolloff = AudioRolloff::Logarithmic;
    bool ignoreListenerPause = false;  // keeps playing through AudioListener::pause (menu clicks)

    // Starts `clip` from the beginning on the main voice. Ignored while the component is not
    // active and enabled, like every call that would make a sound.
    void Play();
    // Stop, Pause and UnPause act on the main voice and every one-shot.
    void Stop();
    void Pause();
    void UnPause();
    // Plays `clip` once on a free extra voice at volume * volumeScale; when all are busy the one
    // that has played longest is reused. A null clip is ignored.
    void PlayOneShot(std::shared_ptr<AudioClip> oneShot, float volumeScale = 1.0f);

    // Any voice playing, including one frozen by the global pause; false once a clip has ended.
    bool isPlaying() const;
    bool isPaused() const { return main_.state == AudioVoice::State::Paused; }
    // Seconds into the main voice's clip.
    double time() const { return main_.time; }
    void SetTime(double seconds);
    // What the ears got from the main voice at the end of the last frame, 0..1, listener's volume
    // and the global pause included: 0 when silent for any reason.
    float audibleVolume() const { return audible_; }
    std::size_t oneShotsPlaying() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    friend class AudioModule;

    void Link();    // registers with the module so it is updated every frame
    void Unlink();  // frees the voices at the output

    AudioVoice main_;
    std::array<AudioVoice, kOneShotVoices> shots_;
    AudioModule* module_ = nullptr;  // set while registered; the module clears it if it goes first
    float audible_ = 0.0f;
};

}  // namespace ks
