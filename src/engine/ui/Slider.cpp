// Slider value handling.
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"

namespace ks {

// Keeps a value within its range and mirrors it as a 0 to 1 fraction in the anchors of the fill
// and handle. A press or drag becomes a fraction of the slider's screen width and goes through
// Set, which stores the value and updates the visuals before telling listeners.
float Slider::normalizedValue() const {
    return maxValue == minValue ? 0.0f : std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::Set(float v, bool notify) {
    if (std::isnan(v)) return;
    // std::clamp needs ordered bounds, while a slider may run backwards from 10 to 0.
    const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    if (v == value_) {
        // The range may have changed though the value did not, so the anchors are refreshed
        // without an event.
        UpdateVisuals();
        return;
    }
    value_ = v;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(value_);
}

void Slider::FollowPointer(glm::vec2 position) {
    if (!IsInteractable()) return;
    const UIRect r = Canvas::ToScreen(RectTransform::CanvasRectOf(gameObject()));
    if (r.width() <= 0.0f) return;
    SetNormalizedValue(std::clamp((position.x - r.min.x) / r.width(), 0.0f, 1.0f));
}

void Slider::UpdateVisuals() {
    const float n = normalizedValue();
    if (RectTransform* f = fillRect.get()) f->anchorMax.x = n;
    if (RectTransform* h = handleRect.get()) h->anchorMin.x = h->anchorMax.x = n;
}

}  // namespace ks
