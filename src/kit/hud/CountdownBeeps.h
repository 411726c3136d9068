// The countdown heard: a short beep on 3, 2 and 1 and a higher, longer one on GO, played in the
// middle of the mix (2D) from the live race director's ticks. A director made after this component
// (a level built later in the scene) is picked up on the next frame.
#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace ks {
class AudioClip;
class AudioSource;
}  // namespace ks

namespace ks::kit {

class RaceDirector;

class CountdownBeeps : public Component {
  public:
    float volume = 0.8f;

    // The clip for a tick: 3, 2, 1 share one beep, 0 (GO) has its own; null for anything else.
    static std::shared_ptr<AudioClip> BeepFor(int tick);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

    int beeps() const { return beeps_; }  // played so far

  private:
    void Bind(RaceDirector* director);
    void Play(int tick);

    Ref<AudioSource> source_;
    Ref<RaceDirector> director_;
    std::uint64_t listener_ = 0;
    int beeps_ = 0;
};

}  // namespace ks::kit
