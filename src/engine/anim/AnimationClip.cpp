/*
 * Stores keyframes per object path and turns a playback time into a pose and event calls. Adding a
 * key keeps its channel sorted by time and extends the clip's length, which sampling and looping
 * rely on. A player passes unwrapped times to FireEvents, but maps them through LocalTime before
 * calling Sample.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Transform.h"

namespace ks {
namespace {

template <typename K, typename V>
void Insert(std::vector<K>& keys, float time, const V& value) {
    // Finds the first key not earlier than `time`, so the list stays sorted with one key per time,
    // as SampleKeys needs.
    auto it =
        std::lower_bound(keys.begin(), keys.end(), time, [](const K& k, float t) { return k.time < t; });
    if (it != keys.end() && it->time == time)
        it->value = value;
    else
        keys.insert(it, K{time, value});
}

glm::vec3 Blend(const glm::vec3& a, const glm::vec3& b, float f) {
    return glm::mix(a, b, f);
}
glm::quat Blend(const glm::quat& a, const glm::quat& b, float f) {
    return glm::slerp(a, b, f);
}

template <typename K>
auto SampleKeys(const std::vector<K>& keys, float time) {
    // The list must not be empty; Sample checks that. Times outside the keys hold the first or
    // last value.
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    auto hi =
        std::upper_bound(keys.begin(), keys.end(), time, [](float t, const K& k) { return t < k.time; });
    auto lo = hi - 1;
    const float span = hi->time - lo->time;
    // With keys at 1 and 3, time 1.5 gives f = 0.25.
    const float f = span > 0.0f ? (time - lo->time) / span : 0.0f;
    return Blend(lo->value, hi->value, f);
}

}  // namespace

AnimationClip::Track& AnimationClip::TrackFor(const std::string& path) {
    for (Track& t : tracks_)
        if (t.path == path) return t;
    // Adding a track can move the others, so a returned reference holds only until the next call.
    tracks_.push_back({path, {}, {}, {}});
    return tracks_.back();
}

void AnimationClip::AddPositionKey(const std::string& path, float time, const glm::vec3& p) {
    Insert(TrackFor(path).position, time, p);
    Extend(time);
}

void AnimationClip::AddRotationKey(const std::string& path, float time, const glm::quat& q) {
    Insert(TrackFor(path).rotation, time, glm::normalize(q));
    Extend(time);
}

void AnimationClip::AddEulerKey(const std::string& path, float time, const glm::vec3& degrees) {
    AddRotationKey(path, time, Transform::FromEuler(degrees));
}

void AnimationClip::AddScaleKey(const std::string& path, float time, const glm::vec3& s) {
    Insert(TrackFor(path).scale, time, s);
    Extend(time);
}

void AnimationClip::AddEvent(float time, std::function<void()> fn) {
    events_.push_back({time, std::move(fn)});
}

void AnimationClip::FireEvents(double from, double to, const std::function<bool()>& keepGoing) const {
    if (!(to > from)) return;
    const double len = length_;
    for (std::size_t i = 0; i < events_.size(); ++i) {
        const double e = events_[i].time;
        long passes = 0;
        if (wrap_ == WrapMode::Loop && len > 0.0) {
            // Passes over e + k * len for whole k within (from, to].
            passes = static_cast<long>(std::floor((to - e) / len) - std::floor((from - e) / len));
            passes = std::min(passes, 1000L);  // a huge frame time must not hang the frame
        } else {
            passes = (from < e && e <= to) ? 1 : 0;
        }
        for (long k = 0; k < passes; ++k) {
            // Asked before each call, since the previous handler may have ended playback.
            if (!keepGoing()) return;
            if (events_[i].function) events_[i].function();
        }
    }
}

float AnimationClip::LocalTime(double playbackTime) const {
    if (length_ <= 0.0f) return 0.0f;
    if (wrap_ == WrapMode::Loop) {
        double t = std::fmod(playbackTime, static_cast<double>(length_));
        // fmod keeps the sign, so with length 2, -0.5 becomes 1.5.
        if (t < 0.0) t += length_;
        return static_cast<float>(t);
    }
    return static_cast<float>(std::clamp(playbackTime, 0.0, static_cast<double>(length_)));
}

void AnimationClip::Sample(float time, AnimationPose& out) const {
    for (const Track& t : tracks_) {
        // Channels without keys stay unset in the pose, so Apply leaves them alone and Blend uses
        // their rest value.
        if (!t.position.empty()) out.SetPosition(t.path, SampleKeys(t.position, time));
        if (!t.rotation.empty()) out.SetRotation(t.path, SampleKeys(t.rotation, time));
        if (!t.scale.empty()) out.SetScale(t.path, SampleKeys(t.scale, time));
    }
    if (poseFunction_) poseFunction_(time, out);
}

}  // namespace ks
