// One animation: keyframed tracks (position and scale interpolated linearly, rotation by slerp)
// for the object and its children by path, or a procedural pose function; looping or clamped; with
// events that call a function when playback passes a time.
#pragma once

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationPose.h"

namespace ks {

enum class WrapMode {
    Clamp,  // plays once and holds the last pose
    Loop,
};

struct AnimationEvent {
    float time = 0.0f;
    std::function<void()> function;
};

class AnimationClip {
  public:
    using PoseFunction = std::function<void(float time, AnimationPose& pose)>;

    explicit AnimationClip(std::string name = {}, WrapMode wrap = WrapMode::Clamp)
        : name_(std::move(name)), wrap_(wrap) {}

    const std::string& name() const { return name_; }
    WrapMode wrapMode() const { return wrap_; }
    void SetWrapMode(WrapMode w) { wrap_ = w; }
    // The last key's time, or what SetLength gave (a procedural clip has no keys).
    float length() const { return length_; }
    void SetLength(float seconds) { length_ = seconds > 0.0f ? seconds : 0.0f; }

    // Keys may be added in any order; a later key at the same time replaces the earlier one.
    void AddPositionKey(const std::string& path, float time, const glm::vec3& p);
    void AddRotationKey(const std::string& path, float time, const glm::quat& q);
    void AddEulerKey(const std::string& path, float time, const glm::vec3& degrees);
    void AddScaleKey(const std::string& path, float time, const glm::vec3& s);
    // Called with the clip time after the keys are sampled; it may set any channel of any path.
    void SetPoseFunction(PoseFunction fn) { poseFunction_ = std::move(fn); }

    void AddEvent(float time, std::function<void()> fn);
    const std::vector<AnimationEvent>& events() const { return events_; }

    // Calls each event whose time playback passes going from `from` to `to` (unwrapped seconds,
    // from < to): once per pass, so once per loop of a looping clip and once in all for a clamped
    // one. Stops early when keepGoing says so (a handler switched the player off).
    void FireEvents(double from, double to, const std::function<bool()>& keepGoing) const;
    // Clip time for a playback time: wrapped for a loop, clamped to [0, length] otherwise.
    float LocalTime(double playbackTime) const;
    void Sample(float time, AnimationPose& out) const;

  private:
    template <typename V>
    struct Key {
        float time;
        V value;
    };
    struct Track {
        std::string path;
        std::vector<Key<glm::vec3>> position;
        std::vector<Key<glm::quat>> rotation;
        std::vector<Key<glm::vec3>> scale;
    };

    Track& TrackFor(const std::string& path);
    void Extend(float time) { length_ = std::max(length_, time); }

    std::string name_;
    WrapMode wrap_;
    float length_ = 0.0f;
    std::vector<Track> tracks_;
    std::vector<AnimationEvent> events_;
    PoseFunction poseFunction_;
};

using AnimationClipPtr = std::shared_ptr<AnimationClip>;

}  // namespace ks
