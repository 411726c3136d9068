// Plays one clip on its object (a start-up logo, a spinning prop) with its events; no parameters.
#pragma once

#include <memory>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationTarget.h"
#include "engine/core/Component.h"

namespace ks {

class Animation : public Component {
  public:
    explicit Animation(AnimationClipPtr clip = nullptr) : clip(std::move(clip)) {}

    AnimationClipPtr clip;
    bool playAutomatically = true;
    float speed = 1.0f;

    void Play();  // from the start
    void Stop();  // holds the current pose
    // Playing until a clamped clip reaches its end; a looping one plays until stopped.
    bool isPlaying() const { return playing_; }
    double time() const { return time_; }

    void Start() override;
    void Update() override;

  private:
    std::unique_ptr<AnimationTarget> target_;
    AnimationPose pose_;
    bool playing_ = false;
    bool firstFrame_ = true;
    double time_ = 0.0;
    std::uint64_t playSerial_ = 0;
};

}  // namespace ks
