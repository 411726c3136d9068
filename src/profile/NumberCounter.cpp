#include "profile/NumberCounter.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

using namespace ks;

void NumberCounter::Awake() {
    if (!Text) Text = gameObject().GetComponent<ks::Text>();
}

void NumberCounter::SetValue(std::int32_t value) {
    if (count_.running()) StopSequence(count_);
    if (gameObject().activeInHierarchy()) {
        count_ = StartSequence(CountText(_value, value));
    } else if (value != _value) {
        // A hidden label cannot run a count (its sequences need an active object).
        if (!resumeFrom_) resumeFrom_ = shown_;
        Show(value);
    }
    _value = value;
}

void NumberCounter::ShowAtOnce(std::int32_t value) {
    if (count_.running()) StopSequence(count_);
    resumeFrom_.reset();
    _value = value;
    Show(value);
}

void NumberCounter::OnEnable() {
    if (!resumeFrom_) return;
    const std::int64_t from = *resumeFrom_;
    resumeFrom_.reset();
    if (from != _value) count_ = StartSequence(CountText(from, _value));
}

void NumberCounter::OnDisable() {
    if (shown_ == _value) return;
    resumeFrom_ = shown_;
    Show(_value);
}

// A new value counts from the previous target (`from`), not from the number on screen. The first
// step shows at once, the rest one every 1 / CountFPS seconds of real time, so a count also
// finishes on a paused screen.
Sequence NumberCounter::CountText(std::int64_t from, std::int32_t newValue) {
    std::int64_t previous = from;
    if (newValue == previous) co_return;
    const double steps = static_cast<double>(Duration) * CountFPS;
    // No time to count in (or nonsense settings): the value shows at once rather than dividing by 0.
    if (!(steps > 0.0) || !std::isfinite(steps) || CountFPS <= 0) {
        Show(newValue);
        co_return;
    }
    const double gap = static_cast<double>(newValue) - static_cast<double>(previous);
    const double stepSize = gap < 0.0 ? std::floor(gap / steps) : std::ceil(gap / steps);
    // Steps fall due by the clock rather than one a frame, so a slow frame rate skips a few
    // numbers instead of stretching the count.
    const double start = Time::unscaledTime;
    const double target = newValue;
    for (std::int64_t step = 1;; ++step) {
        const double due = std::floor((Time::unscaledTime - start) * CountFPS + Time::kTolerance) + 1.0;
        step = std::max(step, static_cast<std::int64_t>(due));
        const double next = static_cast<double>(from) + stepSize * static_cast<double>(step);
        Show(static_cast<std::int64_t>(stepSize > 0.0 ? std::min(next, target) : std::max(next, target)));
        if (shown_ == newValue) co_return;
        co_await WaitForSecondsRealtime{start + static_cast<double>(step) / CountFPS - Time::unscaledTime};
    }
}

void NumberCounter::Show(std::int64_t value) {
    shown_ = value;
    if (Text) Text->text = Format(value);
}

std::string NumberCounter::Format(std::int64_t value) const {
    std::ostringstream out;
    if (NumberFormat.size() >= 1 && (NumberFormat[0] == 'N' || NumberFormat[0] == 'n')) {
        int decimals = 0;
        if (NumberFormat.size() > 1) decimals = std::clamp(std::atoi(NumberFormat.c_str() + 1), 0, 9);
        out.imbue(locale);
        out.setf(std::ios::fixed);
        out.precision(decimals);
        out << static_cast<double>(value);
    } else {
        out << value;
    }
    return out.str();
}
