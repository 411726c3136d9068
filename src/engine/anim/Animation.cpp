/*
 * Advances one clip's playback time each frame, fires the events passed, then samples the clip
 * into a pose and writes it to the object. Events run before sampling, so a handler that stops or
 * restarts playback keeps this frame's pose from being written.
 */
#include "engine/anim/Animation.h"

#include <exception>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace ks {

void Animation::Play() {
    if (!clip) {
        Log::Error("Animation on '{}' has no clip to play.", gameObject().path());
        return;
    }
    playing_ = true;
    firstFrame_ = true;
    time_ = 0.0;
    ++playSerial_;
}

void Animation::Stop() {
    playing_ = false;
}

void Animation::Start() {
    if (playAutomatically && clip && !playing_) Play();
}

void Animation::Update() {
    if (!playing_ || !clip) return;
    // FireEvents leaves out its start time, so the first frame begins just below 0 to let an event
    // at 0 fire.
    const double before = firstFrame_ ? time_ - 1e-9 : time_;
    firstFrame_ = false;
    time_ += static_cast<double>(Time::deltaTime) * speed;
    const AnimationClipPtr playing = clip;  // a handler may swap the clip
    const std::uint64_t serial = playSerial_;
    Ref<Component> self(this);
    // The handler may have destroyed this component, so alive() must be tested before any member
    // is read.
    auto keepGoing = [&] {
        return self.alive() && isActiveAndEnabled() && playing_ && playSerial_ == serial;
    };
    try {
        playing->FireEvents(before, time_, keepGoing);
    } catch (const std::exception& e) {
        Log::Error("An animation event on '{}' failed: {}", gameObject().path(), e.what());
    } catch (...) {
        Log::Error("An animation event on '{}' failed.", gameObject().path());
    }
    if (!keepGoing()) return;
    if (!target_) target_ = std::make_unique<AnimationTarget>(gameObject());
    pose_.Clear();
    playing->Sample(playing->LocalTime(time_), pose_);
    target_->Apply(pose_);
    if (playing->wrapMode() == WrapMode::Clamp && time_ >= playing->length()) playing_ = false;
}

}  // namespace ks
