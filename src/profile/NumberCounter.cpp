#include "profile/NumberCounter.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "engine/core/GameObject.h"

using namespace ks;

void NumberCounter::Awake() {
    if (!Text) Text = gameObject().GetComponent<ks::Text>();
}

void NumberCounter::SetValue(std::int32_t value) {
    if (count_.running()) StopSequence(count_);
    // A hidden label cannot run a count (its sequences need an active object): it shows the value
    // at once and counts from it next time.
    if (gameObject().activeInHierarchy())
        count_ = StartSequence(CountText(value));
    else if (value != _value)
        Show(value);
    _value = value;
}

void NumberCounter::ShowAtOnce(std::int32_t value) {
    if (count_.running()) StopSequence(count_);
    _value = value;
    Show(value);
}

// Runs before `_value` takes the new target, so it starts from the previous one. The first step
// shows at once, the rest one every 1 / CountFPS seconds of real time, so a count also finishes on
// a paused screen.
Sequence NumberCounter::CountText(std::int32_t newValue) {
    std::int64_t previous = _value;
    if (newValue == previous) co_return;
    const double steps = static_cast<double>(Duration) * CountFPS;
    // No time to count in (or nonsense settings): the value shows at once rather than dividing by 0.
    if (!(steps > 0.0) || !std::isfinite(steps) || CountFPS <= 0) {
        Show(newValue);
        co_return;
    }
    const double gap = static_cast<double>(newValue) - static_cast<double>(previous);
    const double stepSize = gap < 0.0 ? std::floor(gap / steps) : std::ceil(gap / steps);
    const double wait = 1.0 / CountFPS;
    while (previous != newValue) {
        const double next = static_cast<double>(previous) + stepSize;
        previous = previous < newValue ? static_cast<std::int64_t>(std::min(next, double(newValue)))
                                       : static_cast<std::int64_t>(std::max(next, double(newValue)));
        Show(previous);
        if (previous != newValue) co_await WaitForSecondsRealtime{wait};
    }
}

void NumberCounter::Show(std::int64_t value) {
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
