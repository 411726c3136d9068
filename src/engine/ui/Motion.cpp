// The easing of shown and hidden elements.
#include "engine/ui/Motion.h"

#include <algorithm>

#include "engine/core/Time.h"

namespace ks {
namespace {

// What leaves goes quicker than what arrives, so while two screens cross the new one leads.
constexpr float kOutShare = 0.6f;

float EaseOut(float t) {
    const float u = 1.0f - t;
    return 1.0f - u * u * u;
}

}  // namespace

ShowTransition::Look ShowTransition::LookNow() const {
    if (Motion::reduced || duration <= 0.0f) return shown_ ? Look{} : Look{0.0f, slide};
    const float span = shown_ ? duration : duration * kOutShare;
    const float t = std::clamp(static_cast<float>((Time::unscaledTime - since_) / span), 0.0f, 1.0f);
    const float e = EaseOut(t);
    const float in = shown_ ? e : 1.0f - e;  // 1 where it sits, 0 where it comes from
    return {in, slide * (1.0f - in)};
}

bool ShowTransition::fadingOut() const {
    return !shown_ && !Motion::reduced && Time::unscaledTime - since_ < duration * kOutShare;
}

void ShowTransition::OnEnable() {
    shown_ = true;
    since_ = Time::unscaledTime;
    drawn_ = false;
}

void ShowTransition::OnDisable() {
    shown_ = false;
    // Nothing to fade when the player never saw it.
    since_ = drawn_ ? Time::unscaledTime : -1.0e9;
    drawn_ = false;
}

}  // namespace ks
